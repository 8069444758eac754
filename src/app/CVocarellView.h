#pragma once

#include "CSentenceTable.h"
#include "CWebBridge.h"
#include "IPlayer.h"

#include <wx/panel.h>

#include <memory>
#include <string>
#include <vector>

class wxWebView;
class wxWebViewEvent;
struct MethodEntry;

/// The lesson view: shows the lesson page and is the object behind its window.external.
/// It wires the page to the program's parts; the behaviour lives in those parts.
class CVocarellView : public wxPanel, public IExternalObject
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

    /// Set when the learner changed a sentence's end adjust: the play that follows is a
    /// preview, played once.
    bool m_endAdjustPreview = false;

    /// The methods of window.external, by name, with their number of arguments.
    static std::vector<ExternalMethodSpec> ExternalMethods();

    void InvokeExternal(const std::string& method, const std::vector<std::string>& args) override;

    /// Sets the player's volume, 0 to 100 (the status bar's volume slider).
    void ApplyVolume(int volume);
    /// Sets the player's playback rate, 1.0 for the standard speed (the status bar's speed
    /// slider).
    void ApplySpeed(double rate);

private:
    using Args = std::vector<std::string>;

    static const MethodEntry* MethodTable(std::size_t& count);

    void OpenCreateXMLConfig(const Args& args);
    void CreateRun(const Args& args);
    void InitialiseRunFromXML(const Args& args);
    void SetEndAdjust(const Args& args);

    void OnNavigating(wxWebViewEvent& event);
    void OnLoadError(wxWebViewEvent& event);

    wxWebView* m_webView = nullptr;
    std::unique_ptr<CWebBridge> m_bridge;
    std::unique_ptr<IPlayer> m_player;
    CSentenceTable m_sentences;
};
