#pragma once

#include "CommandIds.h"

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <string>

struct LookUpPage;
class wxWebView;
class wxWebViewEvent;

/// What a look-up shows and who hears from its page.
struct LookUpDialogContext
{
    /// The address to open, with the dialog shown maximized or kept hidden.
    std::string url;
    bool hidden = false;
    /// See CDHmlDialogEX::onPageLoaded and CDHmlDialogEX::onTranslation.
    std::function<void(const std::string& url)> onPageLoaded;
    std::function<void(const std::string& translation)> onTranslation;
};

/// The look-up dialog: a browser of its own in which the online services are opened, the
/// text written into a service page and the page's button clicked. It is created once,
/// shown maximized for a look-up and kept hidden while it translates a whole lesson;
/// closing it blanks the page and hides it.
///
/// Its web view shares nothing with the lesson page's: no host object, no messages to the
/// program, no way to the program's own pages. The text goes into a service page as data,
/// never as code.
class CDHmlDialogEX : public wxDialog
{
public:
    enum
    {
        ID_BROWSER = 102,
        /// The wait between clicking the translate button and reading the translation.
        TRANSLATION_WAIT_MS = 1000,
    };

    /// `owner` is the main window: the dialog goes with it and has a taskbar entry of its
    /// own.
    explicit CDHmlDialogEX(wxWindow* owner);
    ~CDHmlDialogEX() override;

    /// Opens `url`, with the dialog shown maximized over the screen, or kept hidden.
    void ShowOn(const std::string& url, bool hidden);

    /// Writes `text` into the element `page.inputId` of the loaded page and clicks the
    /// element `page.buttonId`; missing elements are skipped. With `readTranslation`, once
    /// the button was clicked, the translation is read a second later and handed to
    /// onTranslation, and the page is blanked.
    void FillIn(const LookUpPage& page, const std::string& text, bool readTranslation);

    /// A page has loaded completely at this address (a page that failed to load is not
    /// reported).
    std::function<void(const std::string& url)> onPageLoaded;
    /// The translation read from the page.
    std::function<void(const std::string& translation)> onTranslation;

    wxWebView* WebView() const { return m_browser; }
    /// Whether a translation is being waited for.
    bool ReadingTranslation() const { return m_translationTimer.IsRunning(); }

private:
    void OnClose(wxCloseEvent& event);
    void OnLoaded(wxWebViewEvent& event);
    void ReadTranslation();

    wxWebView* m_browser = nullptr;
    wxTimer m_translationTimer;
    /// The address whose loading failed since the last look-up: WebKit shows its error
    /// page there, which is no service page.
    std::string m_failedUrl;
    unsigned long m_dialogHandler = 0;
};

/// Opens the context's address in the program's one look-up dialog, creating it over
/// `parent` the first time.
CDHmlDialogEX& ShowLookUpDialog(wxWindow* parent, const LookUpDialogContext& context);
/// The look-up dialog, once it has been shown; none after it was destroyed.
CDHmlDialogEX* LookUpDialogInstance();
