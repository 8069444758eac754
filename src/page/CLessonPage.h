#pragma once

#include "CUserSettings.h"
#include "IEnginePage.h"

#include <optional>
#include <string>
#include <vector>

class CSentenceTable;
class CWebBridge;

/// The lesson page as the host sees it: one method for each page function the host calls.
/// Values that travel inside "?"- or "^"-joined strings are escaped here, so a "?" in a
/// title or a note can never shift the values after it. No other class names a page
/// function.
///
/// Every method goes through the bridge; while the page is not loaded it refuses, and a
/// method gives the empty or false answer.
class CLessonPage : public IEnginePage
{
public:
    explicit CLessonPage(CWebBridge& bridge) : m_bridge(bridge) {}

    bool IsLoaded() const;

    // ---- the configuration document ------------------------------------------------------
    /// Loads the configuration text (an empty text builds the defaults) and has the page
    /// report the settings and folders. False when a text was given that the page cannot
    /// use: it has taken the defaults then.
    bool OpenCreateXMLConfig(const std::string& text);
    /// The configuration document holding `settings`, the lesson key and the folders;
    /// "" when the page could not answer.
    std::string SetUserDataToXML(const CUserSettings& settings, const std::string& lessonKey,
                                 const std::vector<std::string>& folders);

    // ---- the lesson data document --------------------------------------------------------
    /// Loads a lesson's stored data (an empty text starts afresh); the page hands the
    /// translation and the new words to the host. Returns the numbered translation.
    std::string OpenCreateXMLMp3Data(const std::string& text);
    /// False when the text the last OpenCreateXMLMp3Data was given is no lesson data
    /// document the page can use (it started afresh then), so storing would replace what
    /// the file held. True for a usable or empty text, and when the page did not answer:
    /// without an answer nothing was judged.
    bool LessonDataUsable();
    /// In a page loaded anew while a lesson was open: the lesson's stored `text` becomes the
    /// document the next store edits, so that what only the file holds stays; nothing goes
    /// to the host.
    void KeepLessonData(const std::string& text);
    /// Takes the entries of the rendered lesson's sentences out of the document; entries of
    /// times no sentence has (a re-timed or replaced LRC) stay as they are.
    void RemoveRuns();
    /// Puts one entry per sentence of `sentences` into the document, in one call, each in
    /// place of any entry of its time.
    void AddAnnotationsToXML(const CSentenceTable& sentences);
    void AddNewWordsToXML(const std::string& newWords);
    /// Sets the translation and returns the whole document to store; "" when the page
    /// could not answer.
    std::string AddTranslationToXML(const std::string& translation);

    // ---- the rendered lesson -------------------------------------------------------------
    /// Renders the lyric text, with a translation line under each sentence when
    /// `translation` is not empty; the page registers each sentence with the host. Returns
    /// the lyric file's title.
    std::string AddRun(const std::string& lyricText, const std::string& translation);
    /// Renders a subtitle script's cues, as ScriptLyricText writes them, each text
    /// shown exactly as it is and the last sentence ending where its cue ends; otherwise as
    /// AddRun.
    void AddScript(const std::string& scriptText, const std::string& translation);
    /// Colours every listed new word in the lesson and scrolls the page to its start.
    void SetNewWordsColor(const std::string& newWords);
    void SetRemoveUnderline(const std::string& startText, bool current) override;

    // ---- the study tools -----------------------------------------------------------------
    /// Hides or shows the text of every sentence, and reveals the button in front of each.
    void HideShowRuns(const CSentenceTable& sentences, bool hide);
    /// The same for the sentences' translation lines, where they have one.
    void HideShowTranslations(const CSentenceTable& sentences, bool hide);
    /// Gives the rendered lesson's sentences their lines of `translation` (the whole-lesson
    /// translation as its editor holds it), or takes them away with "", in place: the
    /// current sentence and the page's other marks stay, and so does the sentence in sight.
    /// The words of `newWords` are coloured in the new lines.
    void ShowTranslationLines(const std::string& translation, const std::string& newWords);
    /// Adds the selected text to the list `newWords` (one entry a line) and colours it in
    /// the lesson. Returns the new entry; "" when the selection is blank or already listed.
    std::string SetNewWords(const std::string& newWords);
    /// Whether text is selected in the page (a selection of spaces counts); false when the
    /// page does not answer.
    bool IsSelected();
    /// The selected text, trimmed, without the captions of the line buttons.
    std::string GetSelectText();
    /// The text of the whole rendered lesson: each sentence's text followed by "\r".
    std::string Getlrc();
    /// What copying puts on the clipboard: the selected text as GetSelectText() gives it,
    /// empty when nothing is selected; no value when the page did not answer.
    std::optional<std::string> ClipboardText();

