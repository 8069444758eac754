#pragma once

#include "CClickToReadEngine.h"
#include "CEngineTimers.h"
#include "CSentenceTable.h"
#include "CUserSettings.h"
#include "CWebBridge.h"
#include "IEnginePage.h"
#include "IPlayer.h"

#include <wx/panel.h>
#include <wx/treebase.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class COutputWnd;
class wxWebView;
class wxWebViewEvent;
struct MethodEntry;

/// The lesson view: shows the lesson page and is the object behind its window.external.
/// It wires the page to the program's parts; the behaviour lives in those parts.
class CVocarellView : public wxPanel, public IExternalObject, public IEnginePage
{
public:
    explicit CVocarellView(wxWindow* parent);
    ~CVocarellView() override;

    /// The host's only way into the page (see CWebBridge::CallScript).
    std::string CallScript(const std::string& argument1, const std::string& argument2,
                           const std::string& functionName);

    CWebBridge& Bridge() { return *m_bridge; }
    wxWebView* WebView() const { return m_webView; }

    /// The media player of the lesson's recording.
    IPlayer& Player() { return *m_player; }

    /// The sentences of the open lesson.
    CSentenceTable& Sentences() { return m_sentences; }

    /// The click-to-read engine of the open lesson.
    CClickToReadEngine& Engine() { return *m_engine; }

    /// The notes pane: the engine shows the current sentence's notes there, and the page
    /// fills its translation and new-words editors when a lesson opens.
    void SetNotesPane(COutputWnd* notes);

    /// What the page's library calls do: add a folder (path, remembered folder, remembered
    /// lesson), reselect the remembered lesson, ask for a folder to import.
    void SetLibraryHandlers(std::function<void(const std::vector<std::string>&)> addFolder,
                            std::function<void()> reselect, std::function<void()> import);

    /// The library tree item of the open lesson (PageUp and PageDown start from it).
    wxTreeItemId m_openLessonItem;

    /// Copies the selected text of the page to the clipboard.
    void CopyPageSelection();

    void SetRemoveUnderline(const std::string& startText, bool current) override;

    /// The methods of window.external, by name, with their number of arguments.
    static std::vector<ExternalMethodSpec> ExternalMethods();

    void InvokeExternal(const std::string& method, const std::vector<std::string>& args) override;

    /// What is done with the settings the page reports from the configuration at start.
    void SetSettingsHandler(std::function<void(const CUserSettings&)> apply);

    /// Sets the lesson text size and shows the page in it.
    void ApplyContentFontSize(int size);

    /// Has the page put `settings` (with the lesson key of the loaded recording) and the
    /// folder list into the configuration document and writes it to "Config.dt". Nothing
    /// is written while the page has not loaded the configuration.
    void SaveConfig(const CUserSettings& settings, const std::vector<std::string>& folders);

    /// Writes a document the page has given as a record file at `path`. An empty document
    /// (the page could not answer) leaves the file as it was; a failed write is reported.
    void WritePageDocument(const std::string& path, const std::string& document);

    /// The configuration file in the program directory.
    static std::string ConfigPath();

    /// Settings the view keeps: the background colour (1 grey, else white), the lesson text
    /// size and whole-word matching of the find tool.
    int m_bgColor = 0;
    int m_contentFont = 20;
    bool m_isAllMate = true;

    /// Sets the player's volume, 0 to 100 (the status bar's volume slider).
    void ApplyVolume(int volume);
    /// Sets the player's playback rate, 1.0 for the standard speed (the status bar's speed
    /// slider).
    void ApplySpeed(double rate);

private:
    using Args = std::vector<std::string>;

    static const MethodEntry* MethodTable(std::size_t& count);

    void OpenCreateXMLConfig(const Args& args);
    void InitialiseUserDataFromXML(const Args& args);
    void SetAsideConfig(const std::string& path, const std::string& problem);
    void CreateRun(const Args& args);
    void InitialiseRunFromXML(const Args& args);
    void SetEndAdjust(const Args& args);
    void SetPlayPosition(const Args& args);
    void StopPlay(const Args& args);
    void InitialiseTranslationFromXML(const Args& args);
    void InitialiseNewWordsFromXML(const Args& args);
    void AddFileNameToTreeView(const Args& args);
    void SetPreMp3(const Args& args);
    void InputMp3(const Args& args);

    /// Passes the engine's notes calls on to the notes pane once there is one.
    class CNotesLink : public ISentenceNotes
    {
    public:
        void ShowSentenceNotes(int number, const std::string& annotation) override
        {
            if (target)
                target->ShowSentenceNotes(number, annotation);
        }
        std::string AnnotationText() override { return target ? target->AnnotationText() : ""; }
        ISentenceNotes* target = nullptr;
    };

    void OnNavigating(wxWebViewEvent& event);
    void OnLoadError(wxWebViewEvent& event);

    wxWebView* m_webView = nullptr;
    std::unique_ptr<CWebBridge> m_bridge;
    std::unique_ptr<IPlayer> m_player;
    CSentenceTable m_sentences;
    CNotesLink m_notesLink;
    COutputWnd* m_notesPane = nullptr;
    std::function<void(const std::vector<std::string>&)> m_addFolder;
    std::function<void()> m_reselect;
    std::function<void()> m_import;
    std::function<void(const CUserSettings&)> m_applySettings;
    /// False when an unusable configuration file could not be moved aside: it is then left
    /// alone rather than replaced.
    bool m_configWritable = true;
    std::unique_ptr<CEngineTimers> m_timers;
    std::unique_ptr<CClickToReadEngine> m_engine;
};
