#include "CFileView.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CViewTree.h"
#include "FrameFixture.h"
#include "WxTest.h"

#include <gtk/gtk.h>
#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include <map>
#include <string>
#include <vector>

namespace
{
/// A translation of `count` short numbered lines, one display line each.
std::string NumberedLines(int count)
{
    std::string text;
    // The last line gets no newline, since that would add an empty display line: a count of 3
    // gives exactly three lines and 29 characters.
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
        // Once the page has loaded: its configuration exchange sets the editors, and would
        // otherwise overwrite what a test has put there.
        StartProgram();
        m_notes = m_frame->NotesPane();
        m_translation = m_notes->TranslationEditor();
    }

    // Samples the first character of the line, which must exist, because DisplayLineStart gives -1
    // past the end. Tests that care about the whole range compare BoldStart and BoldEnd as well.
    bool BoldLineIs(int line)
    {
        return m_translation->IsBoldAt(m_translation->DisplayLineStart(line));
    }

    // Waits up to three seconds for the scroll to arrive. On failure it reports the editor's size
    // and visibility, since a small or hidden editor cannot scroll as expected, and the returned
    // false also marks the calling line.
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

    // Both pointers are borrowed from the frame's windows and must not be deleted here; they are
    // usable while the frame is open.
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

TEST_F(NotesPaneTest, TheEditorsEndAboveTheTabsAndTheirLastLineScrollsIntoView)
{
    // The tab row is the notebook's child that is no page.
    wxAuiNotebook* tabs = m_notes->Tabs();
    wxWindow* tabRow = nullptr;
    // A hidden child that is no page must not be mistaken for the tab row, hence the test for
    // visibility.
    for (wxWindow* child : tabs->GetChildren())
        if (tabs->GetPageIndex(child) == wxNOT_FOUND && child->IsShown())
            tabRow = child;
    ASSERT_NE(tabRow, nullptr);
    // The windows compared have different parents, so all rectangles are taken in screen
    // coordinates.
    const wxRect pane(m_notes->GetScreenPosition(), m_notes->GetClientSize());
    EXPECT_LE(tabRow->GetScreenRect().GetBottom(), pane.GetBottom());
    for (int page = 0; page < 3; ++page)
    {
        // Each page is brought to the front and given time for its layout before it is measured.
        tabs->SetSelection(page);
        PumpFor(100);
        EXPECT_LT(tabs->GetPage(page)->GetScreenRect().GetBottom(),
                  tabRow->GetScreenRect().GetTop())
            << page;
    }

    // Scrolled to its end, the translation shows its last line whole.
    tabs->SetSelection(0);
    m_notes->InitialiseTranslationFromXML(NumberedLines(30));
    PumpFor(300);
    // For a multi-line wxTextCtrl on GTK the handle is the scrolled window, and the text view is
    // its child.
    GtkScrolledWindow* scrolled = GTK_SCROLLED_WINDOW(m_translation->GetHandle());
    GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(scrolled);
    GtkTextView* view = GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(scrolled)));
    // Declared outside the lambda so that the failure message can show the last measurement.
    GdkRectangle last;
    GdkRectangle visible;
    // The view measures its lines at idle time; each pass scrolls to the end it knows.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            // GTK clamps the value to the upper bound less the page size, so asking for the upper
            // bound lands exactly at the end.
            gtk_adjustment_set_value(adjustment, gtk_adjustment_get_upper(adjustment));
            PumpFor(50);
            GtkTextIter end;
            gtk_text_buffer_get_end_iter(gtk_text_view_get_buffer(view), &end);
            gtk_text_view_get_iter_location(view, &end, &last);
            gtk_text_view_get_visible_rect(view, &visible);
            // Both rectangles are in buffer coordinates and compare directly: a last line at 580
            // with a height of 20 is whole when the visible area reaches at least 600.
            return last.y >= visible.y && last.y + last.height <= visible.y + visible.height;
        },
        3000))
        << "last line " << last.y << "+" << last.height << ", shown " << visible.y << "+"
        << visible.height;
}

TEST_F(NotesPaneTest, DisplayLinesCountWrappedLinesSeparately)
{
    // One long paragraph, then a short one.
    std::string longLine;
    for (int i = 0; i < 40; ++i)
        longLine += "这是一个很长的句子，";
    m_notes->InitialiseTranslationFromXML(longLine + "\nshort");
    // Editor positions count characters, not bytes: 40 repeats of 10 characters put the newline at
    // 400, so "short" starts at 401.
    const long paragraphEnd = wxString::FromUTF8(longLine).length();

    const int lines = m_translation->DisplayLineCount();
    // The long paragraph must wrap at least once, which together with the short one makes three
    // lines or more. Without a wrap the checks below would prove nothing.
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
    // The text must be much longer than the pane, or the later lines could not be scrolled up to
    // the top.
    m_notes->InitialiseTranslationFromXML(NumberedLines(60));

    m_notes->ShowSentenceNotes(3, "");
    EXPECT_TRUE(BoldLineIs(2));
    EXPECT_FALSE(BoldLineIs(1));
    EXPECT_FALSE(BoldLineIs(3));
    // The bold range runs from the start of the line up to the start of the next one. Each of the
    // first nine lines takes ten characters with its newline, so sentence 3 covers 20 to 30 as
    // long as nothing wraps.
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
    // If half the width still caused no wrapping, the start would stay the same and the checks
    // below would pass without testing anything.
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
    // The annotation is shown even though the translation has no line for the sentence.
    EXPECT_EQ(m_notes->AnnotationText(), "note seven");
}

