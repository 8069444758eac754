#include "CFind.h"

#include "CClickToReadEngine.h"
#include "CLessonLibrary.h"
#include "CLessonPage.h"
#include "CMessageBox.h"
#include "COpenLesson.h"
#include "CSettingsModel.h"
#include "CViewTree.h"
#include "LegacyCodePage.h"
#include "LessonFolder.h"
#include "LessonTextSearch.h"
#include "LessonScript.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <chrono>

namespace
{
/// How long one slice of a search may keep the window from painting.
constexpr auto kSliceTime = std::chrono::milliseconds(25);
const char* const kFindColour = "blue";

wxWeakRef<CFind>& Instance()
{
    static wxWeakRef<CFind> instance;
    return instance;
}

int Metric(wxSystemMetric metric, wxWindow* window)
{
    return std::max(0, wxSystemSettings::GetMetric(metric, window));
}
} // namespace

CFind::CFind(wxWindow* owner, const FindParts& parts)
    : wxDialog(owner, wxID_ANY, "查找", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_parts(parts)
{
    m_edit = new wxTextCtrl(this, ID_EDIT, "", wxDefaultPosition, wxSize(460, -1));
    m_wholeWord = new wxCheckBox(this, ID_WHOLE_WORD, "全字匹配");
    auto* back = new wxButton(this, ID_RETURN, "返回到当前课");
    auto* previous = new wxButton(this, ID_PREVIOUS, "查找上一课");
    auto* next = new wxButton(this, ID_NEXT, "查找下一课");
    m_progress = new wxStaticText(this, wxID_ANY, "");
    previous->SetDefault();

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_wholeWord, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
    buttons->AddStretchSpacer();
    buttons->Add(back, 0, wxRIGHT, 6);
    buttons->Add(previous, 0, wxRIGHT, 6);
    buttons->Add(next);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_edit, 0, wxEXPAND | wxALL, 8);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
    sizer->Add(m_progress, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(sizer);

    // Near the top right corner of the screen, once; later it stays where it was left.
    const wxRect screen = wxDisplay(owner ? wxDisplay::GetFromWindow(owner) : 0).GetGeometry();
    const int left = screen.GetRight() + 1 - GetSize().GetWidth() -
                     Metric(wxSYS_VSCROLL_X, this) - Metric(wxSYS_FRAMESIZE_Y, this);
    Move(std::max(screen.GetLeft(), left), screen.GetTop() + Metric(wxSYS_CAPTION_Y, this));

    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Search(false); }, ID_PREVIOUS);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Search(true); }, ID_NEXT);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ReturnToLesson(); }, ID_RETURN);
    // The dialog has no cancel button for Escape to press: the key is taken here, before
    // it could go on to the main window.
    Bind(wxEVT_CHAR_HOOK, &CFind::OnCharHook, this);
    Bind(wxEVT_CHECKBOX,
         [this](wxCommandEvent&)
         {
             const bool ticked = m_wholeWord->GetValue();
             m_parts.settings.Change([ticked](CUserSettings& s) { s.isAllMate = ticked; });
         },
         ID_WHOLE_WORD);
    Bind(wxEVT_CLOSE_WINDOW, &CFind::OnClose, this);
    m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_parts.post([this] { SearchSlice(); }); });

    // Every rendered lesson shows the search text coloured, its last occurrence selected.
    m_parts.lesson.onColoured = [this]
    {
        if (!m_searchText.empty())
            m_parts.page.SelectText(m_searchText, m_parts.settings.Values().isAllMate,
                                    kFindColour);
    };
}

CFind::~CFind()
{
    m_timer.Stop();
    m_parts.lesson.onColoured = nullptr;
}

void CFind::ShowForSelection()
{
    const wxTreeItemId selected = m_parts.tree.GetSelection();
    if (selected.IsOk() && m_parts.tree.GetItemParent(selected).IsOk() &&
        m_parts.tree.GetItemParent(selected) != m_parts.tree.GetRootItem())
        m_returnItem = selected;
    // Whenever the dialog is shown, a lesson opened by a search or by hand waits for a click.
    m_parts.engine.SetFindMode(true);
    m_wholeWord->SetValue(m_parts.settings.Values().isAllMate);
    m_edit->ChangeValue(wxString::FromUTF8(m_parts.page.GetSelectText()));
    Show();
    Raise();
}

wxTreeItemId CFind::Sibling(const wxTreeItemId& item) const
{
    return m_forward ? m_parts.tree.GetNextSibling(item) : m_parts.tree.GetPrevSibling(item);
}

