/*
 * Builds a toolbar from a fixed table of buttons and reports the pointer's position over it as
 * prompt text. The constructor turns the table rows into tools, in table order, and stores each
 * prompt as the tool's long help. Pointer movement reads that text back and passes it through one
 * filter to the owner's callback, which may be unset.
 */
#include "CMainToolBar.h"

#include "CommandIds.h"

#include <wx/artprov.h>

namespace
{
struct ToolButton
{
    int id;
    const char* label;
    const char* prompt;
    wxArtID art;
};

const ToolButton kToolButtons[] = {
    {ID_IMPORT, "导入", "导入MP3", wxART_FOLDER_OPEN},
    {ID_SETTINGS, "设置", "设置用户惯用数据", wxART_HELP_SETTINGS},
    {ID_BILINGUAL_BUTTON, "双语", "打开或关闭双语对照", wxART_REPORT_VIEW},
    {ID_DICTATION, "听写", "打开或关闭听写：遮住原文，输入听到的句子", wxART_EDIT},
    {ID_SHADOWING, "跟读", "打开或关闭跟读：每遍之后的间隔里自动录下你的跟读", wxART_TIP},
    {ID_RECORD_TAKE, "录音", "录下你读这一句（再按一次停止）", wxART_EXECUTABLE_FILE},
    {ID_FIND, "查找", "在所有课文中查找相同的单词或语句", wxART_FIND},
    {ID_SYNC, "同步", "手动调整声音与每行语句同步", wxART_REDO},
    {ID_PRACTICE_RECORD, "学习记录", "查看练习记录和进步图表", wxART_LIST_VIEW},
    {ID_CARDS, "卡片", "查看加入的卡片，导出到 Anki", wxART_NEW},
    {ID_HELP, "帮助", "查看帮助", wxART_HELP},
    {ID_ABOUT, "关于", "联系我们", wxART_INFORMATION},
};
} // namespace

CMainToolBar::CMainToolBar(wxWindow* parent)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                   wxAUI_TB_TEXT | wxAUI_TB_GRIPPER | wxAUI_TB_HORIZONTAL)
{
    SetLabel("标准");
    SetToolBitmapSize(wxSize(24, 24));
    for (const ToolButton& button : kToolButtons)
    {
        const wxString label = wxString::FromUTF8(button.label);
        const wxString prompt = wxString::FromUTF8(button.prompt);
        // A button that stays pressed must be named in this condition; other ids become plain push
        // buttons.
        AddTool(button.id, label,
                wxArtProvider::GetBitmapBundle(button.art, wxART_TOOLBAR, wxSize(24, 24)),
                wxBitmapBundle(),
                button.id == ID_BILINGUAL_BUTTON || button.id == ID_SYNC ||
                        button.id == ID_DICTATION || button.id == ID_SHADOWING ||
                        button.id == ID_RECORD_TAKE
                    ? wxITEM_CHECK
                    : wxITEM_NORMAL,
                label, prompt, nullptr);
    }
    // Lays out the tools added so far, so it has to follow the loop.
    Realize();
    Bind(wxEVT_MOTION, &CMainToolBar::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CMainToolBar::OnLeave, this);
    // With no Skip() here, wxAuiToolBar's own right-up handling does not run.
    Bind(wxEVT_RIGHT_UP,
         [this](wxMouseEvent&)
         {
             if (onContextMenu)
                 onContextMenu();
         });
}

// Repeats are dropped, but the first call goes through even with an empty prompt, because
// m_promptShown is still false.
void CMainToolBar::ShowPrompt(const wxString& prompt)
{
    if (m_promptShown && prompt == m_shownPrompt)
        return;
    m_promptShown = true;
    m_shownPrompt = prompt;
    if (showPrompt)
        showPrompt(prompt);
}

void CMainToolBar::OnMotion(wxMouseEvent& event)
{
    wxAuiToolBarItem* item = FindToolByPosition(event.GetX(), event.GetY());
    ShowPrompt(item ? item->GetLongHelp() : wxString());
    // Skip() lets wxAuiToolBar handle the movement too, which its hover highlighting needs.
    event.Skip();
}

void CMainToolBar::OnLeave(wxMouseEvent& event)
{
    ShowPrompt(wxString());
    event.Skip();
}