TEST_F(NotesPaneTest, AnAnnotationComesBackWithItsSentence)
{
    // The sentence records keep what the annotation editor held when another sentence
    // became current.
    std::map<int, std::string> records;
    // Zero means that no sentence is current yet, so the first call saves nothing.
    int current = 0;
    // The old annotation has to be read before ShowSentenceNotes replaces it. Going from 2 to 4
    // stores the typed note under 2, and returning to 2 brings it back. For a sentence not seen
    // before, the map's operator[] supplies an empty note.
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
    // The page has to be in front before its editor can take the focus.
    m_notes->Tabs()->SetSelection(1);
    m_notes->SetAnnotationText("a train ride");
    annotation->SetFocus();
    // GTK delivers the focus through the event loop, and the menu's state depends on it, so the
    // test cannot go on without it.
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == annotation; }, 3000));

    // Equal ends put the caret at 3 and select nothing.
    annotation->SetSelection(3, 3);
    std::unique_ptr<wxMenu> menu = m_notes->CreateContextMenu();
    EXPECT_FALSE(menu->IsEnabled(CCommandTable::MenuId(ID_NOTES_COPY)));
    EXPECT_FALSE(menu->IsEnabled(CCommandTable::MenuId(ID_NOTES_CUT)));
    EXPECT_TRUE(menu->IsEnabled(CCommandTable::MenuId(ID_NOTES_PASTE)));
    EXPECT_EQ(
        menu->FindItem(CCommandTable::MenuId(ID_NOTES_COPY))->GetItemLabel().utf8_string(),
        "复制(&C)");
    EXPECT_TRUE(menu->FindItemByPosition(3)->IsSeparator());
    EXPECT_EQ(menu->FindItemByPosition(4)->GetId(),
              CCommandTable::MenuId(ID_NOTES_AUTO_TRANSLATE));

    // The end is exclusive: positions 2 to 7 of "a train ride" select "train".
    annotation->SetSelection(2, 7);
    menu = m_notes->CreateContextMenu();
    EXPECT_TRUE(menu->IsEnabled(CCommandTable::MenuId(ID_NOTES_COPY)));
    EXPECT_TRUE(menu->IsEnabled(CCommandTable::MenuId(ID_NOTES_CUT)));

    // Copy from the annotation, paste into the new words.
    m_frame->Commands().Execute(ID_NOTES_COPY);
    COutputList* newWords = m_notes->NewWordsEditor();
    m_notes->Tabs()->SetSelection(2);
    newWords->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == newWords; }, 3000));
    m_frame->Commands().Execute(ID_NOTES_PASTE);
    // Clipboard data can arrive through the event loop, so the pasted text is polled for.
    EXPECT_TRUE(PumpUntil([&] { return m_notes->NewWordsText() == "train"; }, 3000))
        << m_notes->NewWordsText();

    // With the focus outside the editors the commands do nothing.
    wxWindow* tree = m_frame->LibraryPane()->Tree();
    tree->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == tree; }, 3000));
    // Leaves a selection in an editor without the focus. If the commands went by selection, the
    // cut below would remove "train".
    newWords->SetSelection(0, 5);
    menu = m_notes->CreateContextMenu();
    EXPECT_FALSE(menu->IsEnabled(CCommandTable::MenuId(ID_NOTES_COPY)));
    // Paste stays enabled in the menu even without a focused editor; it is the execution that has
    // no effect.
    EXPECT_TRUE(menu->IsEnabled(CCommandTable::MenuId(ID_NOTES_PASTE)));
    m_frame->Commands().Execute(ID_NOTES_CUT);
    m_frame->Commands().Execute(ID_NOTES_PASTE);
    // There is no change to wait for, so the loop runs for a fixed time in which an unwanted paste
    // could still show up.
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
    // The cases sit on both sides of the limit: 30 characters pass and 31 do not, and an empty
    // text passes too. Thirty Chinese characters take 90 bytes in UTF-8, so a limit on bytes would
    // refuse the fourth case.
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
                      CCommandTable::MenuId(ID_NOTES_AUTO_TRANSLATE)),
                  c.enabled)
            << c.text;
    }
    // The last case left a text over the limit, so it is emptied before the command runs.
    m_notes->InitialiseTranslationFromXML("");
    m_frame->Commands().Execute(ID_NOTES_AUTO_TRANSLATE);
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
        // One pixel of tolerance allows for rounding between point and pixel sizes.
        EXPECT_NEAR(editor->GetFont().GetPixelSize().GetHeight(), 26, 1);
    }
    // The current sentence's line stays bold in the new font.
    EXPECT_TRUE(BoldLineIs(1));
    EXPECT_FALSE(BoldLineIs(0));
}

