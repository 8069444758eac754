/*
 * Sends simulated keys to a small frame and checks which actions the keyboard router calls for
 * them. Each press empties the record, focuses one widget, sends the key, and returns the names
 * that the recording object has noted since. Whole lists are compared, so a doubled action, an
 * extra one, or one for a key that should do nothing fails the test. The recording object also
 * answers the router's questions about the focus, from two fields that the tests set.
 */
#include "CKeyboardRouter.h"
#include "WxTest.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <string>
#include <vector>

namespace
{
class CRecordingActions : public IKeyboardActions
{
public:
    void PreviousLesson() override { done.push_back("previous lesson"); }
    void NextLesson() override { done.push_back("next lesson"); }
    void ReplaySentence() override { done.push_back("replay"); }
    void PreviousSentence() override { done.push_back("previous"); }
    void TogglePause() override { done.push_back("pause"); }
    void NextSentence() override { done.push_back("next"); }
    void ToggleDictation() override { done.push_back("dictation"); }
    void RecordTake() override { done.push_back("record"); }
    void PlayTake() override { done.push_back("play take"); }
    void OriginalAndTake() override { done.push_back("original and take"); }
    void AddCard() override { done.push_back("add card"); }
    void LookUpDictionary() override { done.push_back("look up"); }
    void CopyPageSelection() override { done.push_back("copy page"); }
    void PrintPage() override { done.push_back("print"); }
    // Takes the command only when the editor has the focus. A refusal records nothing and leaves
    // the router to decide: with the tree focused, Ctrl+Insert still copies from the page, while
    // Ctrl+V does nothing.
    bool ClipboardInNotesEditor(wxWindow* focus, Clipboard command) override
    {
        if (focus != editor)
            return false;
        done.push_back(command == Clipboard::Copy  ? "copy editor"
                       : command == Clipboard::Cut ? "cut editor"
                                                   : "paste editor");
        return true;
    }
    // The answer is whatever the test has set, so no real text field has to exist in the page.
    bool EditingPageField() override { return pageField; }
    // Not owned. It is only compared with the focused window, and stays null until SetUp has
    // created the editor.
    wxWindow* editor = nullptr;
    bool pageField = false;
    std::vector<std::string> done;
};

/// A frame with the three kinds of widget that can hold the focus: page, tree, editor.
class KeyboardTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "keys", wxPoint(0, 0), wxSize(800, 600));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_page = wxWebView::New(m_frame, wxID_ANY, "about:blank");
        m_tree = new wxTreeCtrl(m_frame, wxID_ANY);
        m_tree->AddRoot("folder");
        m_editor = new wxTextCtrl(m_frame, wxID_ANY, "line one\nline two", wxDefaultPosition,
                                  wxDefaultSize, wxTE_MULTILINE);
        sizer->Add(m_page, 1, wxEXPAND);
        sizer->Add(m_tree, 1, wxEXPAND);
        sizer->Add(m_editor, 1, wxEXPAND);
        m_frame->SetSizer(sizer);
        m_actions.editor = m_editor;
        // The router works on the frame and reports to m_actions, so both must outlive it. The
        // page is registered in a separate call.
        m_router = std::make_unique<CKeyboardRouter>(*m_frame, m_actions);
        m_router->WatchWebView(*m_page);
        m_frame->Show();
        m_frame->Raise();
        // Simulated keys go to the active window of the display, so the frame must be up and
        // raised before the first press.
        PumpFor(500);
    }
    void TearDown() override
    {
        // The router goes first, while the frame it was built on still exists. Deleting the frame
        // then deletes the page, tree and editor, which are its children.
        m_router.reset();
        delete m_frame;
    }

    // The key takes the real way through the display, which is why events are pumped twice: once
    // so that the focus arrives before the key, and once so that the key is handled before the
    // record is copied.
    std::vector<std::string> Press(wxWindow* target, int key, int modifiers = wxMOD_NONE)
    {
        m_actions.done.clear();
        target->SetFocus();
        PumpFor(60);
        wxUIActionSimulator simulator;
        simulator.KeyDown(key, modifiers);
        simulator.KeyUp(key, modifiers);
        PumpFor(60);
        return m_actions.done;
    }

    wxFrame* m_frame = nullptr;
    wxWebView* m_page = nullptr;
    wxTreeCtrl* m_tree = nullptr;
    wxTextCtrl* m_editor = nullptr;
    CRecordingActions m_actions;
    std::unique_ptr<CKeyboardRouter> m_router;
};
} // namespace