    /// Builds every sentence's end-adjust field, hidden, with its stored end adjust
    /// (milliseconds).
    void CreateNumberButton(const CSentenceTable& sentences);
    /// Sets every sentence's end-adjust field to its end adjust now (milliseconds).
    void ShowEndAdjusts(const CSentenceTable& sentences);
    /// Shows or hides every sentence's end-adjust field.
    void ShowHideNumberButton(const CSentenceTable& sentences, bool show);
    /// Whether the keyboard focus is in a text field of the page (an end-adjust field).
    bool IsEditingField();
    /// Colours every occurrence of `text` in the rendered lesson with `colour` and selects
    /// the last one. Matching ignores case and takes the text literally; with `wholeWord`
    /// a match must stand as a whole word.
    void SelectText(const std::string& text, bool wholeWord, const std::string& colour);
    /// Takes away the colouring that SelectText gave with `colour`.
    void ClearFindColour(const std::string& colour);

    // ---- dictation -----------------------------------------------------------------------
    /// Covers the rendered lesson's sentences and translation lines and shows the answer
    /// line under the current sentence, with `answers` (a JSON object of sentence start to
    /// {"answer", "result"}) typed and checked before; or, with `on` false, shows the lesson
    /// as it was before.
    void SetDictation(bool on, const std::string& answers);
    /// Shows the checked `result` (JSON, see CDictation) under the sentence of `startText`.
    void ShowDictationResult(const std::string& startText, const std::string& result);
    /// The learner chose the current sentence: the answer line goes under it, even from a
    /// sentence whose answer is not checked yet.
    void FollowDictationLine();

    // ---- the practice markers -----------------------------------------------------------
    /// Shows beside each listed sentence how it is practised. `marks` joins with "?" one
    /// entry a sentence, "start text^passes heard^best dictation score in percent" (-1:
    /// none); sentences not listed keep their marker.
    void ShowPracticeMarks(const std::string& marks);

    // ---- shadowing ------------------------------------------------------------------------
    /// Shows under the sentence of `startText` how the learner's take follows it:
    /// `comparison` is a JSON object of the two scores in percent ("rhythm", "intonation"),
    /// the curves ("originalWave", "takeWave", "originalPitch", "takePitch", one entry each
    /// "frameSeconds") and "takeHasSpeech". Any comparison shown before goes.
    void ShowTakeComparison(const std::string& startText, const std::string& comparison);
    /// Takes the comparison away.
    void ClearTakeComparison();

    // ---- the dictionary popup -----------------------------------------------------------
    /// Has the page send the selected text and its place to the host's LookUpWord, as a
    /// double click on a word does; false when nothing is selected.
    bool LookUpSelection();
    /// Shows a look-up's `answer` (JSON: "word", "form" found or "", "entries" each with
    /// "dictionary", "text" and "html", and a "message") beside `place`, the word's place
    /// as the page sent it; any popup shown before goes.
    void ShowDictionary(const std::string& answer, const std::string& place);
    void CloseDictionary();
    /// Adds `word` to the list `newWords` (one entry a line) and colours it in the lesson.
    /// Returns the new entry; "" when it is blank or already listed.
    std::string AddNewWord(const std::string& word, const std::string& newWords);

    // ---- the page's look -----------------------------------------------------------------
    /// 1 grey, anything else white.
    void SetBackgroundColor(int color);
    void SetContentFontSize(int size);

private:
    std::string Call(const char* function, const std::string& argument1 = "",
                     const std::string& argument2 = "");

    CWebBridge& m_bridge;
};
