/*
 * Drives the settings dialog of a started program and checks that each tested change reaches the
 * places that use it: the stored settings, the playing engine, the side panes, the status bar and
 * the lesson page. Input goes through GTK calls or synthesized key events, so the program's own
 * handlers run as they would for a user. Spins, boxes and lists take effect at once, while the
 * typed speeds and the takes limit are read when the dialog is confirmed or closed. One dialog
 * instance serves a whole test, since closing hides it and the next opening refreshes its fields.
 */
#include "CClickToReadEngine.h"
#include "CFileView.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CStatusBarEX.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "DialogSetData.h"
#include "FrameFixture.h"
#include "WxTest.h"

// The native static text goes first: the generic header asks for no native one after it.
#include <wx/stattext.h>

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/generic/stattextg.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace
{
/// One arrow of a spin button, pressed the way GTK presses it.
void PressSpin(wxSpinButton* spin, bool up)
{
    // wxSpinButton::SetValue sends no event, so the dialog would not notice it. Spinning the GTK
    // widget emits the change signal, and GTK itself clamps the step to the spin's range.
    gtk_spin_button_spin(GTK_SPIN_BUTTON(spin->GetHandle()),
                         up ? GTK_SPIN_STEP_FORWARD : GTK_SPIN_STEP_BACKWARD, 1);
}

void Click(wxWindow* button)
{
    // Also used for the check boxes and radio buttons, which are GTK buttons too. The click
    // toggles them and emits their signals, whereas wx's SetValue would change them silently.
    gtk_button_clicked(GTK_BUTTON(button->GetHandle()));
}

/// Chooses `text` from a size list the way a click in its drop-down does.
void Choose(wxComboBox* list, const char* text)
{
    // The text must be one of the list's entries: for an unknown one FindString gives -1, which
    // makes GTK clear the selection instead of choosing.
    gtk_combo_box_set_active(GTK_COMBO_BOX(list->GetHandle()), list->FindString(text));
}
} // namespace

// Starts the program before each test, after the base fixture's own set-up. The helpers reach the
// settings from two sides: OpenSettings and Press work through the dialog, while Change and Values
// go to the settings object behind it.
class SettingsDialogTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        StartProgram();
    }

    // Runs the program's settings command and pumps until the dialog is visible. A dialog that
    // does not come is recorded as a failure without ending the test, so the result can be null
    // and callers assert on it before use.
    DialogSetData* OpenSettings()
    {
        m_frame->Commands().Execute(ID_SETTINGS);
        EXPECT_TRUE(PumpUntil(
            [&] { return SettingsDialogInstance() && SettingsDialogInstance()->IsShown(); }));
        return SettingsDialogInstance();
    }

    // Edits the settings without the dialog, which stands for a change made elsewhere in the
    // program.
    void Change(const std::function<void(CUserSettings&)>& edit)
    {
        m_frame->Settings().Change(edit);
    }

    const CUserSettings& Values() { return m_frame->Settings().Values(); }

    /// Presses `key` in the dialog, as the keyboard does.
    static void Press(DialogSetData* dialog, int key)
    {
        // A dialog sees the char hook before the focused control gets the key. Sending it straight
        // to the dialog's handler makes the result independent of which control has the focus.
        wxKeyEvent event(wxEVT_CHAR_HOOK);
        event.m_keyCode = key;
        event.SetEventObject(dialog);
        dialog->GetEventHandler()->ProcessEvent(event);
    }

    std::string PageBody(const std::string& property)
    {
        // Evaluates an expression in the page, for example String(document.body.bgColor). The
        // String call turns the value into text before it comes back.
        return m_frame->View()->CallScript("String(document.body." + property + ")", "", "eval");
    }
};

