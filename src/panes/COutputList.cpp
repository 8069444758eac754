#include "COutputList.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kScrollCheckMs = 40;
constexpr int kScrollTries = 25;
} // namespace

COutputList::COutputList(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxTE_RICH2 | wxTE_WORDWRAP | wxVSCROLL | wxBORDER_SUNKEN)
{
    // A click into the editor gives it the focus, so the pane's commands act on it.
    Bind(wxEVT_LEFT_DOWN,
         [this](wxMouseEvent& event)
         {
             SetFocus();
             event.Skip();
         });
    m_scrollCheck.SetOwner(this);
    Bind(wxEVT_TIMER, &COutputList::OnScrollCheck, this);
    if (GtkTextView* view = TextView())
        g_signal_connect_after(view, "size-allocate", G_CALLBACK(OnTextViewAllocated), this);
}

void COutputList::OnTextViewAllocated(GtkWidget*, GdkRectangle* area, void* self)
{
    auto* list = static_cast<COutputList*>(self);
    if (area->width == list->m_wrapWidth)
        return;
    list->m_wrapWidth = area->width;
    // The text view has taken its new width; the caller works on its lines once the
    // allocation is over.
    if (list->onWrapWidthChanged)
        list->CallAfter(
            [list]
            {
                if (list->onWrapWidthChanged)
                    list->onWrapWidthChanged();
            });
}

GtkTextView* COutputList::TextView() const
{
    // A multi-line text control on GTK is a text view inside a scrolled window.
    GtkWidget* scrolled = GetHandle();
    if (!scrolled || !GTK_IS_BIN(scrolled))
        return nullptr;
    GtkWidget* child = gtk_bin_get_child(GTK_BIN(scrolled));
    return child && GTK_IS_TEXT_VIEW(child) ? GTK_TEXT_VIEW(child) : nullptr;
}

int COutputList::DisplayLineCount() const
{
    GtkTextView* view = TextView();
    if (!view)
        return 1;
    GtkTextIter iter;
    gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(view), &iter);
    int count = 1;
    while (gtk_text_view_forward_display_line(view, &iter))
        ++count;
    return count;
}

long COutputList::DisplayLineStart(int line) const
{
    GtkTextView* view = TextView();
    if (!view || line < 0)
        return -1;
    GtkTextIter iter;
    gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(view), &iter);
    for (int i = 0; i < line; ++i)
    {
        // Moving onto the end of the text means there is no further line.
        if (!gtk_text_view_forward_display_line(view, &iter))
            return -1;
    }
    return gtk_text_iter_get_offset(&iter);
}

int COutputList::FirstVisibleDisplayLine() const
{
    GtkTextView* view = TextView();
    if (!view)
        return 0;
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    // The view may stand a fraction of a pixel above a line while it scrolls smoothly.
    int y = visible.y;
    if (GtkAdjustment* adjustment = VerticalAdjustment())
    {
        const double value = gtk_adjustment_get_value(adjustment);
        y = visible.y + static_cast<int>(std::lround(value - std::floor(value)));
    }
    GtkTextIter top;
    gtk_text_view_get_iter_at_location(view, &top, 0, y);
    const int topOffset = gtk_text_iter_get_offset(&top);

    GtkTextIter iter;
    gtk_text_buffer_get_start_iter(gtk_text_view_get_buffer(view), &iter);
    int line = 0;
    while (gtk_text_view_forward_display_line(view, &iter) &&
           gtk_text_iter_get_offset(&iter) <= topOffset)
        ++line;
    return line;
}

void COutputList::ScrollToDisplayLine(int line)
{
    m_pendingTopLine = std::max(0, line);
    m_scrollTries = 0;
    QueueScrollToLine(m_pendingTopLine);
    m_scrollCheck.StartOnce(kScrollCheckMs);
}

GtkAdjustment* COutputList::VerticalAdjustment() const
{
    GtkWidget* scrolled = GetHandle();
    if (!scrolled || !GTK_IS_SCROLLED_WINDOW(scrolled))
        return nullptr;
    return gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(scrolled));
}

bool COutputList::ScrolledAsFarAsPossible() const
{
    GtkAdjustment* adjustment = VerticalAdjustment();
    if (!adjustment)
        return true;
    const double value = gtk_adjustment_get_value(adjustment);
    return value + gtk_adjustment_get_page_size(adjustment) >=
           gtk_adjustment_get_upper(adjustment) - 0.5;
}

