#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>

class wxWebView;
class wxWebViewEvent;

/// "学习记录": the progress charts in a page of their own (minutes practised a day, the
/// sentences practised in each lesson, the dictation scores over time), drawn by the
/// system's Chart.js; without it, the page says which package to install. Closing it hides
/// it.
class CPracticeChartDialog : public wxDialog
{
public:
    explicit CPracticeChartDialog(wxWindow* parent);
    ~CPracticeChartDialog() override;

    /// Shows the dialog with the charts of `data` (see PracticeChartData); they are drawn
    /// once the page has loaded.
    void ShowData(const std::string& data);

    wxWebView* WebView() const { return m_browser; }
    /// Whether the charts of the last data were drawn: false before the page answered, and
    /// when Chart.js is missing.
    bool Drawn() const { return m_drawn; }
    /// Told once the page has answered for the last data.
    std::function<void()> onAnswered;

private:
    void Draw();
    void OnLoaded(wxWebViewEvent& event);

    wxWebView* m_browser = nullptr;
    std::string m_data;
    bool m_loaded = false;
    bool m_drawn = false;
    unsigned long m_dialogHandler = 0;
};

/// Shows the program's one progress dialog with `data`, creating it over `parent` the
/// first time; it goes with `parent`.
CPracticeChartDialog& ShowPracticeChartDialog(wxWindow* parent, const std::string& data);
/// The progress dialog, once it has been shown; none after it went with its parent.
CPracticeChartDialog* PracticeChartDialogInstance();
