/*
 * Turns key presses into lesson actions from two sources: the frame's char hook and the web view's
 * native GTK signal. Both arrive in HandleOnce, which recognises a press it has already seen,
 * leaves editing keys to a text field of the page, and otherwise lets HandleKey choose the action.
 * The answer travels back to the source: a taken key stops there, and any other goes on to the
 * focused window.
 */
#include "CKeyboardRouter.h"

#include <gtk/gtk.h>
#include <wx/event.h>
#include <wx/toplevel.h>
#include <wx/webview.h>
#include <wx/window.h>

namespace
{
/// The wx key code of a native key, for the keys the router cares about; 0 for others.
int WxKeyCodeOf(guint keyval)
{
    // The keypad's navigation keys have their own GDK codes and are folded into the same wx codes
    // as the main ones.
    switch (keyval)
    {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        return WXK_LEFT;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        return WXK_RIGHT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return WXK_UP;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return WXK_DOWN;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return WXK_PAGEUP;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return WXK_PAGEDOWN;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
        return WXK_INSERT;
    case GDK_KEY_F6:
        return WXK_F6;
    case GDK_KEY_F7:
        return WXK_F7;
    case GDK_KEY_F8:
        return WXK_F8;
    case GDK_KEY_F9:
        return WXK_F9;
    case GDK_KEY_F10:
        return WXK_F10;
    case GDK_KEY_F11:
        return WXK_F11;
    default:
        break;
    }
    // Letters are compared in upper case, so "c" and "C" both give 67, the value wx uses. Digits
    // fall outside A to Z and give 0, as do letters of other scripts, such as a Cyrillic one.
    const guint32 c = gdk_keyval_to_unicode(gdk_keyval_to_upper(keyval));
    return (c >= 'A' && c <= 'Z') ? static_cast<int>(c) : 0;
}

gboolean OnWebViewKeyPress(GtkWidget*, GdkEventKey* event, gpointer router)
{
    const int code = WxKeyCodeOf(event->keyval);
    // FALSE lets the signal go on to WebKit, so keys the router has no use for reach the page
    // untouched.
    if (code == 0)
        return FALSE;
    const bool control = (event->state & GDK_CONTROL_MASK) != 0;
    return static_cast<CKeyboardRouter*>(router)->OnNativeKey(code, control, event->time) ? TRUE
                                                                                          : FALSE;
}
} // namespace

CKeyboardRouter::CKeyboardRouter(wxTopLevelWindow& frame, IKeyboardActions& actions)
    : m_frame(frame), m_actions(actions)
{
    m_frame.Bind(wxEVT_CHAR_HOOK, &CKeyboardRouter::OnCharHook, this);
}

CKeyboardRouter::~CKeyboardRouter()
{
    // The frame may outlive the router, and its handler must not call into a deleted object.
    m_frame.Unbind(wxEVT_CHAR_HOOK, &CKeyboardRouter::OnCharHook, this);
    // The view must still exist at this point, since its native widget is needed to disconnect.
    if (m_webView && m_signal)
        g_signal_handler_disconnect(m_webView->GetNativeBackend(), m_signal);
}

void CKeyboardRouter::WatchWebView(wxWebView& view)
{
    // One view and one signal id are kept, and the destructor disconnects just these, so this is
    // meant to be called once.
    m_webView = &view;
    // Connected before WebKit's own handler runs, so the page never sees these keys.
    m_signal = g_signal_connect(view.GetNativeBackend(), "key-press-event",
                                G_CALLBACK(OnWebViewKeyPress), this);
}

namespace
{
/// The keys that edit a text field: the arrows move its caret or step its number, and
/// Ctrl with A, C, X, V, Z or Insert selects, copies, pastes and undoes in it.
bool IsFieldKey(int keyCode, bool control)
{
    switch (keyCode)
    {
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN:
        return true;
    case 'A':
    case 'C':
    case 'X':
    case 'V':
    case 'Z':
    case WXK_INSERT:
        // Without Ctrl these letters are plain typing, which HandleKey does not take anyway.
        return control;
    default:
        return false;
    }
}
} // namespace

