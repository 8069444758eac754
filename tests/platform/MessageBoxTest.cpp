/*
 * Opens real GTK message boxes and checks their button labels and the answer each press returns.
 * Show blocks until the box is answered, so a GLib timer set beforehand fires while it waits,
 * finds the box, records its labels and presses a button. The test and the timer callback share
 * one BoxWatch per box.
 */
#include "CMessageBox.h"
#include "WxTest.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <map>
#include <string>

namespace
{
/// What a real box showed: the label of each of its buttons by response.
struct BoxWatch
{
    std::map<int, std::string> labels;
    int press = GTK_RESPONSE_NONE;
    bool answered = false;
};

/// Reads the buttons of the message box on screen and presses one.
gboolean AnswerShownBox(gpointer data)
{
    auto* watch = static_cast<BoxWatch*>(data);
    GList* windows = gtk_window_list_toplevels();
    GtkDialog* box = nullptr;
    for (GList* item = windows; item; item = item->next)
        if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            box = GTK_DIALOG(item->data);
    g_list_free(windows);
    // The box may not be on screen at the first tick; continuing tries again 50 ms later.
    if (!box)
        return G_SOURCE_CONTINUE;
    for (int response : {GTK_RESPONSE_OK, GTK_RESPONSE_CANCEL, GTK_RESPONSE_YES, GTK_RESPONSE_NO})
    {
        // A response the box has no button for gives null and stays out of the map, so comparing
        // maps also catches a surplus button.
        GtkWidget* button = gtk_dialog_get_widget_for_response(box, response);
        if (button && GTK_IS_BUTTON(button))
            watch->labels[response] = gtk_button_get_label(GTK_BUTTON(button));
    }
    gtk_dialog_response(box, watch->press);
    watch->answered = true;
    return G_SOURCE_REMOVE;
}
} // namespace

TEST(MessageBox, NamesItsButtonsInChinese)
{
    // With an empty presenter the boxes are really shown; the last line goes back to capturing
    // them.
    CMessageBox::SetPresenter({});
    struct Case
    {
        long style;
        std::map<int, std::string> labels;
        int press;
        int answer;
    };
    const Case cases[] = {
        {wxOK | wxICON_INFORMATION, {{GTK_RESPONSE_OK, "确定"}}, GTK_RESPONSE_OK, wxOK},
        {wxYES_NO | wxICON_QUESTION,
         {{GTK_RESPONSE_YES, "是"}, {GTK_RESPONSE_NO, "否"}},
         GTK_RESPONSE_NO,
         wxNO},
        {wxOK | wxCANCEL,
         {{GTK_RESPONSE_OK, "确定"}, {GTK_RESPONSE_CANCEL, "取消"}},
         GTK_RESPONSE_CANCEL,
         wxCANCEL},
    };
    for (const Case& c : cases)
    {
        BoxWatch watch;
        watch.press = c.press;
        const guint source = g_timeout_add(50, AnswerShownBox, &watch);
        const int answer = CMessageBox::Show("目录将被移除，是否继续?", "提示", c.style);
        // An answered watch means the callback has already removed its source. Otherwise the
        // source must go now, as it points to a local about to end.
        if (!watch.answered)
            g_source_remove(source);
        EXPECT_EQ(watch.labels, c.labels) << c.style;
        EXPECT_EQ(answer, c.answer) << c.style;
    }
    CaptureMessages();
}
