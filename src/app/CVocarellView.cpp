/*
 * Hosts the lesson page and passes calls both ways between it and the program's parts. A call from
 * the page enters InvokeExternal, is looked up by name in a static table and reaches a handler,
 * which forwards it to the sentence table, the notes, the configuration, the engine or a callback
 * set by the host. The engine exists only after AttachNotes, so calls that need it or the notes
 * must come later. When the page's web process ends, OnPageLost sets a flag and reloads, and the
 * page's next OpenCreateXMLConfig then restores it instead of starting afresh.
 */
#include "CVocarellView.h"

#include "AppDir.h"
#include "CMessageBox.h"
#include "COutputWnd.h"
#include "CPageScheme.h"
#include "CSettingsModel.h"
#include "StartTrace.h"

#include <wx/clipbrd.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/webview.h>

CVocarellView::CVocarellView(wxWindow* parent, CSettingsModel& settings)
    : wxPanel(parent, wxID_ANY), m_settings(settings)
{
    CPageScheme::Register();
    // The panel is the parent, so wx destroys the web view with it; m_webView is a plain pointer
    // that is not deleted here.
    m_webView = wxWebView::New(this, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_webView, 1, wxEXPAND);
    SetSizer(sizer);

    // Each object is built on the one before: the page calls through the bridge, and the
    // configuration file works through the page. Keep this order, since the arguments dereference
    // the pointers just made.
    m_bridge = std::make_unique<CWebBridge>(m_webView, *this, ExternalMethods(), GetAppDir());
    m_page = std::make_unique<CLessonPage>(*m_bridge);
    m_config = std::make_unique<CConfigFile>(*m_page, m_settings, this);
    m_bridge->onPageLost = [this] { OnPageLost(); };
    m_webView->Bind(wxEVT_WEBVIEW_NAVIGATING, &CVocarellView::OnNavigating, this);
    m_webView->Bind(wxEVT_WEBVIEW_ERROR, &CVocarellView::OnLoadError, this);
    // Loading starts last, when the loss callback and both event handlers are in place, so the
    // first navigation is already checked and a failure already reported.
    m_bridge->LoadPage();
}

void CVocarellView::AttachNotes(COutputWnd& notes)
{
    m_notes = &notes;
    // Engine() and Player() dereference m_context without a test, so neither may be used before
    // this line has run.
    m_context = std::make_unique<CEngineContext>(m_sentences, *m_page, *m_bridge, notes, m_settings,
                                                 [this] { m_webView->SetFocus(); });
}

CVocarellView::~CVocarellView()
{
    // The engine goes before the page it drives.
    m_context.reset();
}

/// One method of window.external: name, number of arguments, handler. GetAppDir is
/// answered inside the page. A null handler belongs to a feature that is not built yet:
/// the call is accepted and does nothing.
struct MethodEntry
{
    // Must equal the name the page uses, letter for letter; InvokeExternal compares the whole
    // string.
    const char* name;
    // Must cover the highest index the handler reads: CreateRun reads args[0] to args[4], so its
    // arity is 5.
    int arity;
    void (CVocarellView::*handler)(const std::vector<std::string>&);
    /// Part of what the page reports of the configuration it loaded.
    bool configReport = false;
};

// The one list behind both ExternalMethods, which announces the calls to the bridge, and
// InvokeExternal, which carries them out. A new entry therefore serves both. The table is static,
// so the returned pointer stays valid after the call.
const MethodEntry* CVocarellView::MethodTable(std::size_t& count)
{
    static const MethodEntry table[] = {
        {"OpenCreateXMLConfig", 1, &CVocarellView::OpenCreateXMLConfig},
        {"SetPlayPosition", 2, &CVocarellView::SetPlayPosition},
        {"CreateRun", 5, &CVocarellView::CreateRun},
        {"InitialiseUserDataFromXML", 17, &CVocarellView::InitialiseUserDataFromXML, true},
        {"StopPlay", 1, &CVocarellView::StopPlay},
        {"AddFileNameToTreeView", 3, &CVocarellView::AddFileNameToTreeView, true},
        {"SetPreMp3", 1, &CVocarellView::SetPreMp3, true},
        {"InputMp3", 1, &CVocarellView::InputMp3, true},
        {"InitialiseTranslationFromXML", 1, &CVocarellView::InitialiseTranslationFromXML},
        {"InitialiseNewWordsFromXML", 1, &CVocarellView::InitialiseNewWordsFromXML},
        {"SetEndAdjust", 2, &CVocarellView::SetEndAdjust},
        {"InitialiseRunFromXML", 4, &CVocarellView::InitialiseRunFromXML},
        {"InitialiseStartAdjust", 2, &CVocarellView::InitialiseStartAdjust},
        {"ShowHelp", 0, &CVocarellView::ShowHelp, true},
        {"CreateNumberButton", 0, &CVocarellView::CreateNumberButton},
        {"ShowContextMenu", 0, &CVocarellView::ShowContextMenu},
        {"DictationTyped", 2, &CVocarellView::DictationTyped},
        {"CheckDictation", 2, &CVocarellView::CheckDictation},
        {"DictationLine", 1, &CVocarellView::DictationLine},
        {"LookUpWord", 2, &CVocarellView::LookUpWord},
        {"DictionaryNewWord", 1, &CVocarellView::DictionaryNewWord},
        {"DictionarySpeak", 1, &CVocarellView::DictionarySpeak},
    };
    count = sizeof(table) / sizeof(table[0]);
    return table;
}

