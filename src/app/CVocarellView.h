#pragma once

#include "CConfigFile.h"
#include "CEngineContext.h"
#include "CLessonPage.h"
#include "CSentenceTable.h"
#include "CWebBridge.h"
#include "IPlayer.h"

#include <wx/panel.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class COutputWnd;
class CSettingsModel;
class wxWebView;
class wxWebViewEvent;
struct MethodEntry;

/// The lesson view: shows the lesson page and is the object behind its window.external.
/// It wires the page to the program's parts; the behaviour lives in those parts.
class CVocarellView : public wxPanel, public IExternalObject
{
public:
    /// Starts loading the page at once, so that the web engine starts while the rest of
    /// the window is built. The engine, the page and the player follow `settings`, which
    /// the configuration read at start fills.
    CVocarellView(wxWindow* parent, CSettingsModel& settings);

    /// Builds the player and the engine. The engine shows the current sentence's notes in
    /// `notes`, and the page fills its translation and new-words editors when a lesson
    /// opens. Called once, before the event loop lets the page call in.
    void AttachNotes(COutputWnd& notes);
    ~CVocarellView() override;

    /// The host's way into the page (see CWebBridge::CallScript); the program's own calls
    /// go through Page().
    std::string CallScript(const std::string& argument1, const std::string& argument2,
                           const std::string& functionName);

    CWebBridge& Bridge() { return *m_bridge; }
    /// The page's functions, as the host calls them.
    CLessonPage& Page() { return *m_page; }
    wxWebView* WebView() const { return m_webView; }

    /// The media player of the lesson's recording.
    IPlayer& Player() { return m_context->Player(); }

    /// The sentences of the open lesson.
    CSentenceTable& Sentences() { return m_sentences; }

    /// The click-to-read engine of the open lesson.
    CClickToReadEngine& Engine() { return m_context->Engine(); }

    /// What the page's library calls do: add a folder (path, remembered folder, remembered
    /// lesson), reselect the remembered lesson, ask for a folder to import.
    void SetLibraryHandlers(std::function<void(const std::vector<std::string>&)> addFolder,
                            std::function<void()> reselect, std::function<void()> import);

    /// Puts the selected text of the page on the clipboard, an empty text when nothing is
    /// selected. The clipboard stays as it was when the page does not answer.
    void CopyPageSelection();

    /// Told when the learner asks for the view's menu (a right click anywhere on the page),
    /// once no page call is waiting.
    std::function<void()> onContextMenu;

    /// The methods of window.external, by name, with their number of arguments.
    static std::vector<ExternalMethodSpec> ExternalMethods();

    void InvokeExternal(const std::string& method, const std::vector<std::string>& args) override;

    /// The configuration file, which the page reads at start and writes at close.
    CConfigFile& Config() { return *m_config; }

    /// Told when the page is back after its web process ended: the lesson can be opened
    /// in it again.
    std::function<void()> onPageRestored;

    /// Told when the learner changes what is stored with a sentence (its end adjust).
    std::function<void()> onSentenceEdited;
    /// The page's dictation calls: the answer line of the sentence starting at the first
    /// argument holds the second; Enter was pressed in it.
    std::function<void(const std::string& startText, const std::string& answer)> onDictationTyped;
    std::function<void(const std::string& startText, const std::string& answer)> onDictationCheck;
    /// The answer line is now under the sentence starting at the argument; "" for none.
    std::function<void(const std::string& startText)> onDictationLine;
    /// The dictionary popup's calls: a word double-clicked (or the selection looked up) with
    /// its place on the page, "设置生词" with the form found, and "读音" with the word.
    std::function<void(const std::string& word, const std::string& place)> onLookUpWord;
    std::function<void(const std::string& form)> onDictionaryNewWord;
    std::function<void(const std::string& word)> onDictionarySpeak;
    /// The page has filled the library at start: the moment for a usage tip.
    std::function<void()> onShowHelp;

    /// The status bar's speed slider was set to `rate`, 1.0 for the standard speed: the
    /// engine plays at it as far as a list of pass speeds leaves it.
    void ApplySpeed(double rate);

private:
    using Args = std::vector<std::string>;

    static const MethodEntry* MethodTable(std::size_t& count);

    void OpenCreateXMLConfig(const Args& args);
    void InitialiseUserDataFromXML(const Args& args);
    void CreateRun(const Args& args);
    void InitialiseRunFromXML(const Args& args);
    void InitialiseStartAdjust(const Args& args);
    void SetEndAdjust(const Args& args);
    void CreateNumberButton(const Args& args);
    void SetPlayPosition(const Args& args);
    void StopPlay(const Args& args);
    void InitialiseTranslationFromXML(const Args& args);
    void InitialiseNewWordsFromXML(const Args& args);
    void AddFileNameToTreeView(const Args& args);
    void SetPreMp3(const Args& args);
    void InputMp3(const Args& args);
    void ShowHelp(const Args& args);
    void ShowContextMenu(const Args& args);
    void DictationTyped(const Args& args);
    void CheckDictation(const Args& args);
    void DictationLine(const Args& args);
    void LookUpWord(const Args& args);
    void DictionaryNewWord(const Args& args);
    void DictionarySpeak(const Args& args);

    void OnPageLost();
    void RestorePage();
    void OnNavigating(wxWebViewEvent& event);
    void OnLoadError(wxWebViewEvent& event);

    wxWebView* m_webView = nullptr;
    COutputWnd* m_notes = nullptr;
    CSettingsModel& m_settings;
    std::unique_ptr<CWebBridge> m_bridge;
    std::unique_ptr<CLessonPage> m_page;
    std::unique_ptr<CConfigFile> m_config;
    CSentenceTable m_sentences;
    std::function<void(const std::vector<std::string>&)> m_addFolder;
    std::function<void()> m_reselect;
    std::function<void()> m_import;
    /// The page is being loaded again after its web process ended.
    bool m_restoringPage = false;
    /// What the reloaded page reports of the stored configuration is not taken.
    bool m_ignoreConfigReport = false;
    std::unique_ptr<CEngineContext> m_context;
};
