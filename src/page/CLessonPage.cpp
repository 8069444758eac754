/*
 * Turns the host's requests into calls of script functions in the lesson page, each named by a
 * string and given up to two string arguments. Call is the one way to those functions; the methods
 * around it pack the arguments and read the string that comes back. Data on many sentences travels
 * joined, with "?" between sentences and "^" between the fields of one, in the table's order, so
 * two lists in one call match by position. The class keeps no lesson data itself: the document and
 * the rendered lesson live in the page, so what a call gives depends on the calls before it.
 */
#include "CLessonPage.h"

#include "CSentenceTable.h"
#include "CWebBridge.h"
#include "TextForms.h"

bool CLessonPage::IsLoaded() const
{
    return m_bridge.IsPageLoaded();
}

std::string CLessonPage::Call(const char* function, const std::string& argument1,
                              const std::string& argument2)
{
    // The bridge takes the function name last, after both arguments, so the order is turned round
    // here. An argument the caller leaves out goes over as "".
    return m_bridge.CallScript(argument1, argument2, function);
}

bool CLessonPage::OpenCreateXMLConfig(const std::string& text)
{
    // Only the exact answer "0" gives false; every other answer, an empty one too, gives true.
    return Call("OpenCreateXMLConfig", text) != "0";
}

std::string CLessonPage::SetUserDataToXML(const CUserSettings& settings,
                                          const std::string& lessonKey,
                                          const std::vector<std::string>& folders)
{
    // A call carries two arguments, so the settings and the lesson key share the first string and
    // all folders are joined into the second.
    return Call("SetUserDataToXML", settings.SettingsString(lessonKey), FolderString(folders));
}

std::string CLessonPage::OpenCreateXMLMp3Data(const std::string& text)
{
    return Call("OpenCreateXMLMp3Data", text);
}

bool CLessonPage::LessonDataUsable()
{
    return Call("LessonDataUsable") != "0";
}

void CLessonPage::KeepLessonData(const std::string& text)
{
    Call("KeepLessonData", text);
}

void CLessonPage::RemoveRuns()
{
    Call("RemoveRuns");
}

void CLessonPage::AddAnnotationsToXML(const CSentenceTable& sentences)
{
    // Every sentence goes over in one call: a call per sentence costs far more than the
    // page's work on it. Times and numbers hold no "?" or "^"; notes are escaped.
    std::string records;
    std::string annotations;
    // Both strings grow in the same pass, so entry n of the notes belongs to record n.
    sentences.ForEach(
        [&](CRun& run)
        {
            // The test looks at the records for both strings, because a record is never empty
            // while a note may be. With the notes "" and "b" the second string becomes "?b", so
            // "b" still stands in second place; testing the notes themselves would give "b" and
            // move it to the first sentence.
            if (!records.empty())
            {
                records += '?';
                annotations += '?';
            }
            // The third field is the end adjust less the script's own. A start text T with count
            // 3, end adjust 250 and script end adjust 100 gives "T^3^150"; a start adjust of -40
            // makes it "T^3^150^-40".
            records += run.m_startText + "^" + std::to_string(run.m_count) + "^" +
                       std::to_string(run.m_endAdjust - run.m_scriptEndAdjust);
            // A start adjust of 0 is left out, so a record has either three fields or four.
            if (run.m_startAdjust != 0)
                records += "^" + std::to_string(run.m_startAdjust);
            annotations += EscapeField(run.m_annotation);
        });
    Call("AddAnnotationsToXML", records, annotations);
}

void CLessonPage::AddNewWordsToXML(const std::string& newWords)
{
    Call("AddNewWordsToXML", newWords);
}

std::string CLessonPage::AddTranslationToXML(const std::string& translation)
{
    return Call("AddTranslationToXML", translation);
}

std::string CLessonPage::AddRun(const std::string& lyricText, const std::string& translation)
{
    return Call("AddRun", lyricText, translation);
}

void CLessonPage::AddScript(const std::string& scriptText, const std::string& translation)
{
    Call("AddScript", scriptText, translation);
}

void CLessonPage::SetNewWordsColor(const std::string& newWords)
{
    Call("SetNewWordsColor", newWords);
}

void CLessonPage::SetRemoveUnderline(const std::string& startText, bool current)
{
    // Arguments are strings, so a flag travels as the word "true" or "false", here and in the
    // methods below.
    Call("SetRemoveUnderline", startText, current ? "true" : "false");
}