void CFind::Search(bool forward)
{
    const std::string text = m_edit->GetValue().utf8_string();
    if (text.empty())
        return;
    if (Searching())
        StopSearch("");
    m_searchText = text;
    m_parts.engine.SetFindMode(true);
    m_forward = forward;
    const wxTreeItemId open = m_parts.lesson.Item();
    // Covered texts are no texts to find: the search goes through no lesson.
    const bool covered = m_parts.textsCovered && m_parts.textsCovered();
    m_next = open.IsOk() && !covered ? Sibling(open) : wxTreeItemId();
    m_folder = open.IsOk() ? m_parts.tree.GetItemParent(open) : wxTreeItemId();
    m_folderPath = m_parts.library.FolderPathOf(m_folder);
    m_parts.engine.StopPlay();
    m_examined = 0;
    m_total = 0;
    for (wxTreeItemId item = m_next; item.IsOk(); item = Sibling(item))
        ++m_total;
    m_unreadable.clear();
    m_unreadableCount = 0;
    m_searching = true;
    ShowProgress();
    // The slices run from the timer, with painting and input in between.
    m_timer.StartOnce(0);
}

void CFind::ShowProgress()
{
    m_progress->SetLabel(wxString::Format(wxString::FromUTF8("正在查找：第 %d 课，共 %d 课"),
                                          m_examined, m_total));
}

void CFind::SearchSlice()
{
    if (!m_searching)
        return;
    const bool wholeWord = m_parts.settings.Values().isAllMate;
    const auto until = std::chrono::steady_clock::now() + kSliceTime;
    while (m_next.IsOk())
    {
        ++m_examined;
        // A folder without a known path has its lessons passed over unread.
        if (!m_folderPath.empty())
        {
            const std::string path =
                LessonScriptPath(m_folderPath, m_parts.tree.FileTitleOf(m_next));
            const LessonScript lyric = ReadLessonScript(path, LegacyCodePage());
            if (!lyric.ok)
            {
                if (m_unreadable.empty())
                    m_unreadable = path + "：" + lyric.error;
                ++m_unreadableCount;
            }
            else if (LessonContains(lyric, m_searchText, wholeWord))
            {
                Finish(m_next);
                return;
            }
        }
        m_next = Sibling(m_next);
        if (std::chrono::steady_clock::now() >= until)
            break;
    }
    if (!m_next.IsOk())
    {
        Finish(wxTreeItemId());
        return;
    }
    ShowProgress();
    m_timer.StartOnce(0);
}

void CFind::Finish(const wxTreeItemId& found)
{
    m_searching = false;
    m_timer.Stop();
    m_progress->SetLabel("");
    if (m_unreadableCount > 0)
    {
        const std::string more = m_unreadableCount > 1
                                     ? "等 " + std::to_string(m_unreadableCount) + " 个文件"
                                     : std::string();
        CMessageBox::Notice(wxString::FromUTF8("查找时无法读取“" + m_unreadable + "”" + more +
                                               "，已跳过。"),
                            GetParent());
    }
    if (found.IsOk())
    {
        // Selecting the lesson opens it, and the opening colours the text.
        m_parts.tree.SelectItem(found);
    }
    else
    {
        m_parts.lesson.OpenSelected(false);
        CMessageBox::Notice(m_forward ? "已查找到最后一课!" : "已查找到第一课!", GetParent());
    }
    if (onSearchEnded)
        onSearchEnded();
}

void CFind::StopSearch(const wxString& why)
{
    m_searching = false;
    m_timer.Stop();
    m_next.Unset();
    m_folder.Unset();
    m_progress->SetLabel(why);
    if (onSearchEnded)
        onSearchEnded();
}

wxString CFind::Progress() const
{
    return m_progress->GetLabel();
}

void CFind::ReturnToLesson()
{
    if (m_returnItem.IsOk())
        m_parts.tree.SelectItem(m_returnItem);
}

void CFind::ForgetFolder(const wxTreeItemId& folder)
{
    const auto inFolder = [&](const wxTreeItemId& item)
    { return item.IsOk() && (item == folder || m_parts.tree.GetItemParent(item) == folder); };
    if (inFolder(m_returnItem))
        m_returnItem.Unset();
    if (Searching() && m_folder == folder)
        StopSearch(wxString::FromUTF8("文件夹已移除，已停止查找。"));
}

void CFind::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE || event.GetModifiers() != wxMOD_NONE)
    {
        event.Skip();
        return;
    }
    // Escape stops a search under way and hides the dialog; the text stays coloured in the
    // lessons opened later.
    if (Searching())
        StopSearch(wxString::FromUTF8("已停止查找。"));
    Hide();
}

void CFind::OnClose(wxCloseEvent&)
{
    if (Searching())
        StopSearch("");
    m_searchText.clear();
    m_parts.engine.SetFindMode(false);
    m_parts.post([this] { m_parts.page.ClearFindColour(kFindColour); });
    Hide();
}

CFind& ShowFindDialog(wxWindow* parent, const FindParts& context)
{
    wxWeakRef<CFind>& instance = Instance();
    // A dialog over another window works on that window's library and lesson.
    if (instance && instance->GetParent() != parent)
        delete instance.get();
    if (!instance)
    {
        instance = new CFind(parent, context);
        // The items of a folder leaving the library are freed with it.
        context.library.WhenForgettingFolder(
            [dialog = wxWeakRef<CFind>(instance.get())](const wxTreeItemId& folder)
            {
                if (dialog)
                    dialog->ForgetFolder(folder);
            });
    }
    instance->ShowForSelection();
    return *instance;
}

CFind* FindDialogInstance()
{
    return Instance().get();
}
