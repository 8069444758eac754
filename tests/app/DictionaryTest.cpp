// The offline dictionary through the real frame, page, shelf, stemmer and files: a real
// double click on a word shows its entries beside it, found through its base form; "设置生词"
// keeps that form as a new word of the lesson; "查词典" looks up the selection; and without
// any dictionary the popup says where one comes from.
#include "CDictionaryLookUp.h"
#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "COutputWnd.h"
#include "CSettingsModel.h"
#include "CStudyTools.h"
#include "CVocarellView.h"
#include "CommandIds.h"
#include "FrameFixture.h"
#include "StarDictWriter.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <nlohmann/json.hpp>
#include <wx/menu.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const char* const kLyric = "[ti:Walk]\r\n[00:00.50]The children were running home.\r\n"
                           "[00:02.50]Second line.\r\n[00:04.50]Third line.\r\n";

class DictionaryTest : public FrameFixture
{
protected:
    /// Starts the program on the lesson "Walk", looking for dictionaries in a folder of
    /// its own that holds `dictionaries` (none when false).
    void StartWith(bool dictionaries)
    {
        m_folder = MakeTempDir("vocarell-dictionaries");
        if (dictionaries)
        {
            WriteStarDict(m_folder, "plain",
                          StarDictWordsFromTab("run\tto move fast\\non foot\n"
                                               "child\ta young person\n"
                                               "home\twhere one lives\n"));
            StarDictOptions html;
            html.bookname = "Marked Up";
            html.sameTypeSequence = "h";
            WriteStarDict(m_folder, "html",
                          StarDictWordsFromTab("run\t<b>run</b> <script>x()</script>v.\n", 'h'),
                          html);
        }
        m_course = MakeLessonFolder(MakeTempDir("vocarell-dict-course"), "Course", {"Walk"}, true);
        WriteFile(m_course + "/Walk.lrc", kLyric);
        StartProgram();
        if (m_ownFoldersOnly)
            m_frame->Dictionary().UseFolders({{m_folder, DictionaryFormat::Any}});
        m_frame->Dictionary().onShown = [this](const std::string& answer)
        { m_answers.push_back(nlohmann::json::parse(answer)); };
        m_frame->Library().AddLessonFolder(m_course, "", "");
        Open("Walk");
    }

    /// Double-clicks `word` of the first sentence with the real pointer.
    void DoubleClick(const std::string& word)
    {
        const nlohmann::json rect = nlohmann::json::parse(Eval(
            "(function () { var t = document.getElementById('Run0n5').firstChild;"
            "  var at = t.data.indexOf(" +
            JsString(word) +
            "), r = document.createRange();"
            "  r.setStart(t, at); r.setEnd(t, at + " +
            std::to_string(word.size()) +
            ");"
            "  var b = r.getBoundingClientRect();"
            "  return JSON.stringify([(b.left + b.right) / 2, (b.top + b.bottom) / 2]); })()"));
        wxWebView* view = m_frame->View()->WebView();
        wxUIActionSimulator mouse;
        mouse.MouseMove(view->ClientToScreen(wxPoint(int(rect[0]), int(rect[1]))));
        PumpFor(50);
        mouse.MouseDblClick();
    }

    /// Waits for the popup to show the `count`th answer.
    bool AnswerShown(std::size_t count)
    {
        return PumpUntil(
            [&]
            {
                return m_answers.size() >= count &&
                       Eval("String(!!document.getElementById('dictionaryPopup'))") == "true";
            });
    }

    std::string PopupText(const std::string& selector)
    {
        return Eval("Array.prototype.map.call(document.querySelectorAll('#dictionaryPopup " +
                    selector + "'), function (e) { return e.textContent; }).join('|')");
    }

    /// Whether the dictionaries are looked for in the test's folder alone, rather than in
    /// the program's search folders.
    bool m_ownFoldersOnly = true;
    std::string m_folder;
    std::string m_course;
    std::vector<nlohmann::json> m_answers;
};
} // namespace

