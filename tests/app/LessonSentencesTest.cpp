// The open lesson's sentences as the host reads them, held by the open lesson, against
// what the real page rendered and registered for the same files.
#include "CFileView.h"
#include "CLessonLibrary.h"
#include "CLessonSentences.h"
#include "COpenLesson.h"
#include "CRun.h"
#include "CSentenceTable.h"
#include "CSettingsModel.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
class LessonSentencesTest : public FrameFixture
{
protected:
    /// Opens lesson `name` (its file name with the extension) of folder `course`.
    void OpenLesson(const std::string& course, const std::string& name)
    {
        CViewTree* tree = m_frame->LibraryPane()->Tree();
        const wxTreeItemId folder = tree->GetLastChild(tree->GetRootItem());
        const std::string title = name.substr(0, name.rfind('.'));
        const wxTreeItemId item = FindItem(folder, title);
        ASSERT_TRUE(item.IsOk()) << name << " in " << course;
        tree->SelectItem(item);
        ASSERT_EQ(m_frame->Lesson().ScriptPath(), course + "/" + name);
    }

    /// Each sentence item of the page: its text and its translation line.
    nlohmann::json Rendered()
    {
        return nlohmann::json::parse(
            Eval("JSON.stringify(Array.prototype.map.call(document.querySelectorAll('#Run > li'),"
                 "  function (li) {"
                 "    var t = document.getElementById(li.children[1].id + 'Translation');"
                 "    return [li.children[1].textContent, t ? t.textContent : ''];"
                 "  }))"));
    }

    /// What the open lesson holds, in the same form.
    nlohmann::json Held()
    {
        nlohmann::json held = nlohmann::json::array();
        for (const CLessonSentences::Sentence& s : m_frame->Lesson().Sentences().Sentences())
            held.push_back({s.text, s.translation});
        return held;
    }

    /// The sentences' keys and places agree with what the page registered.
    void ExpectRegisteredAsHeld()
    {
        const CSentenceTable& table = m_frame->View()->Sentences();
        const auto& sentences = m_frame->Lesson().Sentences().Sentences();
        ASSERT_EQ(table.Count(), sentences.size());
        for (std::size_t k = 0; k < sentences.size(); ++k)
        {
            const CRun* run = table.FindSentence(sentences[k].time);
            ASSERT_NE(run, nullptr) << sentences[k].time;
            EXPECT_EQ(run->m_number, static_cast<int>(k + 1));
            EXPECT_DOUBLE_EQ(run->m_start, sentences[k].start);
        }
    }
};
} // namespace

TEST_F(LessonSentencesTest, TheOpenLessonHoldsWhatThePageRendersForEveryKindOfScript)
{
    const std::string course = MakeTempDir("vocarell-sentences") + "/Course";
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Tags.lrc", "[ti:Tags]\n[00:02.50][00:09]world\r[01:59.99]<01:59.99>Last\n"
                     "[00:01]Hello <00:01.50> there\n[00:01]second line\n[1:2.3]odd [00:04.00]x"},
        {"Offset.lrc", "[offset:+500]\n[00:00.20]early\n[00:03.00]  spaced  \n\n[00:04:50]three"},
        {"Shared.lrc", "\xEF\xBB\xBF[00:05.00][00:01.00]twice\n[00:03.00]\n[00:03.00]after blank\n"
                       "no tag here\n[00:07.10]<00:07.20>word <00:07.50> marks"},
        {"Cues.srt", "1\r\n00:00:01,000 --> 00:00:02,500\r\n<i>First</i> cue\r\n\r\n"
                     "2\r\n00:00:03,250 --> 00:00:05,000\r\n[00:09.00]Tagged\r\nsecond line\r\n"},
        {"Web.vtt", "WEBVTT\n\nNOTE nothing\n\n00:01.000 --> 00:02.000 align:start\n"
                    "<v Ann>Tom &amp; Jerry</v>\n\n00:04.500 --> 00:06.000\nOne\u2028line\n"}};
    std::filesystem::create_directories(course);
    for (const auto& [name, text] : files)
        WriteFile(course + "/" + name, text);
    // A translation the page numbers, with an empty line and a number of the learner's own.
    WriteTextRecordFile(course + "/Tags.run", "<Data><Translation>one\n\n7. three\nfour\r\nfive"
                                              "</Translation><Runs/></Data>");

    CMainFrame* frame = StartProgram();
    frame->Settings().Change([](CUserSettings& s) { s.comparison = true; });
    frame->Library().AddLessonFolder(course, "", "");
    for (const auto& [name, text] : files)
    {
        SCOPED_TRACE(name);
        OpenLesson(course, name);
        EXPECT_FALSE(Held().empty());
        if (name == "Tags.lrc")
        {
            EXPECT_EQ(Held()[0][1], "one\r");
        }
        EXPECT_EQ(Held(), Rendered());
        ExpectRegisteredAsHeld();
    }
    // Without the bilingual view no translation line shows.
    frame->Settings().Change([](CUserSettings& s) { s.comparison = false; });
    OpenLesson(course, "Tags.lrc");
    EXPECT_EQ(Held(), Rendered());
    EXPECT_EQ(Held()[0][1], "");
}