namespace
{
/// The text view that shows an editor's text.
GtkTextView* TextViewOf(COutputList* editor)
{
    return GTK_TEXT_VIEW(gtk_bin_get_child(GTK_BIN(editor->GetHandle())));
}

/// The width the character at `position` takes on screen.
int CharacterWidth(COutputList* editor, int position)
{
    GtkTextView* view = TextViewOf(editor);
    GtkTextIter iter;
    // The offset counts characters, so it matches the positions used by the editor's own methods.
    gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(view), &iter, position);
    GdkRectangle area;
    gtk_text_view_get_iter_location(view, &iter, &area);
    return area.width;
}

/// Background colours that text tags paint behind the characters of an editor.
std::vector<std::string> TagBackgrounds(COutputList* editor)
{
    // A character adds one entry for each of its tags that sets a background, so colours can
    // repeat; an empty result means that no tag paints anything.
    std::vector<std::string> colours;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(TextViewOf(editor));
    const int count = gtk_text_buffer_get_char_count(buffer);
    for (int position = 0; position < count; ++position)
    {
        GtkTextIter iter;
        gtk_text_buffer_get_iter_at_offset(buffer, &iter, position);
        GSList* tags = gtk_text_iter_get_tags(&iter);
        for (GSList* tag = tags; tag; tag = tag->next)
        {
            gboolean set = FALSE;
            GdkRGBA* colour = nullptr;
            // The colour comes back as a copy that has to be freed whether or not the tag uses it,
            // so the freeing below does not depend on the flag. The final nullptr ends the
            // argument list.
            g_object_get(tag->data, "background-set", &set, "background-rgba", &colour, nullptr);
            if (set && colour)
                colours.push_back(gdk_rgba_to_string(colour));
            if (colour)
                gdk_rgba_free(colour);
        }
        // The list belongs to the caller, but the tags in it do not, so just the list is freed.
        g_slist_free(tags);
    }
    return colours;
}
} // namespace

TEST_F(NotesPaneTest, ANewNotesFontAndBackgroundReachTextTypedBefore)
{
    // Text shown, a bold current line, and text typed by the learner, all in one size.
    COutputList* annotation = m_notes->AnnotationEditor();
    m_notes->SetNotesFont(16);
    // The same letter is used everywhere so that widths depend on the font alone.
    m_notes->InitialiseTranslationFromXML("MM\nMM");
    m_notes->ShowSentenceNotes(2, "MM");
    m_notes->Tabs()->SetSelection(1);
    annotation->SetFocus();
    PumpFor(200);
    // The simulator types into whichever window has the focus, which is why the tab and the focus
    // are set beforehand.
    wxUIActionSimulator keys;
    keys.Text("MM");
    ASSERT_TRUE(PumpUntil([&] { return annotation->GetValue() == "MMMM"; }, 3000));
    PumpFor(100);
    const int smallWidth = CharacterWidth(annotation, 0);

    // A new size and the grey background, then more typing.
    m_notes->SetNotesFont(30);
    m_notes->SetEditorBackground(wxColour(211, 211, 211));
    keys.Text("MM");
    ASSERT_TRUE(PumpUntil([&] { return annotation->GetValue() == "MMMMMM"; }, 3000));
    PumpFor(100);
    const int width = CharacterWidth(annotation, 0);
    EXPECT_GT(width, smallWidth);
    // Positions 0 and 1 were shown by ShowSentenceNotes, 2 and 3 typed at size 16, and 4 and 5
    // typed at size 30. Equal widths mean that the new font reached the older text as well.
    for (int position : {0, 1, 2, 3, 4, 5})
        EXPECT_EQ(CharacterWidth(annotation, position), width) << "note " << position;
    // The bold line is as wide as a bold M of that size, at least.
    m_notes->Tabs()->SetSelection(0);
    const auto translationWidths = [&]
    {
        std::vector<int> widths;
        // In "MM\nMM" position 2 is the newline, so it is left out.
        for (int position : {0, 1, 3, 4})
            widths.push_back(CharacterWidth(m_translation, position));
        return widths;
    };
    // The editor lays its text out anew once it is shown.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            // The second line is bold and may be wider than the regular letter measured in the
            // annotation, so the width is just a lower bound.
            for (int shown : translationWidths())
                if (shown < width)
                    return false;
            return true;
        },
        3000))
        << testing::PrintToString(translationWidths()) << " narrower than " << width;
    EXPECT_TRUE(BoldLineIs(1));
    // Nothing paints the lines in another colour than the editor's.
    EXPECT_EQ(TagBackgrounds(annotation), std::vector<std::string>{});
    EXPECT_EQ(TagBackgrounds(m_translation), std::vector<std::string>{});
}
