#pragma once

#include "CListenerList.h"
#include "DictationAttempt.h"

#include <map>
#include <string>

class CCommandTable;
class CLessonPage;
class COpenLesson;

/// The parts of the program dictation acts on.
struct DictationParts
{
    CCommandTable& commands;
    CLessonPage& page;
    COpenLesson& lesson;
};

/// "听写": while on, the page covers the sentences and their translation lines, and the
/// learner types each sentence heard into an answer line; Enter checks the answer here and
/// the page shows the sentence with each word marked. What the learner typed is kept for
/// each sentence of each lesson until the program ends, so moving on, opening another
/// lesson or turning dictation off and on loses nothing. The toggle itself is not stored.
class CDictation
{
public:
    /// Adds the toggle's command to the table.
    explicit CDictation(const DictationParts& parts);

    CDictation(const CDictation&) = delete;
    CDictation& operator=(const CDictation&) = delete;

    bool IsOn() const { return m_on; }
    void Toggle();

    /// The page's calls: the answer line of the sentence starting at `startText` now holds
    /// `answer`; Enter was pressed in it.
    void Typed(const std::string& startText, const std::string& answer);
    void Check(const std::string& startText, const std::string& answer);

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
    /// By lesson script path, then by sentence start.
    std::map<std::string, LessonAnswers> m_answers;
    CListenerList<DictationAttempt> m_attempts;
};
