#include "COutputList.h"

#include <gtk/gtk.h>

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
    GtkTextIter top;
    gtk_text_view_get_iter_at_location(view, &top, 0, visible.y);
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
    GtkTextView* view = TextView();
    if (!view)
        return;
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    GtkTextIter iter;
    gtk_text_buffer_get_start_iter(buffer, &iter);
    for (int i = 0; i < line; ++i)
        if (!gtk_text_view_forward_display_line(view, &iter))
            break;
    // A mark scrolls once the view has measured its lines; an iterator would use
    // whatever heights are known now.
    GtkTextMark* mark = gtk_text_buffer_get_mark(buffer, "vocarell-top");
    if (mark)
        gtk_text_buffer_move_mark(buffer, mark, &iter);
    else
        mark = gtk_text_buffer_create_mark(buffer, "vocarell-top", &iter, TRUE);
    gtk_text_view_scroll_to_mark(view, mark, 0.0, TRUE, 0.0, 0.0);
}

void COutputList::ScrollDisplayLines(int count)
{
    ScrollToDisplayLine(std::max(0, FirstVisibleDisplayLine() + count));
}

void COutputList::SetBold(long from, long to, bool bold)
{
    if (from >= to)
        return;
    wxTextAttr attr;
    attr.SetFontWeight(bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    SetStyle(from, to, attr);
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
    SetFont(font);
    Refresh();
    Update();
}