// The repeat count steps between 1 and 99, the pause between 0 and 99 seconds. A stored value
// outside the range is shown as it is and not forced inside: 150 stays 150 on a step up and
// becomes 149 on a step down, and a count of 0 can only go up to 1.
TEST_F(SettingsDialogTest, SpinStepsStayWithinTheirBoundsAndMoveOutsideValuesOnlyTowardThem)
{
    struct Case
    {
        bool pause; // the pause spin, else the repeat spin
        int stored; // RepeatCound, or Span in milliseconds
        bool up;
        const char* shownBefore;
        const char* shownAfter;
        int storedAfter;
    };
    // The pause is stored in milliseconds but shown and stepped in whole seconds. In the last row
    // 2500 shows as 2, the fraction dropped, and one step up stores 3000 rather than 3500.
    const Case cases[] = {
        {false, 1, false, "1", "1", 1},         {false, 1, true, "1", "2", 2},
        {false, 99, true, "99", "99", 99},      {false, 99, false, "99", "98", 98},
        {false, 150, true, "150", "150", 150},  {false, 150, false, "150", "149", 149},
        {false, 0, false, "0", "0", 0},         {false, 0, true, "0", "1", 1},
        {true, 0, false, "0", "0", 0},          {true, 4000, true, "4", "5", 5000},
        {true, 99000, true, "99", "99", 99000}, {true, 99000, false, "99", "98", 98000},
        {true, 2500, true, "2", "3", 3000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << (c.pause ? "pause " : "repeat ") << c.stored << (c.up ? " up" : " down"));
        Change(
            [&c](CUserSettings& s)
            {
                if (c.pause)
                    s.span = c.stored;
                else
                    s.repeatCound = c.stored;
            });
        // The dialog stays open from one case to the next, so it is this command that brings the
        // newly stored value into the field.
        DialogSetData* dialog = OpenSettings();
        ASSERT_NE(dialog, nullptr);
        wxTextCtrl* edit = c.pause ? dialog->PauseSecondsEdit() : dialog->RepeatCountEdit();
        EXPECT_EQ(edit->GetValue().utf8_string(), c.shownBefore);

        PressSpin(c.pause ? dialog->PauseSpin() : dialog->RepeatSpin(), c.up);
        EXPECT_EQ(edit->GetValue().utf8_string(), c.shownAfter);
        EXPECT_EQ(c.pause ? Values().span : Values().repeatCound, c.storedAfter);
        CClickToReadEngine& engine = m_frame->View()->Engine();
        // A step must reach the engine while the dialog is still open, in the same unit as the
        // setting.
        EXPECT_EQ(c.pause ? engine.Span() : engine.RepeatCount(), c.storedAfter);
    }
}

TEST_F(SettingsDialogTest, TheArrowKeysOfAFieldStepItAndTheFieldTakesNoTyping)
{
    DialogSetData* dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->RepeatCountEdit()->IsEditable());
    EXPECT_FALSE(dialog->PauseSecondsEdit()->IsEditable());

    wxKeyEvent up(wxEVT_KEY_DOWN);
    up.m_keyCode = WXK_UP;
    // The key goes to the read-only field itself, not to its spin button. One step up from the
    // starting count of 3 gives the 4 expected below.
    up.SetEventObject(dialog->RepeatCountEdit());
    dialog->RepeatCountEdit()->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(Values().repeatCound, 4);
    EXPECT_EQ(dialog->RepeatCountEdit()->GetValue(), "4");
}

TEST_F(SettingsDialogTest, BackgroundReachesEditorsTreeAndPageAtOnce)
{
    DialogSetData* dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->WhiteButton()->GetValue());

    struct Case
    {
        wxRadioButton* button;
        int bgColor;
        wxColour colour;
        const char* page;
    };
    // Grey comes first because white is already on at the start: clicking the active radio button
    // would change nothing and so prove nothing. The page is compared by colour name, since it is
    // given a name where the native panes get RGB values.
    const Case cases[] = {
        {dialog->GreyButton(), 1, wxColour(210, 210, 210), "LIGHTGREY"},
        {dialog->WhiteButton(), 0, wxColour(255, 255, 255), "WHITE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.page);
        Click(c.button);
        EXPECT_EQ(Values().bgColor, c.bgColor);
        COutputWnd* notes = m_frame->NotesPane();
        for (COutputList* editor :
             {notes->TranslationEditor(), notes->AnnotationEditor(), notes->NewWordsEditor()})
            EXPECT_EQ(editor->GetBackgroundColour(), c.colour);
        EXPECT_EQ(m_frame->LibraryPane()->Tree()->GetBackgroundColour(), c.colour);
        EXPECT_EQ(PageBody("bgColor"), c.page);
    }
}

