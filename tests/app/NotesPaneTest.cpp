#include "CFileView.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CViewTree.h"
#include "FrameFixture.h"
#include "WxTest.h"

#include <wx/aui/auibook.h>
#include <wx/menu.h>

#include <map>
#include <string>

namespace
{
/// A translation of `count` short numbered lines, one display line each.
std::string NumberedLines(int count)
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += std::to_string(i) + ". line " + std::to_string(i) + (i < count ? "\n" : "");
    return text;
}
} // namespace

class NotesPaneTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        OpenFrame();
        m_notes = m_frame->NotesPane();
        m_translation = m_notes->TranslationEditor();
    }

    bool BoldLineIs(int line)
    {
        return m_translation->IsBoldAt(m_translation->DisplayLineStart(line));
    }

    bool TopLineBecomes(int line)
    {
        const bool reached =
            PumpUntil([&] { return m_translation->FirstVisibleDisplayLine() == line; }, 3000);
        if (!reached)
            ADD_FAILURE() << "top line " << m_translation->FirstVisibleDisplayLine() << " size "
                          << m_translation->GetClientSize().x << "x"
                          << m_translation->GetClientSize().y << " shown "
                          << m_translation->IsShownOnScreen();
        return reached;
    }

    COutputWnd* m_notes = nullptr;
    COutputList* m_translation = nullptr;
};

TEST_F(NotesPaneTest, TabsAtTheBottomHoldTheThreeEditors)
{
    wxAuiNotebook* tabs = m_notes->Tabs();
    ASSERT_EQ(tabs->GetPageCount(), 3u);
    EXPECT_EQ(tabs->GetPageText(0).utf8_string(), "全课译文");
    EXPECT_EQ(tabs->GetPageText(1).utf8_string(), "单句注释");
    EXPECT_EQ(tabs->GetPageText(2).utf8_string(), "生词");
    EXPECT_TRUE(tabs->HasFlag(wxAUI_NB_BOTTOM));
    EXPECT_EQ(tabs->GetPage(0), m_translation);
    EXPECT_EQ(m_translation->GetId(), 2);
    EXPECT_TRUE(m_translation->IsEditable());
    EXPECT_TRUE(m_translation->IsMultiLine());
}

TEST_F(NotesPaneTest, DisplayLinesCountWrappedLinesSeparately)
{
    // One long paragraph, then a short one.
    std::string longLine;
    for (int i = 0; i < 40; ++i)
        longLine += "这是一个很长的句子，";
    m_notes->InitialiseTranslationFromXML(longLine + "\nshort");
    const long paragraphEnd = wxString::FromUTF8(longLine).length();

    const int lines = m_translation->DisplayLineCount();
    EXPECT_GT(lines, 2);
    const long second = m_translation->DisplayLineStart(1);
    EXPECT_GT(second, 0);
    EXPECT_LT(second, paragraphEnd);
    EXPECT_EQ(m_translation->DisplayLineStart(lines - 1), paragraphEnd + 1);
    EXPECT_EQ(m_translation->DisplayLineStart(lines), -1);

    // Sentence 2 is the second display line, inside the long paragraph.
    m_notes->ShowSentenceNotes(2, "");
    EXPECT_EQ(m_notes->BoldStart(), second);
    EXPECT_EQ(m_notes->BoldEnd(), m_translation->DisplayLineStart(2));
    EXPECT_FALSE(m_translation->IsBoldAt(0));
    EXPECT_TRUE(m_translation->IsBoldAt(second));
}

TEST_F(NotesPaneTest, PlayingSentencesBoldsTheirLineAndScrollsItToTheTop)
{
    m_notes->InitialiseTranslationFromXML(NumberedLines(60));

    m_notes->ShowSentenceNotes(3, "");
    EXPECT_TRUE(BoldLineIs(2));
    EXPECT_FALSE(BoldLineIs(1));
    EXPECT_FALSE(BoldLineIs(3));
    EXPECT_EQ(m_notes->BoldStart(), m_translation->DisplayLineStart(2));
    EXPECT_EQ(m_notes->BoldEnd(), m_translation->DisplayLineStart(3));
    // The caret goes to the line, which is not selected: a selection would take the page's
    // selection away from the learner.
    long from = 0;
    long to = 0;
    m_translation->GetSelection(&from, &to);
    EXPECT_EQ(from, m_notes->BoldStart());
    EXPECT_EQ(to, m_notes->BoldStart());
    EXPECT_TRUE(TopLineBecomes(2));

    m_notes->ShowSentenceNotes(5, "");
    EXPECT_FALSE(BoldLineIs(2));
    EXPECT_TRUE(BoldLineIs(4));
    EXPECT_TRUE(TopLineBecomes(4));

    // Going back scrolls up again.
    m_notes->ShowSentenceNotes(1, "");
    EXPECT_FALSE(BoldLineIs(4));
    EXPECT_TRUE(BoldLineIs(0));
    EXPECT_TRUE(TopLineBecomes(0));

    m_translation->ScrollDisplayLines(7);
    EXPECT_TRUE(TopLineBecomes(7));
    m_translation->ScrollDisplayLines(-3);
    EXPECT_TRUE(TopLineBecomes(4));
}

