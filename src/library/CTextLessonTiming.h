#pragma once

#include "CWorker.h"
#include "IAudioDecoder.h"
#include "ISpeechSynthesiser.h"

#include <wx/treebase.h>

#include <functional>
#include <memory>
#include <string>

class CViewTree;
class wxWindow;
struct LessonTextTiming;

/// The parts of the program that timing a lesson's text acts on.
struct TextLessonParts
{
    CViewTree& tree;
    /// Message boxes open over it.
    wxWindow* parent;
    /// Runs work through the page bridge's queue.
    std::function<void(std::function<void()>)> post;
    /// Shows a text in the status bar ("" for the ready text).
    std::function<void(const std::string&)> showStatus;
    /// The voice the learner chose; "" to take the one the text suggests.
    std::function<std::string()> voice;
    /// Opens the lesson selected in the library.
    std::function<void()> openSelected;
};

/// The first opening of a lesson that has a text and no script: the text's sentences are
/// timed against the recording on a worker thread, with the progress in the status bar,
/// until done or cancelled (Escape, or a click on the status bar). The script is written as
/// "TITLE.lrc" beside the recording, never over a file, or in the data folder when the
/// lesson's folder takes no file (TimedScriptPath); the status bar says where, and the
/// lesson opens as any other. A text the speech does not match gets a message and no script.
class CTextLessonTiming
{
public:
    CTextLessonTiming(const TextLessonParts& parts, std::unique_ptr<IAudioDecoder> decoder,
                      std::unique_ptr<ISpeechSynthesiser> synthesiser);

    CTextLessonTiming(const CTextLessonTiming&) = delete;
    CTextLessonTiming& operator=(const CTextLessonTiming&) = delete;

    /// Times the text of the lesson `title` of `folder`, the item `item` of the library;
    /// a timing under way for another lesson is cancelled.
    void Start(const wxTreeItemId& item, const std::string& folder, const std::string& title);
    /// Stops the timing under way; nothing is written. False when none was under way.
    bool Cancel();
    bool IsRunning() const { return m_worker.IsRunning(); }

    /// Where the last script was written; "" before one was.
    const std::string& LastScript() const { return m_lastScript; }

private:
    void Finish(const wxTreeItemId& item, const std::string& folder, const std::string& title,
                const LessonTextTiming& timing);

    TextLessonParts m_parts;
    /// Shared with the workers, which may outlive this.
    std::shared_ptr<IAudioDecoder> m_decoder;
    std::shared_ptr<ISpeechSynthesiser> m_synthesiser;
    std::string m_timing;
    std::string m_lastScript;
    /// Runs the timing; goes last, so that nothing it hands back finds the rest gone.
    CWorker m_worker;
};
