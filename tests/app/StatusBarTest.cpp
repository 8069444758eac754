/*
 * Checks the status bar's sliders, labels and playback text in a real frame. Slider moves enter
 * through GTK and come out as calls to the bar's two callbacks, which the fixture points at
 * vectors, so a test can compare both how many calls came and what they carried. The captions,
 * font, tooltip and rate text are then read back from the bar's controls. The last test uses the
 * plain frame fixture instead, since it needs a lesson that plays and leaves the sliders alone.
 */
#include "CClickToReadEngine.h"
#include "CLessonLibrary.h"
#include "CStatusBarEX.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "WxTest.h"

#include <gtk/gtk.h>
#include <wx/generic/stattextg.h>
#include <wx/slider.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>

#include <vector>

namespace
{
/// The GTK range behind a slider, moved the way the desktop moves it.
GtkRange* RangeOf(wxSlider* slider)
{
    // wxSlider::SetValue sends no event, so a test that used it would never reach the callbacks;
    // moving the native range does. The result is null when the handle is not a GtkRange, hence
    // the assertion before each use.
    GtkWidget* widget = slider->GetHandle();
    return GTK_IS_RANGE(widget) ? GTK_RANGE(widget) : nullptr;
}
} // namespace

class StatusBarTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        // The base set-up and OpenFrame come first, because the bar is taken from the open frame.
        FrameFixture::SetUp();
        OpenFrame();
        m_bar = m_frame->StatusBarEX();
        m_bar->speedCallback = [this](double position) { m_speeds.push_back(position); };
        m_bar->volumeCallback = [this](int position) { m_volumes.push_back(position); };
    }

    std::string SpeedLabel() const { return m_bar->SpeedLabel()->GetLabel().utf8_string(); }

    CStatusBarEX* m_bar = nullptr;
    std::vector<double> m_speeds;
    std::vector<int> m_volumes;
};

TEST_F(StatusBarTest, SlidersAndLabelsSitAtTheRightEnd)
{
    EXPECT_EQ(m_bar->GetFieldsCount(), 3);
    EXPECT_EQ(m_bar->VolumeSlider()->GetMin(), 0);
    EXPECT_EQ(m_bar->VolumeSlider()->GetMax(), 100);
    EXPECT_EQ(m_bar->SpeedSlider()->GetMax(), 200);
    EXPECT_EQ(m_bar->SpeedSlider()->GetValue(), 100);
    EXPECT_EQ(m_bar->VolumeLabel()->GetLabel().utf8_string(), "音量");
    EXPECT_EQ(SpeedLabel(), "速度");
    EXPECT_EQ(m_bar->SpeedLabel()->GetForegroundColour(), wxColour(100, 100, 100));
    EXPECT_EQ(m_bar->SpeedSlider()->GetToolTip(), nullptr);

    EXPECT_EQ(m_bar->SpeedValue()->GetLabel().utf8_string(), "1.0×");

    // The rate stands at the right end, the four controls before it as far apart as ever.
    const wxRect rate = m_bar->SpeedValue()->GetRect();
    // GetRight is the last pixel inside the rectangle, so adding 1 gives the edge, which leaves a
    // margin of 10 pixels.
    EXPECT_EQ(rate.GetRight() + 1, m_bar->GetSize().GetWidth() - 10);
    // The other controls are measured from this point. The volume slider runs from -270 to -160,
    // the speed label from -150 to -120, and the speed slider starts right where the label ends.
    const int width = rate.GetLeft() + 6;
    EXPECT_EQ(m_bar->VolumeLabel()->GetPosition().x, width - 300);
    EXPECT_EQ(m_bar->VolumeSlider()->GetPosition().x, width - 270);
    EXPECT_EQ(m_bar->SpeedLabel()->GetPosition().x, width - 150);
    EXPECT_EQ(m_bar->SpeedSlider()->GetPosition().x, width - 120);
    EXPECT_EQ(m_bar->VolumeSlider()->GetSize().GetWidth(), 110);
    EXPECT_EQ(m_bar->SpeedLabel()->GetSize().GetWidth(), 30);
    // The controls have a pane of their own, so no message runs under them.
    wxRect controls;
    ASSERT_TRUE(m_bar->GetFieldRect(CStatusBarEX::kControlsField, controls));
    EXPECT_LE(controls.GetLeft(), m_bar->VolumeLabel()->GetPosition().x);
}