TEST_F(KeyboardTest, NavigationKeysActWhicheverWidgetHasTheFocus)
{
    // Ctrl+Down is listed beside plain Down because both must lead to the next sentence.
    const struct
    {
        int key;
        int modifiers;
        const char* action;
    } keys[] = {
        {WXK_LEFT, wxMOD_NONE, "replay"},
        {WXK_UP, wxMOD_NONE, "previous"},
        {WXK_RIGHT, wxMOD_NONE, "pause"},
        {WXK_DOWN, wxMOD_NONE, "next"},
        {WXK_PAGEUP, wxMOD_NONE, "previous lesson"},
        {WXK_PAGEDOWN, wxMOD_NONE, "next lesson"},
        {WXK_DOWN, wxMOD_CONTROL, "next"},
        {WXK_F8, wxMOD_NONE, "dictation"},
        {WXK_F9, wxMOD_NONE, "record"},
        {WXK_F6, wxMOD_NONE, "play take"},
        {WXK_F7, wxMOD_NONE, "original and take"},
        {WXK_F10, wxMOD_NONE, "add card"},
        {WXK_F11, wxMOD_NONE, "look up"},
    };
    // The casts give the list a single element type. Three widgets and 13 keys make 39 presses,
    // each starting from an empty record.
    for (wxWindow* target : {static_cast<wxWindow*>(m_page), static_cast<wxWindow*>(m_tree),
                             static_cast<wxWindow*>(m_editor)})
    {
        for (const auto& k : keys)
        {
            EXPECT_EQ(Press(target, k.key, k.modifiers), std::vector<std::string>{k.action})
                << "key " << k.key << " in " << target->GetClassInfo()->GetClassName();
        }
    }
}

TEST_F(KeyboardTest, TheCaretOfANotesEditorDoesNotMove)
{
    // From position 0 an unhandled Down would move the caret to the second line, at 9, and Right
    // would move it one further. Staying at 0 shows that the editor received neither key.
    m_editor->SetInsertionPoint(0);
    Press(m_editor, WXK_DOWN);
    Press(m_editor, WXK_RIGHT);
    EXPECT_EQ(m_editor->GetInsertionPoint(), 0);
}

TEST_F(KeyboardTest, ClipboardKeysGoToTheFocusedNotesEditor)
{
    EXPECT_EQ(Press(m_editor, 'C', wxMOD_CONTROL), std::vector<std::string>{"copy editor"});
    EXPECT_EQ(Press(m_editor, 'X', wxMOD_CONTROL), std::vector<std::string>{"cut editor"});
    EXPECT_EQ(Press(m_editor, 'V', wxMOD_CONTROL), std::vector<std::string>{"paste editor"});
    EXPECT_EQ(Press(m_page, 'C', wxMOD_CONTROL), std::vector<std::string>{"copy page"});
    EXPECT_EQ(Press(m_tree, 'V', wxMOD_CONTROL), std::vector<std::string>{});
    // Ctrl+Insert means copy as well. The tree has no text of its own to offer, so the page's
    // selection is copied.
    EXPECT_EQ(Press(m_tree, WXK_INSERT, wxMOD_CONTROL), std::vector<std::string>{"copy page"});

    // Ctrl+A selects nothing and Ctrl+Z undoes nothing in an editor.
    m_editor->SetSelection(0, 0);
    EXPECT_EQ(Press(m_editor, 'A', wxMOD_CONTROL), std::vector<std::string>{});
    long from = 0, to = 0;
    m_editor->GetSelection(&from, &to);
    // Equal ends mean an empty selection, so the key did not reach the editor's own select-all.
    EXPECT_EQ(from, to);
    m_editor->SetValue("typed");
    EXPECT_EQ(Press(m_editor, 'Z', wxMOD_CONTROL), std::vector<std::string>{});
    EXPECT_EQ(m_editor->GetValue(), "typed");
}

TEST_F(KeyboardTest, InATextFieldOfThePageTheArrowsAndTheEditingKeysWorkOnTheField)
{
    // From here the router is told that a text field in the page is being edited. Left, which
    // otherwise replays the sentence, and Ctrl+C, which otherwise copies from the page, must then
    // call no action.
    m_actions.pageField = true;
    const struct
    {
        int key;
        int modifiers;
    } fieldKeys[] = {
        {WXK_LEFT, wxMOD_NONE}, {WXK_RIGHT, wxMOD_NONE}, {WXK_UP, wxMOD_NONE},
        {WXK_DOWN, wxMOD_NONE}, {'A', wxMOD_CONTROL},    {'C', wxMOD_CONTROL},
        {'V', wxMOD_CONTROL},   {'Z', wxMOD_CONTROL},    {WXK_INSERT, wxMOD_CONTROL},
    };
    for (const auto& k : fieldKeys)
        EXPECT_EQ(Press(m_page, k.key, k.modifiers), std::vector<std::string>{}) << k.key;
    // Moving between lessons is no field's business.
    EXPECT_EQ(Press(m_page, WXK_PAGEDOWN), std::vector<std::string>{"next lesson"});
}