TEST_F(DictionaryTest, ADoubleClickedWordShowsItsBaseFormsEntriesAndSetsThatFormAsANewWord)
{
    StartWith(true);
    DoubleClick("running");
    ASSERT_TRUE(AnswerShown(1));
    EXPECT_EQ(m_answers[0]["word"], "running");
    EXPECT_EQ(m_answers[0]["form"], "run");
    EXPECT_EQ(PopupText(".dictionary-head"), "running → run");
    // A folder's dictionaries answer in the order of their file names.
    EXPECT_EQ(PopupText(".dictionary-name"), "Marked Up|Test Dictionary");
    EXPECT_EQ(PopupText(".dictionary-text"), "to move fast\non foot");
    // The HTML article comes cleaned, in its sandbox.
    const std::string srcdoc =
        Eval("document.querySelector('#dictionaryPopup iframe').getAttribute('srcdoc')");
    EXPECT_NE(srcdoc.find("<b>run</b> v."), std::string::npos) << srcdoc;
    EXPECT_EQ(srcdoc.find("script>"), std::string::npos) << srcdoc;

    // "读音" speaks the word, or says in the status bar why it cannot; it never hangs. Here
    // no sound server answers.
    const char* server = std::getenv("PULSE_SERVER");
    const std::string serverBefore = server ? server : "";
    setenv("PULSE_SERVER", "unix:/nonexistent/vocarell-test-pulse", 1);
    const wxString ready = m_frame->GetStatusBar()->GetStatusText();
    Eval("Array.prototype.filter.call(document.querySelectorAll('#dictionaryPopup button'),"
         "  function (b) { return b.textContent === '读音'; })[0].click(); 0");
    EXPECT_TRUE(PumpUntil(
        [&] {
            return !m_frame->Dictionary().IsBusy() &&
                   m_frame->GetStatusBar()->GetStatusText() != ready;
        },
        5000))
        << "without a sound server the status bar says so";
    if (server)
        setenv("PULSE_SERVER", serverBefore.c_str(), 1);
    else
        unsetenv("PULSE_SERVER");

    // "设置生词" keeps the form found, as marking a word does, and leaving stores it.
    Eval("Array.prototype.filter.call(document.querySelectorAll('#dictionaryPopup button'),"
         "  function (b) { return b.textContent === '设置生词'; })[0].click(); 0");
    ASSERT_TRUE(PumpUntil([&] { return m_frame->NotesPane()->NewWordsText() == "run"; }));
    CloseFrame();
    EXPECT_NE(ReadTextRecordFile(m_course + "/Walk.run").text.find("<NewWords>run</NewWords>"),
              std::string::npos);
}

TEST_F(DictionaryTest, TheMenusLookUpTakesTheSelectionAndANewerLookUpSupersedesAnOlderOne)
{
    StartWith(true);
    Eval("var t = document.getElementById('Run0n5').firstChild, r = document.createRange();"
         "r.setStart(t, 4); r.setEnd(t, 12);" // "children"
         "getSelection().removeAllRanges(); getSelection().addRange(r); 0");
    m_frame->StudyTools().CreateContextMenu();
    ASSERT_TRUE(m_frame->Commands().IsEnabled(ID_LOOK_UP_DICTIONARY));
    ASSERT_TRUE(m_frame->Commands().Execute(ID_LOOK_UP_DICTIONARY));
    ASSERT_TRUE(AnswerShown(1));
    EXPECT_EQ(m_answers[0]["word"], "children");
    EXPECT_EQ(m_answers[0]["form"], "child");
    EXPECT_EQ(PopupText(".dictionary-text"), "a young person");

    // Two look-ups at once: only the newer one shows.
    m_answers.clear();
    m_frame->Dictionary().LookUpWord("home", R"({"left":0,"top":0,"width":1,"height":1})");
    m_frame->Dictionary().LookUpWord("nowhere", R"({"left":0,"top":0,"width":1,"height":1})");
    ASSERT_TRUE(AnswerShown(1));
    PumpUntil([&] { return !m_frame->Dictionary().IsBusy(); });
    ASSERT_EQ(m_answers.size(), 1u);
    EXPECT_EQ(m_answers[0]["word"], "nowhere");
    EXPECT_EQ(PopupText(".dictionary-message"), "词典里没有“nowhere”。");
}

TEST_F(DictionaryTest, WithoutAnyDictionaryThePopupNamesThePackagesAndFolders)
{
    StartWith(false);
    DoubleClick("home");
    ASSERT_TRUE(AnswerShown(1));
    const std::string message = PopupText(".dictionary-message");
    EXPECT_NE(message.find("dict-gcide"), std::string::npos) << message;
    EXPECT_NE(message.find("dict-wn"), std::string::npos) << message;
    EXPECT_NE(message.find(m_folder), std::string::npos) << message;
}

TEST_F(DictionaryTest, TheFolderSetInTheSettingsIsLookedInBesidesTheSystemsOnes)
{
    m_ownFoldersOnly = false;
    StartWith(true);
    m_frame->Settings().Change([&](CUserSettings& s) { s.dictionaryFolder = m_folder; });
    m_frame->Dictionary().LookUpWord("home", R"({"left":0,"top":0,"width":1,"height":1})");
    ASSERT_TRUE(AnswerShown(1));
    EXPECT_NE(PopupText(".dictionary-name").find("Test Dictionary"), std::string::npos)
        << PopupText(".dictionary-name");
}