TEST_F(NotesPaneTest, TheMarkedLineFollowsTheWrappingWhenThePaneIsResized)
{
    // Long lines wrap differently at each width; the current sentence's line is found
    // again once the editor has its new width.
    std::string text;
    for (int i = 1; i <= 12; ++i)
        text +=
            std::to_string(i) +
            ". a translation line long enough to wrap in a narrow pane, but not in a wide one " +
            std::to_string(i) + "\n";
    m_notes->InitialiseTranslationFromXML(text);
    m_notes->ShowSentenceNotes(4, "");
    const long wideStart = m_notes->BoldStart();

    const wxSize size = m_frame->GetSize();
    m_frame->SetSize(wxSize(size.x / 2, size.y));
    const bool moved = PumpUntil([&] { return m_notes->BoldStart() != wideStart; }, 2000);
    ASSERT_TRUE(moved) << m_translation->GetClientSize().x << " " << m_frame->GetSize().x << " "
                       << wideStart << " " << m_translation->DisplayLineStart(3);
    EXPECT_EQ(m_notes->BoldStart(), m_translation->DisplayLineStart(3));
    EXPECT_TRUE(BoldLineIs(3));
    EXPECT_TRUE(TopLineBecomes(3));
}

TEST_F(NotesPaneTest, ATranslationShorterThanTheLessonIsLeftAlone)
{
    const std::string text = NumberedLines(3);
    m_notes->InitialiseTranslationFromXML(text);
    m_notes->ShowSentenceNotes(3, "");
    EXPECT_TRUE(BoldLineIs(2));
    // The last line has no line after it: its bold range ends with the text.
    EXPECT_EQ(m_notes->BoldEnd(), m_translation->GetLastPosition());

    m_notes->ShowSentenceNotes(7, "note seven");
    EXPECT_EQ(m_notes->BoldStart(), 0);
    EXPECT_EQ(m_notes->BoldEnd(), 0);
    for (long position = 0; position < m_translation->GetLastPosition(); ++position)
        EXPECT_FALSE(m_translation->IsBoldAt(position)) << position;
    EXPECT_EQ(m_notes->TranslationText(), text);
    EXPECT_EQ(m_notes->AnnotationText(), "note seven");
}

TEST_F(NotesPaneTest, AnAnnotationComesBackWithItsSentence)
{
    // The sentence records keep what the annotation editor held when another sentence
    // became current.
    std::map<int, std::string> records;
    int current = 0;
    auto makeCurrent = [&](int number)
    {
        if (current)
            records[current] = m_notes->AnnotationText();
        current = number;
        m_notes->ShowSentenceNotes(number, records[number]);
    };
    m_notes->InitialiseTranslationFromXML(NumberedLines(6));

    makeCurrent(2);
    m_notes->AnnotationEditor()->WriteText("ride: 乘坐");
    makeCurrent(4);
    EXPECT_EQ(m_notes->AnnotationText(), "");
    makeCurrent(2);
    EXPECT_EQ(m_notes->AnnotationText(), "ride: 乘坐");
}