TEST_F(SettingsDialogTest, SizesChosenFromTheListsApplyAtOnceAndTypingAloneDoesNothing)
{
    DialogSetData* dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    // Every size from 8 to 30 is listed, 30 - 8 + 1 = 23 entries, so index 22 holds the 30.
    ASSERT_EQ(dialog->ContentFontList()->GetCount(), 23u);
    EXPECT_EQ(dialog->ContentFontList()->GetString(0), "8");
    EXPECT_EQ(dialog->NotesFontList()->GetString(22), "30");
    EXPECT_EQ(dialog->ContentFontList()->GetValue(), "20");

    Choose(dialog->ContentFontList(), "30");
    EXPECT_EQ(Values().contentFont, 30);
    EXPECT_EQ(PageBody("style.fontSize"), "30px");

    Choose(dialog->NotesFontList(), "8");
    EXPECT_EQ(Values().annotationFont, 8);
    COutputWnd* notes = m_frame->NotesPane();
    for (COutputList* editor :
         {notes->TranslationEditor(), notes->AnnotationEditor(), notes->NewWordsEditor()})
        EXPECT_NEAR(editor->GetFont().GetPixelSize().GetHeight(), 8, 1);

    dialog->NotesFontList()->ChangeValue("12");
    EXPECT_EQ(Values().annotationFont, 8);
}

TEST_F(SettingsDialogTest, AutoNextFollowsTheBoxAndThePanesComeBackAfterBothWereClosed)
{
    DialogSetData* dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->AutoNextBox()->GetValue());
    // The box was asserted ticked above, so this click unticks it.
    Click(dialog->AutoNextBox());
    EXPECT_FALSE(Values().autoNext);
    EXPECT_FALSE(m_frame->View()->Engine().AutoNext());

    wxAuiManager& dock = m_frame->DockManager();
    for (const char* pane : {CMainFrame::kLibraryPane, CMainFrame::kNotesPane})
        dock.GetPane(pane).Hide();
    // Hide only marks a pane in the AUI manager. Update applies the marks to the windows, so
    // without it the button would be tried on panes still visible.
    dock.Update();
    Click(dialog->ShowPanesButton());
    EXPECT_TRUE(dock.GetPane(CMainFrame::kLibraryPane).IsShown());
    EXPECT_TRUE(dock.GetPane(CMainFrame::kNotesPane).IsShown());
    // The manager's flag alone does not prove a visible window. This also requires the window and
    // its parents to be shown.
    EXPECT_TRUE(m_frame->LibraryPane()->IsShownOnScreen());
    EXPECT_TRUE(m_frame->NotesPane()->IsShownOnScreen());
}

TEST_F(SettingsDialogTest, ClosingOnlyHidesAndTheNextOpeningShowsTheCurrentValues)
{
    DialogSetData* dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    PressSpin(dialog->RepeatSpin(), true);
    EXPECT_EQ(Values().repeatCound, 4);

    // Escape hides the dialog and undoes nothing.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(dialog);
    dialog->GetEventHandler()->ProcessEvent(escape);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(Values().repeatCound, 4);

    // Changed elsewhere while hidden: a new configuration, the status bar's volume.
    CUserSettings loaded = Values();
    loaded.repeatCound = 7;
    // Not a whole number of seconds on purpose: 12345 ms must show as 12.
    loaded.span = 12345;
    loaded.autoNext = false;
    loaded.bgColor = 1;
    loaded.contentFont = 14;
    loaded.annotationFont = 26;
    // Replaces the whole set of values in one go, as a newly read configuration does, while the
    // dialog is hidden.
    m_frame->Settings().Load(loaded);
    EXPECT_EQ(OpenSettings(), dialog);
    EXPECT_EQ(dialog->RepeatCountEdit()->GetValue(), "7");
    EXPECT_EQ(dialog->PauseSecondsEdit()->GetValue(), "12");
    EXPECT_FALSE(dialog->AutoNextBox()->GetValue());
    EXPECT_TRUE(dialog->GreyButton()->GetValue());
    EXPECT_EQ(dialog->ContentFontList()->GetValue(), "14");
    EXPECT_EQ(dialog->NotesFontList()->GetValue(), "26");

    // The close box hides it too; the command shows it again, refreshed, also while shown.
    dialog->Close();
    EXPECT_FALSE(dialog->IsShown());
    Change([](CUserSettings& s) { s.repeatCound = 2; });
    EXPECT_EQ(OpenSettings(), dialog);
    Change([](CUserSettings& s) { s.repeatCound = 5; });
    // The dialog is already visible here, so the wait in OpenSettings ends at once and the 5 has
    // to come from the command refreshing the fields.
    EXPECT_EQ(OpenSettings(), dialog);
    EXPECT_EQ(dialog->RepeatCountEdit()->GetValue(), "5");
}