TEST_F(StatusBarTest, TheSpeedSliderSnapsToTheStandardSpeedAndTheLabelResetsIt)
{
    GtkRange* speed = RangeOf(m_bar->SpeedSlider());
    ASSERT_NE(speed, nullptr);

    // A page key moves by 20.
    g_signal_emit_by_name(speed, "move-slider", GTK_SCROLL_PAGE_BACKWARD);
    ASSERT_EQ(m_speeds.size(), 1u);
    // The callback receives the slider position, not the rate shown. The rates expected here fit
    // 0.5 + position / 200: 80 gives 0.9, 95 gives 0.975 and 100 gives 1.0.
    EXPECT_EQ(m_speeds.back(), 80.0);
    EXPECT_EQ(SpeedLabel(), "复位");
    EXPECT_TRUE(m_bar->SpeedLabel()->GetFont().GetUnderlined());
    EXPECT_EQ(m_bar->SpeedValue()->GetLabel().utf8_string(), "0.9×");
    ASSERT_NE(m_bar->SpeedSlider()->GetToolTip(), nullptr);
    EXPECT_EQ(m_bar->SpeedSlider()->GetToolTip()->GetTip().utf8_string(), "100%为标准速度");

    // Dragged to 97 it snaps to 100.
    gtk_range_set_value(speed, 97);
    EXPECT_EQ(m_speeds.back(), 100.0);
    EXPECT_EQ(m_bar->SpeedSlider()->GetValue(), 100);
    EXPECT_EQ(SpeedLabel(), "速度");
    EXPECT_FALSE(m_bar->SpeedLabel()->GetFont().GetUnderlined());

    // 95 is kept while 97 snapped, so the snapping range begins somewhere between the two.
    gtk_range_set_value(speed, 95);
    EXPECT_EQ(m_bar->SpeedValue()->GetLabel().utf8_string(), "0.975×");
    EXPECT_EQ(m_speeds.back(), 95.0);
    EXPECT_EQ(SpeedLabel(), "复位");

    // A real click on "复位" returns to the standard speed.
    m_speeds.clear();
    wxGenericStaticText* label = m_bar->SpeedLabel();
    wxUIActionSimulator simulator;
    simulator.MouseMove(label->GetScreenPosition() + wxPoint(8, 6));
    // Lets the pointer's move be handled before the click follows.
    PumpFor(50);
    simulator.MouseClick();
    EXPECT_TRUE(PumpUntil([&] { return !m_speeds.empty(); }, 3000));
    // Exactly one call: putting the slider back to 100 must not report the speed a second time.
    EXPECT_EQ(m_speeds, std::vector<double>{100.0});
    EXPECT_EQ(m_bar->SpeedSlider()->GetValue(), 100);
    EXPECT_EQ(SpeedLabel(), "速度");
    EXPECT_EQ(m_bar->SpeedValue()->GetLabel().utf8_string(), "1.0×");

    // Clicking "速度" does the same, with nothing to see.
    m_bar->ResetSpeed();
    // The callback runs even though the speed was already 100.
    EXPECT_EQ(m_speeds, (std::vector<double>{100.0, 100.0}));
    EXPECT_EQ(SpeedLabel(), "速度");
}

TEST_F(StatusBarTest, EveryVolumeMoveReachesTheCallbackDownToSilence)
{
    GtkRange* volume = RangeOf(m_bar->VolumeSlider());
    ASSERT_NE(volume, nullptr);
    gtk_range_set_value(volume, 30);
    g_signal_emit_by_name(volume, "move-slider", GTK_SCROLL_STEP_FORWARD);
    gtk_range_set_value(volume, 0);
    // One call for each move and no snapping: 30 is set, a step adds 1, then 0 is set.
    EXPECT_EQ(m_volumes, (std::vector<int>{30, 31, 0}));
    EXPECT_TRUE(m_speeds.empty());
}

TEST_F(FrameFixture, TheStatusBarShowsWhetherALessonPlaysAndWhichPass)
{
    StartProgram();
    const std::string folder =
        MakeLessonFolder(MakeTempDir("vocarell-status"), "Course", {"Lesson"}, true);
    m_frame->Library().AddLessonFolder(folder, "", "");
    wxStatusBar* bar = m_frame->GetStatusBar();
    const auto shown = [bar] { return bar->GetStatusText(CStatusBarEX::kPlaybackField); };
    EXPECT_EQ(shown(), "");

    // Three passes of the first sentence, each two seconds long, with no pause between.
    Open("Lesson");
    EXPECT_EQ(shown().utf8_string(), "正在播放  第 1/3 遍");
    EXPECT_TRUE(PumpUntil([&] { return shown().utf8_string() == "正在播放  第 2/3 遍"; }))
        << shown();
    // The text is read straight after each toggle without pumping events, so it has to change
    // within the call. The pass number must survive the pause.
    m_frame->View()->Engine().TogglePause();
    EXPECT_EQ(shown().utf8_string(), "已暂停  第 2/3 遍");
    m_frame->View()->Engine().TogglePause();
    EXPECT_EQ(shown().utf8_string(), "正在播放  第 2/3 遍");
    // The message pane keeps its own text.
    EXPECT_EQ(bar->GetStatusText(CStatusBarEX::kMessageField).utf8_string(), "就绪");
}