TEST_F(NotesPaneTest, TheMenuEnablesCopyAndCutOnlyWithASelection)
{
    COutputList* annotation = m_notes->AnnotationEditor();
    m_notes->Tabs()->SetSelection(1);
    m_notes->SetAnnotationText("a train ride");
    annotation->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == annotation; }, 3000));

    annotation->SetSelection(3, 3);
    std::unique_ptr<wxMenu> menu = m_notes->CreateContextMenu();
    EXPECT_FALSE(menu->IsEnabled(CCommandTable::MenuId(COutputWnd::ID_COPY)));
    EXPECT_FALSE(menu->IsEnabled(CCommandTable::MenuId(COutputWnd::ID_CUT)));
    EXPECT_TRUE(menu->IsEnabled(CCommandTable::MenuId(COutputWnd::ID_PASTE)));
    EXPECT_EQ(
        menu->FindItem(CCommandTable::MenuId(COutputWnd::ID_COPY))->GetItemLabel().utf8_string(),
        "复制(&C)");
    EXPECT_TRUE(menu->FindItemByPosition(3)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(4)->GetId(),
              CCommandTable::MenuId(COutputWnd::ID_AUTO_TRANSLATE));

    annotation->SetSelection(2, 7);
    menu = m_notes->CreateContextMenu();
    EXPECT_TRUE(menu->IsEnabled(CCommandTable::MenuId(COutputWnd::ID_COPY)));
    EXPECT_TRUE(menu->IsEnabled(CCommandTable::MenuId(COutputWnd::ID_CUT)));

    // Copy from the annotation, paste into the new words.
    m_frame->Commands().Execute(COutputWnd::ID_COPY);
    COutputList* newWords = m_notes->NewWordsEditor();
    m_notes->Tabs()->SetSelection(2);
    newWords->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == newWords; }, 3000));
    m_frame->Commands().Execute(COutputWnd::ID_PASTE);
    EXPECT_TRUE(PumpUntil([&] { return m_notes->NewWordsText() == "train"; }, 3000))
        << m_notes->NewWordsText();

    // With the focus outside the editors the commands do nothing.
    wxWindow* tree = m_frame->LibraryPane()->Tree();
    tree->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == tree; }, 3000));
    newWords->SetSelection(0, 5);
    menu = m_notes->CreateContextMenu();
    EXPECT_FALSE(menu->IsEnabled(CCommandTable::MenuId(COutputWnd::ID_COPY)));
    EXPECT_TRUE(menu->IsEnabled(CCommandTable::MenuId(COutputWnd::ID_PASTE)));
    m_frame->Commands().Execute(COutputWnd::ID_CUT);
    m_frame->Commands().Execute(COutputWnd::ID_PASTE);
    PumpFor(100);
    EXPECT_EQ(m_notes->NewWordsText(), "train");
}

TEST_F(NotesPaneTest, AutomaticTranslationIsOfferedForAtMostThirtyCharacters)
{
    bool asked = false;
    m_notes->onAutoTranslate = [&] { asked = true; };

    struct Case
    {
        std::string text;
        bool enabled;
    };
    const Case cases[] = {
        {"", true},
        {std::string(30, 'a'), true},
        {std::string(31, 'a'), false},
        // Characters, not bytes.
        {"译文译文译文译文译文译文译文译文译文译文译文译文译文译文译文", true},
        {"译文译文译文译文译文译文译文译文译文译文译文译文译文译文译文。", false},
    };
    for (const Case& c : cases)
    {
        m_notes->InitialiseTranslationFromXML(c.text);
        EXPECT_EQ(m_notes->CreateContextMenu()->IsEnabled(
                      CCommandTable::MenuId(COutputWnd::ID_AUTO_TRANSLATE)),
                  c.enabled)
            << c.text;
    }
    m_notes->InitialiseTranslationFromXML("");
    m_frame->Commands().Execute(COutputWnd::ID_AUTO_TRANSLATE);
    EXPECT_TRUE(asked);
}

TEST_F(NotesPaneTest, TheNotesFontReachesAllThreeEditors)
{
    m_notes->InitialiseTranslationFromXML(NumberedLines(5));
    m_notes->ShowSentenceNotes(2, "");
    m_notes->SetNotesFont(26);
    EXPECT_EQ(m_notes->NotesFontHeight(), 26);
    const wxString face = COutputWnd::NotesFaceName();
    EXPECT_EQ(face, "Noto Serif CJK SC");
    for (COutputList* editor :
         {m_translation, m_notes->AnnotationEditor(), m_notes->NewWordsEditor()})
    {
        EXPECT_EQ(editor->GetFont().GetFaceName(), face);
        EXPECT_NEAR(editor->GetFont().GetPixelSize().GetHeight(), 26, 1);
    }
    // The current sentence's line stays bold in the new font.
    EXPECT_TRUE(BoldLineIs(1));
    EXPECT_FALSE(BoldLineIs(0));
}
