#pragma once

#include <wx/statusbr.h>

#include <functional>

class CSettingsModel;
class wxGenericStaticText;
class wxSlider;
class wxCommandEvent;

/// The main window's status bar: the message pane, and at its right end a volume slider
/// and a speed slider, each with a small label. The speed label resets the speed when
/// clicked and reads "复位" whenever the speed is not the standard one.
class CStatusBarEX : public wxStatusBar
{
public:
    explicit CStatusBarEX(wxWindow* parent);

    /// Called with the volume slider's position whenever it moves.
    std::function<void(int)> volumeCallback;
    /// Called with the speed slider's position whenever it moves or is reset.
    std::function<void(double)> speedCallback;

    wxSlider* VolumeSlider() const { return m_volume; }
    wxSlider* SpeedSlider() const { return m_speed; }
    wxGenericStaticText* VolumeLabel() const { return m_volumeLabel; }
    wxGenericStaticText* SpeedLabel() const { return m_speedLabel; }

    /// The volume slider shows the learner's volume setting, as far as it goes.
    void FollowSettings(CSettingsModel& settings);

    /// Returns the speed to the standard one, as a click on the speed label does.
    void ResetSpeed();

private:
    void OnSize(wxSizeEvent& event);
    void OnSlider(wxCommandEvent& event);

    wxSlider* m_volume = nullptr;
    wxSlider* m_speed = nullptr;
    wxGenericStaticText* m_volumeLabel = nullptr;
    wxGenericStaticText* m_speedLabel = nullptr;
};