std::vector<ExternalMethodSpec> CVocarellView::ExternalMethods()
{
    std::size_t count = 0;
    const MethodEntry* table = MethodTable(count);
    std::vector<ExternalMethodSpec> methods;
    for (std::size_t i = 0; i < count; ++i)
        methods.push_back({table[i].name, table[i].arity});
    return methods;
}

// Searches the table in order and stops at the first entry of that name. An unknown name or a
// wrong number of arguments is logged and dropped: SetPlayPosition with one argument instead of
// two never reaches its handler.
void CVocarellView::InvokeExternal(const std::string& method, const Args& args)
{
    std::size_t count = 0;
    const MethodEntry* table = MethodTable(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (method == table[i].name)
        {
            // The page checks the count too; a handler reads its arguments by position.
            if (args.size() != static_cast<std::size_t>(table[i].arity))
            {
                wxLogWarning("The page called %s with %zu arguments.", method, args.size());
                return;
            }
            // A page loaded anew reports the stored configuration; the program keeps the
            // settings and the library it has.
            if (table[i].configReport && m_ignoreConfigReport)
                return;
            if (table[i].handler)
                (this->*table[i].handler)(args);
            return;
        }
    }
    wxLogWarning("The page called an unknown method %s.", method);
}

std::string CVocarellView::CallScript(const std::string& argument1, const std::string& argument2,
                                      const std::string& functionName)
{
    return m_bridge->CallScript(argument1, argument2, functionName);
}

void CVocarellView::ApplySpeed(double rate)
{
    // The engine decides which pass the slider's speed is for.
    Engine().SetSliderRate(rate);
}

void CVocarellView::CopyPageSelection()
{
    const std::optional<std::string> text = m_page->ClipboardText();
    if (text && wxTheClipboard->Open())
    {
        // The clipboard takes ownership of the data object, so it must not be deleted here. An
        // empty selection still gets this far, because the test above asks whether there is a
        // text, not whether it has characters.
        wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(*text)));
        wxTheClipboard->Close();
    }
}

// Runs when a page asks for its configuration, at start and again after a reload. The bridge is
// told that the page is loaded before either branch calls into it through m_config.
void CVocarellView::OpenCreateXMLConfig(const Args&)
{
    MarkStartStep("page");
    m_bridge->SetPageLoaded();
    if (m_restoringPage)
        RestorePage();
    else
        m_config->Load();
}

void CVocarellView::OnPageLost()
{
    // The timers stop before the message box opens: the box runs an event loop of its own, in
    // which they could still fire and drive a page that is gone.
    Engine().StopTimers();
    // Must be set before ReloadPage, as it is what sends the new page's OpenCreateXMLConfig to
    // RestorePage.
    m_restoringPage = true;
    CMessageBox::Show("课文页面意外关闭了，现在重新载入。程序中的译文、注释和生词都还在。", "提示",
                      wxOK | wxICON_WARNING, this);
    m_bridge->ReloadPage();
}

void CVocarellView::RestorePage()
{
    // The new page holds the stored configuration again; the settings and the library
    // stay as the program has them, and are written from there at close.
    m_ignoreConfigReport = true;
    // The flag around this call drops only the reports that arrive while it runs; the table marks
    // them with configReport. Other page calls are carried out as usual.
    m_config->LoadAgain();
    m_ignoreConfigReport = false;
    m_restoringPage = false;
    const CUserSettings& values = m_settings.Values();
    // The page has just taken the stored values, which may be older than those in use, so the
    // colour and font size are set again from the settings in memory.
    m_page->SetBackgroundColor(values.bgColor);
    m_page->SetContentFontSize(values.contentFont);
    if (onPageRestored)
        onPageRestored();
}

void CVocarellView::InitialiseUserDataFromXML(const Args& args)
{
    // The arguments go on whole; their number was already checked against the table.
    m_config->TakeSettings(args);
}