TEST_F(SettingsDialogTest, NoControlTouchesTheDialogsOrTheGroupsEdge)
{
    DialogSetData* dialog = OpenSettings();
    PumpFor(200);
    // Positions are relative to the parent, and the controls have different parents, the dialog or
    // a group box. Screen coordinates make their rectangles comparable.
    const auto screenRect = [](wxWindow* window)
    { return wxRect(window->GetScreenPosition(), window->GetSize()); };
    wxRect client(dialog->ClientToScreen(wxPoint(0, 0)), dialog->GetClientSize());
    // Takes 10 pixels off all four sides, the least margin a direct child of the dialog must keep.
    client.Deflate(10);
    int checked = 0;
    for (wxWindow* child : dialog->GetChildren())
    {
        EXPECT_TRUE(client.Contains(screenRect(child))) << child->GetLabel();
        auto* box = wxDynamicCast(child, wxStaticBox);
        if (!box)
            continue;
        // Inside the group: clear of its frame at the sides and the bottom.
        wxRect inside = screenRect(box);
        // Takes 6 pixels off the left and right, then 6 off the bottom alone. The top stays as it
        // is, so no margin is asked for there.
        inside.Deflate(6, 0);
        inside.height -= 6;
        for (wxWindow* grouped : box->GetChildren())
        {
            EXPECT_TRUE(inside.Contains(screenRect(grouped))) << grouped->GetLabel();
            ++checked;
        }
    }
    // Keeps the test from passing emptily: if the controls were no longer children of their group
    // boxes, the inner loop would check nothing.
    EXPECT_GE(checked, 6);
}

TEST_F(SettingsDialogTest, TypedSpeedsGoIntoTheSettingsAndTheSliderShowsTheSpeedPlaying)
{
    DialogSetData* dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    CClickToReadEngine& engine = m_frame->View()->Engine();
    CStatusBarEX* bar = m_frame->StatusBarEX();
    EXPECT_TRUE(dialog->PassSpeedsEdit()->IsEditable());
    EXPECT_EQ(dialog->PassSpeedsEdit()->GetValue(), "");

    // A list that does not read says what is wrong; Enter keeps the dialog open and the
    // settings as they were.
    dialog->PassSpeedsEdit()->SetValue("0.75, 3");
    Press(dialog, WXK_RETURN);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->PassSpeedsProblem()->GetLabel().utf8_string(), "“3”超出 0.5 到 2 的范围");
    EXPECT_EQ(Values().passSpeeds, "");
    EXPECT_TRUE(engine.PassSpeeds().empty());

    // Full-width commas read; the list is stored plainly and shown spaced.
    dialog->PassSpeedsEdit()->SetValue(wxString::FromUTF8("0.75，1.25"));
    Press(dialog, WXK_RETURN);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->PassSpeedsProblem()->GetLabel(), "");
    EXPECT_EQ(Values().passSpeeds, "0.75,1.25");
    EXPECT_EQ(engine.PassSpeeds(), (std::vector<double>{0.75, 1.25}));
    EXPECT_EQ(dialog->PassSpeedsEdit()->GetValue(), "0.75, 1.25");

    // The first pass plays at the first speed, and the status bar shows it.
    engine.SetPlayPosition(m_frame->View()->Sentences().FirstStartText());
    EXPECT_EQ(engine.Rate(), 0.75);
    // The slider's position is not the speed times 100: 0.75 sits at 50, while 1.5 sits at 150
    // further down.
    EXPECT_EQ(bar->SpeedSlider()->GetValue(), 50);
    EXPECT_EQ(bar->SpeedValue()->GetLabel().utf8_string(), "0.75×");
    EXPECT_EQ(bar->SpeedLabel()->GetLabel().utf8_string(), "复位");
    // The slider moved by the learner sets the speed of the rest of the pass.
    gtk_range_set_value(GTK_RANGE(bar->SpeedSlider()->GetHandle()), 150);
    EXPECT_EQ(engine.Rate(), 1.5);
    EXPECT_EQ(bar->SpeedValue()->GetLabel().utf8_string(), "1.5×");
    engine.StopPlay();

    // Escape on a list that does not read leaves the one in force; the next showing
    // shows that one.
    OpenSettings();
    dialog->PassSpeedsEdit()->SetValue("slow");
    Press(dialog, WXK_ESCAPE);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(Values().passSpeeds, "0.75,1.25");
    OpenSettings();
    EXPECT_EQ(dialog->PassSpeedsEdit()->GetValue(), "0.75, 1.25");
    EXPECT_EQ(dialog->PassSpeedsProblem()->GetLabel(), "");
    // Emptied, every pass plays at the slider's speed again.
    dialog->PassSpeedsEdit()->SetValue(" ");
    // Closing also takes over a list that reads. A single blank counts as an empty list, so the
    // stored speeds become empty rather than staying in force.
    dialog->Close();
    EXPECT_EQ(Values().passSpeeds, "");
    EXPECT_TRUE(engine.PassSpeeds().empty());
}

