#pragma once

#include "IKeyboardActions.h"

#include <cstdint>

class wxKeyEvent;
class wxTopLevelWindow;
class wxWebView;

/// Catches the program's keys before any window sees them, whichever window has the
/// focus: the arrow keys step through sentences, PageUp and PageDown through lessons, and
/// the clipboard keys go to the focused notes editor. In a text field of the lesson page
/// (an end-adjust field) the arrows and the editing keys work on the field instead.
///
/// The wx controls raise the frame's char-hook event; the web view takes its keys itself,
/// so its native key signal is watched as well. A key seen by both paths acts once.
class CKeyboardRouter
{
public:
    CKeyboardRouter(wxTopLevelWindow& frame, IKeyboardActions& actions);
    ~CKeyboardRouter();

    CKeyboardRouter(const CKeyboardRouter&) = delete;
    CKeyboardRouter& operator=(const CKeyboardRouter&) = delete;

    /// Watches the keys of a web view inside the frame.
    void WatchWebView(wxWebView& view);

    /// Acts on one key press; returns whether the key was taken. `keyCode` is a wx key
    /// code (WXK_LEFT, 'C', ...).
    bool HandleKey(int keyCode, bool control, wxWindow* focus);

    /// Entry from the native signal of the web view (public for the C callback).
    bool OnNativeKey(int keyCode, bool control, std::uint32_t time);

private:
    void OnCharHook(wxKeyEvent& event);
    bool HandleOnce(int keyCode, bool control, wxWindow* focus, std::uint32_t time);

    wxTopLevelWindow& m_frame;
    IKeyboardActions& m_actions;
    wxWebView* m_webView = nullptr;
    unsigned long m_signal = 0;
    std::uint32_t m_lastTime = 0;
    int m_lastKey = 0;
    /// Whether the last press was taken, so that its second arrival is treated alike.
    bool m_lastTaken = false;
};
