#include "CStatusBarEX.h"

#include "CClickToReadEngine.h"
#include "CSettingsModel.h"
#include "PlaybackStatus.h"
#include "SpeedRate.h"

#include <wx/generic/stattextg.h>
#include <wx/settings.h>
#include <wx/slider.h>

#include <algorithm>

namespace
{
const wxColour kLabelColour(100, 100, 100);
const char* const kStandardSpeed = "速度";
const char* const kResetSpeed = "复位";
constexpr int kControlHeight = 17;
constexpr int kControlTop = 3;
/// The widest texts the playback pane and the rate beside the speed slider show.
const char* const kWidestPlayback = "正在播放  第 99/99 遍";
const char* const kWidestRate = "0.975×";
/// Room between the rate and the bar's right end.
constexpr int kRightMargin = 10;
constexpr int kGap = 4;
} // namespace

// No size grip: the rate beside the speed slider reaches into the corner where it would
// be drawn.
CStatusBarEX::CStatusBarEX(wxWindow* parent)
    : wxStatusBar(parent, wxID_ANY,
                  wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END | wxFULL_REPAINT_ON_RESIZE)
{
    const long sliderStyle = wxSL_HORIZONTAL;
    m_volume =
        new wxSlider(this, wxID_ANY, 0, 0, 100, wxDefaultPosition, wxDefaultSize, sliderStyle);
    m_volume->SetPageSize(20);
    m_speed = new wxSlider(this, wxID_ANY, kStandardSpeedPosition, 0, 200, wxDefaultPosition,
                           wxDefaultSize, sliderStyle);
    m_speed->SetPageSize(20);

    // Generic labels are real windows, so the speed label can be clicked.
    m_volumeLabel = new wxGenericStaticText(this, wxID_ANY, "音量");
    m_speedLabel = new wxGenericStaticText(this, wxID_ANY, kStandardSpeed);
    m_speedValue = new wxGenericStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize,
                                           wxALIGN_LEFT | wxST_NO_AUTORESIZE);
    for (wxGenericStaticText* label : {m_volumeLabel, m_speedLabel, m_speedValue})
        label->SetForegroundColour(kLabelColour);
    m_speedLabel->SetCursor(wxCursor(wxCURSOR_HAND));
    m_speedLabel->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { ResetSpeed(); });
    ShowSpeed(kStandardSpeedPosition);

    // Dragging, keys and page clicks all report a change of value.
    m_volume->Bind(wxEVT_SLIDER, &CStatusBarEX::OnSlider, this);
    m_speed->Bind(wxEVT_SLIDER, &CStatusBarEX::OnSlider, this);
    Bind(wxEVT_SIZE, &CStatusBarEX::OnSize, this);

    // The message pane takes what the other two leave; those are as wide as their texts
    // and the controls need.
    const int playbackWidth = GetTextExtent(wxString::FromUTF8(kWidestPlayback)).GetWidth() + 16;
    const int rateWidth = GetTextExtent(wxString::FromUTF8(kWidestRate)).GetWidth() + 2;
    m_speedValue->SetSize(rateWidth, -1);
    // The controls pane reaches a little beyond the volume label, past the pane's border.
    const int widths[] = {-1, playbackWidth, 300 + kGap + rateWidth + kRightMargin + 6};
    SetFieldsCount(3, widths);

    // The bar is tall enough for the sliders as the desktop theme draws them.
    SetMinHeight(std::max(kControlHeight, m_speed->GetBestSize().GetHeight()) + 2 * kControlTop);
}

void CStatusBarEX::OnSize(wxSizeEvent& event)
{
    const int rateWidth = m_speedValue->GetSize().GetWidth();
    // The four controls keep their places to each other; the rate stands at the right end.
    const int width = GetSize().GetWidth() - rateWidth - kGap;
    // Controls are 17 pixels high at the top of the bar, or as high as the theme needs to
    // draw a slider, centred in the bar.
    const int height = std::max(kControlHeight, m_speed->GetBestSize().GetHeight());
    const int y = std::max(kControlTop, (GetSize().GetHeight() - height) / 2);
    // The labels' text lines up with the middle of the sliders.
    const int labelHeight = std::min(height, m_speedLabel->GetBestSize().GetHeight());
    const int labelY = y + (height - labelHeight) / 2;
    m_volumeLabel->SetSize(width - 300, labelY, 30, labelHeight);
    m_volume->SetSize(width - 270, y, 110, height);
    m_speedLabel->SetSize(width - 150, labelY, 30, labelHeight);
    m_speed->SetSize(width - 120, y, 110, height);
    m_speedValue->SetSize(width - kRightMargin + kGap, labelY, rateWidth, labelHeight);
    event.Skip();
}

void CStatusBarEX::OnSlider(wxCommandEvent& event)
{
    if (event.GetEventObject() == m_speed)
    {
        int position = m_speed->GetValue();
        const int snapped = SnapSpeedPosition(position);
        if (snapped != position)
        {
            position = snapped;
            m_speed->SetValue(position);
        }
        if (speedCallback)
            speedCallback(position);
        ShowSpeed(position);
        m_speed->SetToolTip("100%为标准速度");
    }
    else if (event.GetEventObject() == m_volume)
    {
        if (volumeCallback)
            volumeCallback(m_volume->GetValue());
    }
    event.Skip();
}

void CStatusBarEX::ResetSpeed()
{
    m_speed->SetValue(kStandardSpeedPosition);
    ShowSpeed(kStandardSpeedPosition);
    if (speedCallback)
        speedCallback(static_cast<double>(kStandardSpeedPosition));
}

void CStatusBarEX::ShowSpeed(int position)
{
    ShowRate(RateForSpeedPosition(position));
}

void CStatusBarEX::ShowRate(double rate)
{
    const int position = SpeedPositionForRate(rate);
    if (m_speed->GetValue() != position)
        m_speed->SetValue(position);
    // The playback status comes with every pass; the label is redrawn only for a new rate.
    if (rate == m_shownRate)
        return;
    m_shownRate = rate;
    const bool standard = rate == 1.0;
    m_speedLabel->SetLabel(standard ? kStandardSpeed : kResetSpeed);
    // Away from the standard speed the label is a link that brings it back.
    wxFont font = GetFont();
    font.SetUnderlined(!standard);
    m_speedLabel->SetFont(font);
    m_speedLabel->SetForegroundColour(
        standard ? kLabelColour : wxSystemSettings::GetColour(wxSYS_COLOUR_HOTLIGHT));
    m_speedLabel->Refresh();
    m_speedValue->SetLabel(wxString::FromUTF8(SpeedRateText(rate)));
}

void CStatusBarEX::FollowSettings(CSettingsModel& settings)
{
    settings.Follow(
        [this](const CUserSettings& values, SettingSet changed)
        {
            if (!changed.Has(Setting::Volume))
                return;
            m_volume->SetValue(std::clamp(values.volume, m_volume->GetMin(), m_volume->GetMax()));
            m_volume->Refresh();
        });
}

void CStatusBarEX::FollowPlayback(CClickToReadEngine& engine)
{
    engine.FollowStatus(
        [this](const PlaybackStatus& status)
        {
            SetStatusText(wxString::FromUTF8(PlaybackStatusText(status)), kPlaybackField);
            ShowRate(status.rate);
        });
}