namespace
{
/// A value of every sentence joined by "?", in the table's order, for a page function that
/// acts on every sentence in one call.
template <typename ValueOf>
std::string JoinedBySentence(const CSentenceTable& sentences, ValueOf valueOf)
{
    std::string joined;
    sentences.ForEach(
        [&](CRun& run)
        {
            // This needs a first value that is not empty: the values "" and "b" would give "b",
            // one entry short. Numbers meet that; a value that may be empty, such as a note, needs
            // the separate test AddAnnotationsToXML makes.
            if (!joined.empty())
                joined += '?';
            joined += valueOf(run);
        });
    return joined;
}

/// The sentences' start texts; times hold no "?".
std::string StartTexts(const CSentenceTable& sentences)
{
    return JoinedBySentence(sentences, [](const CRun& run) { return run.m_startText; });
}

/// The sentences' end adjusts, in the order of StartTexts.
std::string EndAdjusts(const CSentenceTable& sentences)
{
    // These are the full end adjusts, not the differences from the script's that
    // AddAnnotationsToXML sends. Three sentences may give "0?250?-100".
    return JoinedBySentence(sentences,
                            [](const CRun& run) { return std::to_string(run.m_endAdjust); });
}
} // namespace

void CLessonPage::HideShowRuns(const CSentenceTable& sentences, bool hide)
{
    Call("HideShowRuns", StartTexts(sentences), hide ? "true" : "false");
}

void CLessonPage::HideShowTranslations(const CSentenceTable& sentences, bool hide)
{
    Call("HideShowTranslations", StartTexts(sentences), hide ? "true" : "false");
}

void CLessonPage::ShowTranslationLines(const std::string& translation, const std::string& newWords)
{
    Call("ShowTranslationLines", translation, newWords);
}

std::string CLessonPage::SetNewWords(const std::string& newWords)
{
    return Call("SetNewWords", newWords);
}

bool CLessonPage::IsSelected()
{
    const std::string answer = Call("IsSelected");
    // A positive answer is required here, unlike the tests against "0", so an empty answer counts
    // as no selection.
    return answer == "true" || answer == "True" || answer == "TRUE" || answer == "1";
}

std::string CLessonPage::GetSelectText()
{
    return Call("GetSelectText");
}

std::string CLessonPage::Getlrc()
{
    return Call("Getlrc");
}

std::optional<std::string> CLessonPage::ClipboardText()
{
    // The page puts "1" in front of the text, so an empty selection is told from no answer.
    const std::string answer = Call("SetClipboardData");
    if (answer.empty())
        return std::nullopt;
    // "1abc" gives "abc" and "1" alone gives an empty text. The empty answer must have been turned
    // away before this, as substr(1) throws on an empty string.
    return answer.substr(1);
}

void CLessonPage::SetBackgroundColor(int color)
{
    Call("SetBackgroundColor", std::to_string(color));
}

void CLessonPage::SetContentFontSize(int size)
{
    Call("SetContentFontSize", std::to_string(size));
}

void CLessonPage::CreateNumberButton(const CSentenceTable& sentences)
{
    // Both lists come from the same table in the same order, which is what pairs each start text
    // with its end adjust.
    Call("CreateNumberButton", StartTexts(sentences), EndAdjusts(sentences));
}

void CLessonPage::ShowEndAdjusts(const CSentenceTable& sentences)
{
    Call("SetEndAdjustValues", StartTexts(sentences), EndAdjusts(sentences));
}

void CLessonPage::ShowHideNumberButton(const CSentenceTable& sentences, bool show)
{
    Call("ShowHideNumberButton", StartTexts(sentences), show ? "true" : "false");
}

bool CLessonPage::IsEditingField()
{
    return Call("IsEditingField") == "true";
}

// The text "a^b" sought as a whole word goes over as "a^b^true"; the colour travels apart, as the
// second argument.
void CLessonPage::SelectText(const std::string& text, bool wholeWord, const std::string& colour)
{
    // The page takes the flag after the last "^", so a "^" in the text stays text.
    Call("selectText", text + "^" + (wholeWord ? "true" : "false"), colour);
}

void CLessonPage::ClearFindColour(const std::string& colour)
{
    Call("ClearFindColour", colour);
}

void CLessonPage::SetDictation(bool on, const std::string& answers)
{
    Call("SetDictation", on ? "true" : "false", answers);
}

void CLessonPage::ShowDictationResult(const std::string& startText, const std::string& result)
{
    Call("ShowDictationResult", startText, result);
}

void CLessonPage::FollowDictationLine()
{
    Call("FollowDictationLine");
}

void CLessonPage::ShowPracticeMarks(const std::string& marks)
{
    Call("ShowPracticeMarks", marks);
}

void CLessonPage::ShowTakeComparison(const std::string& startText, const std::string& comparison)
{
    Call("ShowTakeComparison", startText, comparison);
}

void CLessonPage::ClearTakeComparison()
{
    Call("ClearTakeComparison");
}

bool CLessonPage::LookUpSelection()
{
    return Call("LookUpSelection") == "1";
}

void CLessonPage::ShowDictionary(const std::string& answer, const std::string& place)
{
    Call("ShowDictionary", answer, place);
}

void CLessonPage::CloseDictionary()
{
    Call("CloseDictionary");
}

std::string CLessonPage::AddNewWord(const std::string& word, const std::string& newWords)
{
    return Call("AddNewWord", word, newWords);
}
