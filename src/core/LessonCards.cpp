/*
 * Rebuilds a lesson from its files and turns its sentences into cards. The script comes first: it
 * fills the sentence list, whose times then become runs in a table local to the call. The data
 * file is laid over that, giving the runs their notes and end corrections and the sentences their
 * translation. Only a script that cannot be read fails the lesson; trouble with the data file
 * becomes a warning.
 */
#include "LessonCards.h"

#include "CLessonSentences.h"
#include "CRunFileReader.h"
#include "CSentenceTable.h"
#include "CardOfSentence.h"
#include "LessonFolder.h"
#include "LessonScript.h"
#include "StoredDocument.h"

#include <set>

namespace
{
/// Where the page ends the last sentence of an LRC lesson: far past any recording.
const char* const kLastEnd = "6000";

/// Registers the sentences as the page does when it renders them.
void RegisterSentences(const std::vector<CLessonSentences::Sentence>& sentences,
                       const std::string& lastEnd, CSentenceTable& table)
{
    // A sentence ends where the next one starts, and the last at `lastEnd`. The one before the
    // first wraps round to the last: with starts 1, 5 and 9, the first run gets end 5 and before
    // 9. Numbers count from 1.
    const std::size_t count = sentences.size();
    for (std::size_t k = 0; k < count; ++k)
    {
        const std::string& end = k + 1 < count ? sentences[k + 1].time : lastEnd;
        const std::string& before = sentences[k > 0 ? k - 1 : count - 1].time;
        table.CreateRun(sentences[k].time, end, before, "3", std::to_string(k + 1));
    }
}
} // namespace

LessonCards ReadLessonCards(const std::string& folder, const std::string& title, double duration,
                            const std::string& codePage)
{
    LessonCards lesson;
    lesson.script = LessonScriptPath(folder, title);
    lesson.recording = LessonRecordingPath(folder, title);
    const LessonScript script = ReadLessonScript(lesson.script, codePage);
    if (!script.ok)
    {
        lesson.error = script.error;
        return lesson;
    }
    lesson.ok = true;

    CSentenceTable table;
    CLessonSentences sentences(table);
    sentences.Read(script);
    table.SetScriptEnds(script.ends);
    const std::string scriptEnd = CLessonSentences::ScriptEndText(script);
    // The end the script itself gives for its last sentence wins; the fixed one stands in when
    // that text is empty.
    RegisterSentences(sentences.Sentences(), scriptEnd.empty() ? kLastEnd : scriptEnd, table);

    // The data file: a missing one is a lesson without notes; one that cannot be used
    // leaves the cards without notes and translation, as the lesson opens without them.
    const std::string dataPath = LessonFilePath(folder, title, ".run");
    const StoredDocument stored = ReadStoredDocument(dataPath, codePage);
    CRunFileReader data;
    if (stored.state == StoredDocument::State::Unreadable ||
        stored.state == StoredDocument::State::Empty)
        lesson.warnings.push_back("课文数据文件“" + dataPath + "”无法使用（" + stored.problem +
                                  "），卡片没有注释和译文");
    else if (stored.HasText() && !data.Read(stored.text))
        lesson.warnings.push_back("课文数据文件“" + dataPath +
                                  "”无法使用（内容已损坏），卡片没有注释和译文");
    // Start times are the keys that tie data file entries to sentences, so entries are asked for
    // by the times this script has.
    std::set<std::string> times;
    for (const CLessonSentences::Sentence& sentence : sentences.Sentences())
        times.insert(sentence.time);
    for (const CRunFileReader::Entry& entry : data.EntriesFor(times))
        table.InitialiseRunFromXML(entry.time, entry.note, entry.count, entry.endAdjust);
    sentences.SetTranslation(data.NumberedTranslation());

    CardLesson source;
    source.lesson = DisplayFileName(title, codePage);
    source.folder = FolderDisplayName(folder);
    source.recording = lesson.recording;
    source.duration = duration;
    source.newWords = data.NewWords();
    for (const CLessonSentences::Sentence& sentence : sentences.Sentences())
    {
        Card card;
        // A sentence for which CardOfSentence() returns false is left out without a warning, so
        // there can be fewer cards than sentences.
        if (CardOfSentence(sentences, sentence, source, card))
            lesson.cards.push_back(std::move(card));
    }
    return lesson;
}
