#pragma once

#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>

/// One editor of the notes pane: editable rich text whose lines wrap. Besides the text
/// control's own operations it works in display lines, the lines as the editor shows them,
/// where a wrapped line of text counts as several.
class COutputList : public wxTextCtrl
{
public:
    COutputList(wxWindow* parent, wxWindowID id);

    /// Number of display lines (at least 1, an empty editor has one empty line).
    int DisplayLineCount() const;
    /// Character position of the first character of display line `line` (0-based), or -1
    /// when the editor has no such line.
    long DisplayLineStart(int line) const;
    /// The display line shown at the top of the editor.
    int FirstVisibleDisplayLine() const;
    /// Scrolls so that display line `line` is the top one, as far as the text allows. The
    /// scroll happens once the editor has measured its lines, which may be after this
    /// call returns.
    void ScrollToDisplayLine(int line);
    /// Scrolls by `count` display lines (negative: up).
    void ScrollDisplayLines(int count);

    /// Sets bold or normal weight on the characters [from, to).
    void SetBold(long from, long to, bool bold);
    /// Whether the character at `position` is shown bold.
    bool IsBoldAt(long position) const;

    /// Gives the whole text `font`, typed and shown before as well as after; bold ranges
    /// stay bold.
    void UseFont(const wxFont& font);
    /// Gives the editor the background colour `colour`, behind all of its text.
    void UseBackground(const wxColour& colour);

    /// Called, after the event that caused it, whenever the width at which the editor wraps
    /// its text changes: the display lines are then those of the new width.
    std::function<void()> onWrapWidthChanged;

private:
    struct _GtkTextView* TextView() const;
    struct _GtkAdjustment* VerticalAdjustment() const;
    void QueueScrollToLine(int line);
    /// The tag that makes text bold, and nothing else.
    struct _GtkTextTag* BoldTag() const;
    /// Takes off the fonts and colours the text control gave parts of the text as they were
    /// typed, so the whole text is shown in the editor's own; typing adds none from now on.
    void ForgetTextStyles();
    bool ScrolledAsFarAsPossible() const;
    void OnScrollCheck(wxTimerEvent& event);
    static void OnTextViewAllocated(struct _GtkWidget* widget, struct _cairo_rectangle_int* area,
                                    void* self);

    /// The line a scroll should bring to the top, -1 when none is pending. The text view
    /// can drop a scroll asked for while it is still measuring new text, so the scroll is
    /// checked and asked again for a short while.
    int m_pendingTopLine = -1;
    int m_scrollTries = 0;
    wxTimer m_scrollCheck;
    int m_wrapWidth = 0;
};