// A press is known by its time and key code together. For example, → at time 5000 from the signal
// acts, and the same pair from the char hook only gets the stored answer; a later press has a new
// time and acts again. Time 0 means no time is known, so such presses are never matched. The page
// is asked about its field last, just for editing keys with the focus in the web view.
bool CKeyboardRouter::HandleOnce(int keyCode, bool control, wxWindow* focus, std::uint32_t time)
{
    // The same press may reach both the frame's char hook and the web view's signal.
    if (time != 0 && time == m_lastTime && keyCode == m_lastKey)
        return m_lastTaken;
    // In a text field of the page these keys work on the field.
    const bool inField =
        focus == m_webView && IsFieldKey(keyCode, control) && m_actions.EditingPageField();
    const bool taken = !inField && HandleKey(keyCode, control, focus);
    m_lastTime = time;
    m_lastKey = keyCode;
    m_lastTaken = taken;
    return taken;
}

bool CKeyboardRouter::OnNativeKey(int keyCode, bool control, std::uint32_t time)
{
    // The signal comes from the watched view, so that view is the focus.
    return HandleOnce(keyCode, control, m_webView, time);
}

void CKeyboardRouter::OnCharHook(wxKeyEvent& event)
{
    if (!HandleOnce(event.GetKeyCode(), event.ControlDown(), wxWindow::FindFocus(),
                    static_cast<std::uint32_t>(event.GetTimestamp())))
        event.Skip();
}

bool CKeyboardRouter::HandleKey(int keyCode, bool control, wxWindow* focus)
{
    if (control)
    {
        switch (keyCode)
        {
        case 'A':
        case 'Z':
            // Taken without any action, so the focused control does not get them either.
            return true;
        case 'C':
            if (!m_actions.ClipboardInNotesEditor(focus, IKeyboardActions::Clipboard::Copy))
                m_actions.CopyPageSelection();
            // Taken whichever of the two did the copying; the page's selection is the fallback
            // when no notes editor has the focus.
            return true;
        case 'X':
            m_actions.ClipboardInNotesEditor(focus, IKeyboardActions::Clipboard::Cut);
            return true;
        case 'V':
            m_actions.ClipboardInNotesEditor(focus, IKeyboardActions::Clipboard::Paste);
            return true;
        case 'P':
            m_actions.PrintPage();
            return true;
        case WXK_INSERT:
            m_actions.CopyPageSelection();
            return true;
        default:
            // Other keys held with Ctrl go on to the second switch, so Ctrl+→ acts like → alone.
            break;
        }
    }
    switch (keyCode)
    {
    case WXK_PAGEUP:
        m_actions.PreviousLesson();
        return true;
    case WXK_PAGEDOWN:
        m_actions.NextLesson();
        return true;
    case WXK_LEFT:
        m_actions.ReplaySentence();
        return true;
    case WXK_UP:
        m_actions.PreviousSentence();
        return true;
    case WXK_RIGHT:
        m_actions.TogglePause();
        return true;
    case WXK_DOWN:
        m_actions.NextSentence();
        return true;
    case WXK_F8:
        m_actions.ToggleDictation();
        return true;
    case WXK_F9:
        m_actions.RecordTake();
        return true;
    case WXK_F6:
        m_actions.PlayTake();
        return true;
    case WXK_F7:
        m_actions.OriginalAndTake();
        return true;
    case WXK_ESCAPE:
        // Escape is taken only when there was work to stop; otherwise it goes on to the focused
        // window.
        return m_actions.CancelWork();
    case WXK_F10:
        m_actions.AddCard();
        return true;
    case WXK_F11:
        m_actions.LookUpDictionary();
        return true;
    default:
        return false;
    }
}