TEST_F(SettingsDialogTest, ThePauseFollowsTheSentenceWhileTheBoxIsTicked)
{
    DialogSetData* dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    CClickToReadEngine& engine = m_frame->View()->Engine();
    EXPECT_FALSE(dialog->PauseFactorBox()->GetValue());
    EXPECT_FALSE(dialog->PauseFactorEdit()->IsEnabled());
    EXPECT_TRUE(dialog->PauseSecondsEdit()->IsEnabled());
    EXPECT_EQ(dialog->PauseFactorEdit()->GetValue(), "1.0");

    Click(dialog->PauseFactorBox());
    // The factor is stored in whole tenths, so 10 means 1.0 times the sentence. Zero means the box
    // is unticked and the fixed seconds apply.
    EXPECT_EQ(Values().pauseFactorTenths, 10);
    EXPECT_EQ(engine.PauseFactor(), 1.0);
    EXPECT_TRUE(dialog->PauseFactorEdit()->IsEnabled());
    EXPECT_FALSE(dialog->PauseSecondsEdit()->IsEnabled());
    // Steps of a tenth, from 1.0 up to 3.0.
    PressSpin(dialog->PauseFactorSpin(), false);
    EXPECT_EQ(Values().pauseFactorTenths, 10);
    // From 10, 25 steps would lead to 35, so the loop runs well into the upper bound and must stop
    // at 30.
    for (int step = 0; step < 25; ++step)
        PressSpin(dialog->PauseFactorSpin(), true);
    EXPECT_EQ(Values().pauseFactorTenths, 30);
    EXPECT_EQ(dialog->PauseFactorEdit()->GetValue(), "3.0");
    PressSpin(dialog->PauseFactorSpin(), false);
    // An exact comparison works for 29 / 10.0, which is the same double as 2.9. Adding up steps of
    // 0.1 could miss it by a rounding error.
    EXPECT_EQ(engine.PauseFactor(), 2.9);

    // Unticked, the fixed seconds hold again; the factor stays shown for next time.
    Click(dialog->PauseFactorBox());
    EXPECT_EQ(Values().pauseFactorTenths, 0);
    EXPECT_EQ(engine.PauseFactor(), 0);
    EXPECT_EQ(dialog->PauseFactorEdit()->GetValue(), "2.9");
    Click(dialog->PauseFactorBox());
    // The stored factor was 0 just before, so the 29 can only come from what the dialog kept while
    // the box was unticked.
    EXPECT_EQ(Values().pauseFactorTenths, 29);
}

TEST_F(SettingsDialogTest, TheTakesLimitIsTypedInMegabytesAndABadValueIsRefused)
{
    DialogSetData* dialog = OpenSettings();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->TakesLimitEdit()->GetValue(), "500");
    // Below the range, negative, not a number, not whole, and empty: all get the same message, and
    // the limit in force stays at its starting 500.
    for (const char* bad : {"0", "-3", "lots", "1.5", ""})
    {
        dialog->TakesLimitEdit()->SetValue(bad);
        Press(dialog, WXK_RETURN);
        EXPECT_TRUE(dialog->IsShown()) << bad;
        EXPECT_EQ(dialog->TakesLimitProblem()->GetLabel().utf8_string(),
                  "录音上限应是 1 到 1000000 之间的整数。")
            << bad;
        EXPECT_EQ(Values().takesLimitMb, 500) << bad;
    }
    // Blanks around the number are ignored. A good value also clears the message left by the last
    // bad one.
    dialog->TakesLimitEdit()->SetValue(" 200 ");
    Press(dialog, WXK_RETURN);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(Values().takesLimitMb, 200);
    EXPECT_EQ(dialog->TakesLimitProblem()->GetLabel(), "");

    // Closed on a bad value, the limit in force stays and shows at the next opening.
    OpenSettings();
    EXPECT_EQ(dialog->TakesLimitEdit()->GetValue(), "200");
    dialog->TakesLimitEdit()->SetValue("x");
    // Enter holds the dialog open on a bad value, but Escape still hides it and drops the text.
    Press(dialog, WXK_ESCAPE);
    EXPECT_EQ(Values().takesLimitMb, 200);
    OpenSettings();
    EXPECT_EQ(dialog->TakesLimitEdit()->GetValue(), "200");
    dialog->Close();
}