void COutputList::OnScrollCheck(wxTimerEvent&)
{
    if (m_pendingTopLine < 0)
        return;
    const int top = FirstVisibleDisplayLine();
    const bool done =
        top == m_pendingTopLine || (top < m_pendingTopLine && ScrolledAsFarAsPossible());
    if (done || ++m_scrollTries >= kScrollTries)
    {
        m_pendingTopLine = -1;
        return;
    }
    QueueScrollToLine(m_pendingTopLine);
    m_scrollCheck.StartOnce(kScrollCheckMs);
}

void COutputList::QueueScrollToLine(int line)
{
    GtkTextView* view = TextView();
    if (!view)
        return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter iter;
    gtk_text_buffer_get_start_iter(buffer, &iter);
    for (int i = 0; i < line; ++i)
        if (!gtk_text_view_forward_display_line(view, &iter))
            break;
    // The scroll is immediate, like a line scroll of the keyboard, rather than the text
    // view's animated one. Line heights the view has not measured yet are estimates; the
    // check that follows corrects the position once they are known.
    GtkAdjustment* adjustment = VerticalAdjustment();
    if (!adjustment)
        return;
    GdkRectangle location;
    gtk_text_view_get_iter_location(view, &iter, &location);
    GdkRectangle visible;
    gtk_text_view_get_visible_rect(view, &visible);
    const double shift = gtk_adjustment_get_value(adjustment) - visible.y;
    gtk_adjustment_set_value(adjustment, location.y + shift);
}

void COutputList::ScrollDisplayLines(int count)
{
    ScrollToDisplayLine(std::max(0, FirstVisibleDisplayLine() + count));
}

GtkTextTag* COutputList::BoldTag() const
{
    GtkTextView* view = TextView();
    if (!view)
        return nullptr;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextTagTable* table = gtk_text_buffer_get_tag_table(buffer);
    GtkTextTag* tag = gtk_text_tag_table_lookup(table, "vocarell-bold");
    if (!tag)
        tag = gtk_text_buffer_create_tag(buffer, "vocarell-bold", "weight", PANGO_WEIGHT_BOLD,
                                         nullptr);
    return tag;
}

void COutputList::SetBold(long from, long to, bool bold)
{
    // A weight of its own: the text control's styles would carry a whole font, whose size
    // and face would stay when the notes font changes.
    GtkTextView* view = TextView();
    if (from >= to || !view)
        return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_iter_at_offset(buffer, &start, static_cast<int>(from));
    gtk_text_buffer_get_iter_at_offset(buffer, &end, static_cast<int>(to));
    if (bold)
        gtk_text_buffer_apply_tag(buffer, BoldTag(), &start, &end);
    else
        gtk_text_buffer_remove_tag(buffer, BoldTag(), &start, &end);
}

bool COutputList::IsBoldAt(long position) const
{
    GtkTextView* view = TextView();
    if (!view)
        return false;
    GtkTextIter iter;
    gtk_text_buffer_get_iter_at_offset(gtk_text_view_get_buffer(view), &iter, position);
    // The weight of the tags on that character; the editor's own font is never bold.
    int weight = PANGO_WEIGHT_NORMAL;
    GSList* tags = gtk_text_iter_get_tags(&iter);
    for (GSList* tag = tags; tag; tag = tag->next)
    {
        gboolean weightSet = FALSE;
        int tagWeight = PANGO_WEIGHT_NORMAL;
        g_object_get(tag->data, "weight-set", &weightSet, "weight", &tagWeight, nullptr);
        if (weightSet)
            weight = tagWeight;
    }
    g_slist_free(tags);
    return weight >= PANGO_WEIGHT_BOLD;
}

void COutputList::UseFont(const wxFont& font)
{
    // The same font again (every lesson opening sets it) leaves the text as it is.
    if (SetFont(font))
        ForgetTextStyles();
    Refresh();
    Update();
}

void COutputList::UseBackground(const wxColour& colour)
{
    SetBackgroundColour(colour);
    ForgetTextStyles();
    Refresh();
}

void COutputList::ForgetTextStyles()
{
    // The text control gives typed text its default style, a font and colours of the
    // moment, which a later font or colour would not reach.
    SetDefaultStyle(wxTextAttr());
    GtkTextView* view = TextView();
    if (!view)
        return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    std::vector<GtkTextTag*> styles;
    gtk_text_tag_table_foreach(
        gtk_text_buffer_get_tag_table(buffer),
        [](GtkTextTag* tag, gpointer list)
        { static_cast<std::vector<GtkTextTag*>*>(list)->push_back(tag); },
        &styles);
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    GtkTextTag* bold = BoldTag();
    for (GtkTextTag* tag : styles)
        if (tag != bold)
            gtk_text_buffer_remove_tag(buffer, tag, &start, &end);
}
