#pragma once

#include <wx/statusbr.h>

#include <functional>

class CClickToReadEngine;
class CSettingsModel;
class wxGenericStaticText;
class wxSlider;
class wxCommandEvent;

/// The main window's status bar: the message pane, a pane saying whether the lesson plays
/// or is paused and which pass of a sentence it is at, and at its right end a volume slider
/// and a speed slider, each with a small label; the speed slider's rate stands beside it.
/// The speed label resets the speed when clicked and reads "复位", shown as a link,
/// whenever the speed is not the standard one.
class CStatusBarEX : public wxStatusBar
{
public:
    /// The panes of the bar, left to right.
    enum Field
    {
        kMessageField = 0,
        kPlaybackField = 1,
        kControlsField = 2,
    };

    explicit CStatusBarEX(wxWindow* parent);

    /// Called with the volume slider's position whenever it moves.
    std::function<void(int)> volumeCallback;
    /// Called with the speed slider's position whenever it moves or is reset.
    std::function<void(double)> speedCallback;

    wxSlider* VolumeSlider() const { return m_volume; }
    wxSlider* SpeedSlider() const { return m_speed; }
    wxGenericStaticText* VolumeLabel() const { return m_volumeLabel; }
    wxGenericStaticText* SpeedLabel() const { return m_speedLabel; }
    /// The rate the speed slider stands at, "1.0×" at the standard speed.
    wxGenericStaticText* SpeedValue() const { return m_speedValue; }

    /// The volume slider shows the learner's volume setting, as far as it goes.
    void FollowSettings(CSettingsModel& settings);
    /// The playback pane shows what `engine` is doing, and the speed slider and the rate
    /// beside it the speed it plays at, which a list of pass speeds may set.
    void FollowPlayback(CClickToReadEngine& engine);

    /// Returns the speed to the standard one, as a click on the speed label does.
    void ResetSpeed();

private:
    void OnSize(wxSizeEvent& event);
    void OnSlider(wxCommandEvent& event);
    /// The speed label and the rate beside the slider for speed slider position `position`.
    void ShowSpeed(int position);
    /// The slider, the speed label and the rate beside the slider for `rate`.
    void ShowRate(double rate);

    wxSlider* m_volume = nullptr;
    wxSlider* m_speed = nullptr;
    wxGenericStaticText* m_volumeLabel = nullptr;
    wxGenericStaticText* m_speedLabel = nullptr;
    wxGenericStaticText* m_speedValue = nullptr;
    /// The rate shown; none before the first.
    double m_shownRate = 0;
};