void CVocarellView::CreateRun(const Args& args)
{
    m_sentences.CreateRun(args[0], args[1], args[2], args[3], args[4]);
}

void CVocarellView::InitialiseRunFromXML(const Args& args)
{
    m_sentences.InitialiseRunFromXML(args[0], args[1], args[2], args[3]);
}

void CVocarellView::InitialiseStartAdjust(const Args& args)
{
    m_sentences.InitialiseStartAdjustFromXML(args[0], args[1]);
}

void CVocarellView::SetEndAdjust(const Args& args)
{
    // An edit the table does not accept ends here, with no preview and without the host being told
    // of a change.
    if (!m_sentences.SetEndAdjust(args[0], args[1]))
        return;
    Engine().SetEndAdjustPreview();
    if (onSentenceEdited)
        onSentenceEdited();
}

void CVocarellView::CreateNumberButton(const Args&)
{
    m_page->CreateNumberButton(m_sentences);
}

void CVocarellView::SetPlayPosition(const Args& args)
{
    Engine().SetPlayPosition(args[0]);
}

void CVocarellView::StopPlay(const Args&)
{
    Engine().StopPlay();
}

void CVocarellView::InitialiseTranslationFromXML(const Args& args)
{
    // m_notes is null until AttachNotes, so that call must come before a page can send
    // translations or new words.
    m_notes->InitialiseTranslationFromXML(args[0]);
}

// Until this is called, the three library calls of the page are accepted and do nothing, as each
// handler tests its function first.
void CVocarellView::SetLibraryHandlers(std::function<void(const Args&)> addFolder,
                                       std::function<void()> reselect, std::function<void()> import)
{
    m_addFolder = std::move(addFolder);
    m_reselect = std::move(reselect);
    m_import = std::move(import);
}

void CVocarellView::AddFileNameToTreeView(const Args& args)
{
    if (m_addFolder)
        m_addFolder(args);
}

void CVocarellView::SetPreMp3(const Args&)
{
    // The page's argument is not used; the host's function finds the remembered lesson by itself.
    if (m_reselect)
        m_reselect();
}

void CVocarellView::InputMp3(const Args&)
{
    if (m_import)
        m_import();
}

void CVocarellView::ShowHelp(const Args&)
{
    // Marked as a configuration report in the table, so a page restored after a loss does not
    // bring the tip up again.
    if (onShowHelp)
        onShowHelp();
}

void CVocarellView::ShowContextMenu(const Args&)
{
    // The menu asks the page for its states when it opens, so it opens once the call that
    // brought the click is done.
    m_bridge->Post(
        [this]
        {
            // Tested when the posted function runs, not when it is queued, so the callback set at
            // that moment counts.
            if (onContextMenu)
                onContextMenu();
        });
}

void CVocarellView::DictationTyped(const Args& args)
{
    if (onDictationTyped)
        onDictationTyped(args[0], args[1]);
}

void CVocarellView::CheckDictation(const Args& args)
{
    if (onDictationCheck)
        onDictationCheck(args[0], args[1]);
}

void CVocarellView::DictationLine(const Args& args)
{
    if (onDictationLine)
        onDictationLine(args[0]);
}

void CVocarellView::InitialiseNewWordsFromXML(const Args& args)
{
    m_notes->InitialiseNewWordsFromXML(args[0]);
}

// Vetoes an address for which CPageScheme finds no file name, which keeps links and dropped
// addresses from taking the page's place.
void CVocarellView::OnNavigating(wxWebViewEvent& event)
{
    // The page is the program's own; nothing may replace it.
    if (CPageScheme::FileNameOf(event.GetURL().utf8_string()).empty())
        event.Veto();
}

void CVocarellView::OnLoadError(wxWebViewEvent& event)
{
    // Only a failure of the program's own page is reported; errors for other addresses are ignored
    // here.
    if (!CPageScheme::FileNameOf(event.GetURL().utf8_string()).empty())
    {
        wxLogError("The lesson page failed to load: %s", event.GetString());
        CMessageBox::Show("Failed to get HTML document COM object");
    }
}

void CVocarellView::LookUpWord(const Args& args)
{
    // Passes on the word first, then its place on the page.
    if (onLookUpWord)
        onLookUpWord(args[0], args[1]);
}

void CVocarellView::DictionaryNewWord(const Args& args)
{
    if (onDictionaryNewWord)
        onDictionaryNewWord(args[0]);
}

void CVocarellView::DictionarySpeak(const Args& args)
{
    if (onDictionarySpeak)
        onDictionarySpeak(args[0]);
}
