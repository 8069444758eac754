#pragma once

#include "CListenerList.h"
#include "DictationAttempt.h"
#include "EngineEvent.h"

#include <functional>
#include <map>
#include <string>

class CClickToReadEngine;
class CCommandTable;
class CLessonPage;
class COpenLesson;

/// The parts of the program dictation acts on.
struct DictationParts
{
    CCommandTable& commands;
    CLessonPage& page;
    COpenLesson& lesson;
    CClickToReadEngine& engine;
    /// Covers the whole-lesson translation in the notes pane (true), or shows it again.
    std::function<void(bool covered)> coverTranslation;
};

/// "听写": while on, the page covers the sentences and their translation lines, and the
/// learner types each sentence heard into an answer line; Enter checks the answer here and
/// the page shows the sentence with each word marked. What the learner typed is kept for
/// each sentence of each lesson until the program ends, so moving on, opening another
/// lesson or turning dictation off and on loses nothing. The toggle itself is not stored.
///
/// When the lesson moves on by itself while the learner is still writing, the answer line
/// stays with the sentence being written until Enter checks it or the learner chooses a
/// sentence; ← meanwhile replays that sentence.
class CDictation
{
public:
    /// Adds the toggle's command to the table.
    explicit CDictation(const DictationParts& parts);
    ~CDictation();

    CDictation(const CDictation&) = delete;
    CDictation& operator=(const CDictation&) = delete;

    bool IsOn() const { return m_on; }
    void Toggle();

    /// The page's calls: the answer line of the sentence starting at `startText` now holds
    /// `answer`; Enter was pressed in it.
    void Typed(const std::string& startText, const std::string& answer);
    void Check(const std::string& startText, const std::string& answer);
    /// The page's word that the answer line is under the sentence starting at `startText`
    /// ("" for none).
    void LineAt(const std::string& startText) { m_lineStart = startText; }

    /// ←: replays the sentence the answer line stays with, when the lesson has moved on
    /// from it. False when ← should replay the current sentence as usual.
    bool ReplaySentenceBeingWritten();

    /// Told of every checked answer.
    CListenerList<DictationAttempt>& Attempts() { return m_attempts; }

private:
    struct Answer
    {
        std::string text;
        /// The checked result as the page shows it (JSON); "" before a check.
        std::string result;
    };
    using LessonAnswers = std::map<std::string, Answer>;

    /// The answers of the open lesson, as SetDictation hands them to the page.
    std::string AnswersJson();
    LessonAnswers& OpenLessonAnswers();

    DictationParts m_parts;
    bool m_on = false;
    std::string m_lineStart;
    /// By lesson script path, then by sentence start.
    std::map<std::string, LessonAnswers> m_answers;
    CListenerList<DictationAttempt> m_attempts;
    CListenerList<EngineEvent>::Id m_eventListener = 0;
};
