// The online look-ups and the whole-lesson translation through the real frame, page and
// look-up dialog, against service pages served on the loopback interface.
#include "CDHmlDialogEX.h"
#include "CLessonLibrary.h"
#include "CLookUp.h"
#include "CLoopbackHttpServer.h"
#include "COutputWnd.h"
#include "CStudyTools.h"
#include "FrameFixture.h"
#include "WxTest.h"

#include <wx/display.h>
#include <wx/menu.h>
#include <wx/webview.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char kTranslation[] = "这是整课的译文。\n第二行。";

/// A service page with the given element ids. A click on its button posts what its input
/// holds to "/sent" + `path`; the translate page shows its translation as well. On loading
/// it tells "/probe" what it can reach of the program, after a dialog of its own.
std::string ServicePage(const std::string& path, const std::string& inputId,
                        const std::string& buttonId, bool textArea = false)
{
    const std::string input = textArea ? "<textarea id='" + inputId + "'></textarea>"
                                       : "<input id='" + inputId + "'>";
    return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>service</title></head><body>" +
           input + "<button id='" + buttonId +
           "'>go</button><div id='outputText'></div>"
           "<a id='away' target='_blank' href='/elsewhere'>elsewhere</a>"
           "<a id='program' href='res://vocarell/lesson.html'>program</a>"
           "<script>"
           "alert('a service page dialog');"
           "fetch('/probe', {method: 'POST', body: typeof (window.external &&"
           "  window.external.OpenCreateXMLConfig) + ' ' + typeof (window.webkit &&"
           "  window.webkit.messageHandlers && window.webkit.messageHandlers.vocarell)});"
           "document.getElementById('" +
           buttonId +
           "').onclick = function () {"
           "  fetch('/sent" +
           path +
           "', {method: 'POST', body: document.getElementById('" + inputId +
           "').value});" +
           (textArea ? "  document.getElementById('outputText').innerText = " +
                           std::string("'这是整课的译文。\\n第二行。';")
                     : "") +
           "};"
           "</script></body></html>";
}

class LookUpTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        m_server = std::make_unique<CLoopbackHttpServer>();
        m_server->Serve("/", ServicePage("/search", "kw", "su"));
        m_server->Serve("/dict", ServicePage("/dict", "query", "qb"), 600);
        m_server->Serve("/fanyi", ServicePage("/fanyi", "inputText", "translateBtn", true));
        m_server->Serve("/other", ServicePage("/other", "query", "qb"));
        m_server->Serve("/elsewhere", "<html><body>elsewhere</body></html>");
        PointServicesAt(m_server->Url());
    }

    /// Points the look-ups at `base`; the whole-lesson translation with them.
    void PointServicesAt(const std::string& base)
    {
        const std::string settings = std::string(std::getenv("VOCARELL_APP_DIR")) + "/LookUp.ini";
        WriteFile(settings, "BaiduSearch=" + base + "\nYoudaoDictionary=" + base +
                                "/dict\nYoudaoTranslate=" + base + "/fanyi\n");
    }

    /// Starts the program on a lesson with `lines` as its sentences.
    void StartWithLesson(const std::vector<std::string>& lines)
    {
        const std::string folder = MakeTempDir("vocarell-lookup") + "/Course";
        std::filesystem::create_directories(folder);
        std::string lyric = "[ti:Lesson]\n";
        for (std::size_t i = 0; i < lines.size(); ++i)
            lyric += "[00:0" + std::to_string(i) + ".50]" + lines[i] + "\n";
        WriteFile(folder + "/Lesson.lrc", lyric);
        StartProgram();
        m_frame->Library().AddLessonFolder(folder, "", "");
        Open("Lesson");
    }

    /// Selects the text of sentence `index` (from 0), as the learner does before opening
    /// the view's menu.
    void SelectSentence(int index)
    {
        Eval("var r = document.createRange(); r.selectNodeContents("
             "document.querySelectorAll('#Run > li > a')[" +
             std::to_string(index) +
             "]); getSelection().removeAllRanges(); getSelection().addRange(r); 0");
    }

    void Choose(int command)
    {
        m_frame->StudyTools().CreateContextMenu();
        ASSERT_TRUE(m_frame->Commands().Execute(command));
    }

    std::vector<std::string> WaitForPosts(const std::string& path, std::size_t count = 1)
    {
        PumpUntil([&] { return m_server->Posted(path).size() >= count; }, 10000);
        return m_server->Posted(path);
    }

    CDHmlDialogEX* Dialog() { return LookUpDialogInstance(); }

    bool ShownOverTheScreen()
    {
        const wxRect screen =
            wxDisplay(static_cast<unsigned>(std::max(0, wxDisplay::GetFromWindow(m_frame))))
                .GetClientArea();
        return Dialog() && Dialog()->IsShown() && Dialog()->GetRect() == screen;
    }

    std::string Translation() { return m_frame->NotesPane()->TranslationText(); }

    std::unique_ptr<CLoopbackHttpServer> m_server;
};

TEST_F(LookUpTest, LooksUpTheSelectionOnTheServicePage)
{
    StartWithLesson({"It's an apple.", "A train ride."});
    SelectSentence(0);
    Choose(ID_BAIDU_SEARCH);
    EXPECT_EQ(WaitForPosts("/sent/search"), std::vector<std::string>{"It's an apple."});
    EXPECT_TRUE(ShownOverTheScreen());
    // The service page's own dialog never showed, and it reached nothing of the program.
    EXPECT_EQ(m_server->Posted("/probe"), std::vector<std::string>{"undefined undefined"});
    EXPECT_TRUE(ShownDialogs().empty());
    EXPECT_TRUE(ShownMessages().empty());

    // The selection that exists once the page has loaded is the one looked up.
    SelectSentence(0);
    Choose(ID_YOUDAO_DICTIONARY);
    SelectSentence(1);
    EXPECT_EQ(WaitForPosts("/sent/dict"), std::vector<std::string>{"A train ride."});

    // Pages opened from a service page are left alone, links to a new window open in the
    // dialog, and the program's own pages never open there.
    Dialog()->WebView()->LoadURL(m_server->Url("/other"));
    PumpUntil([&] { return Dialog()->WebView()->GetCurrentURL() == m_server->Url("/other") &&
                           !Dialog()->WebView()->IsBusy(); });
    Dialog()->WebView()->RunScriptAsync("document.getElementById('program').click()");
    PumpFor(500);
    EXPECT_EQ(Dialog()->WebView()->GetCurrentURL(), m_server->Url("/other"));
    Dialog()->WebView()->RunScriptAsync("document.getElementById('away').click()");
    EXPECT_TRUE(PumpUntil(
        [&] { return Dialog()->WebView()->GetCurrentURL() == m_server->Url("/elsewhere"); }));
    EXPECT_TRUE(m_server->Posted("/sent/other").empty());
    EXPECT_EQ(wxTopLevelWindows.size(), 2u);
}

TEST_F(LookUpTest, HostileTextIsFilledInLiterally)
{
    const std::vector<std::string> lines = {
        "He said \"hi\" and it's a \\ back\\slash.",
        "</script><script>window.location = 'res://vocarell/lesson.html'</script>",
        "${alert(1)} `tick` '); alert(2); ('",
        "苹果 <b>bold</b> &amp; more",
    };
    StartWithLesson(lines);
    SelectSentence(0);
    Choose(ID_BAIDU_SEARCH);
    WaitForPosts("/sent/search");
    SelectSentence(1);
    Choose(ID_BAIDU_SEARCH);
    EXPECT_EQ(WaitForPosts("/sent/search", 2), (std::vector<std::string>{lines[0], lines[1]}));

    // The whole lesson, line breaks and all, into the translator's text box.
    m_frame->Commands().Execute(ID_NOTES_AUTO_TRANSLATE);
    std::string lesson;
    for (const std::string& line : lines)
        lesson += line + "\n";
    EXPECT_EQ(WaitForPosts("/sent/fanyi"), std::vector<std::string>{lesson});
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(LookUpTest, TranslatesTheWholeLessonIntoAShortTranslation)
{
    StartWithLesson({"First sentence.", "Second sentence."});
    const std::string thirty(30, 'x');
    const std::string thirtyOne(31, 'x');
    struct Case
    {
        std::string before;   ///< the translation when the command is chosen
        std::string meantime; ///< typed while the service translates ("-" for nothing)
        int command;
        std::string after;
    };
    const Case cases[] = {
        {"", "-", ID_AUTO_TRANSLATE, kTranslation},
        {thirty, "-", ID_NOTES_AUTO_TRANSLATE, kTranslation},
        {"", thirty, ID_AUTO_TRANSLATE, kTranslation},
        {"", thirtyOne, ID_NOTES_AUTO_TRANSLATE, thirtyOne},
    };
    std::size_t posts = 0;
    for (const Case& c : cases)
    {
        m_frame->NotesPane()->SetTranslationText(c.before);
        Choose(c.command);
        EXPECT_EQ(WaitForPosts("/sent/fanyi", ++posts).back(),
                  "First sentence.\nSecond sentence.\n");
        if (c.meantime != "-")
            m_frame->NotesPane()->SetTranslationText(c.meantime);
        // The dialog stays hidden throughout; the page is blanked once read.
        EXPECT_TRUE(PumpUntil(
            [&]
            {
                EXPECT_FALSE(Dialog()->IsShown());
                return !Dialog()->ReadingTranslation() &&
                       Dialog()->WebView()->GetCurrentURL() == "about:blank";
            }))
            << c.before << "/" << c.meantime;
        EXPECT_EQ(Translation(), c.after) << c.before << "/" << c.meantime;
    }

    // With more than 30 characters neither command is offered.
    m_frame->NotesPane()->SetTranslationText(thirtyOne);
    EXPECT_FALSE(m_frame->Commands().IsEnabled(ID_AUTO_TRANSLATE));
    EXPECT_FALSE(m_frame->Commands().IsEnabled(ID_NOTES_AUTO_TRANSLATE));
    m_frame->NotesPane()->SetTranslationText(thirty);
    EXPECT_TRUE(m_frame->Commands().IsEnabled(ID_AUTO_TRANSLATE));

    // The translation is the lesson's: it is kept with its notes, and shows numbered when
    // the lesson opens again.
    m_frame->NotesPane()->SetTranslationText("");
    Choose(ID_AUTO_TRANSLATE);
    ASSERT_TRUE(PumpUntil([&] { return Translation() == kTranslation; }));
    CloseFrame();
    StartProgram();
    Open("Lesson");
    EXPECT_EQ(Translation(), "1.这是整课的译文。\r\n2.第二行。\r\n");
}

TEST_F(LookUpTest, AServiceOutOfReachChangesNothing)
{
    StartWithLesson({"First sentence.", "Second sentence."});
    m_frame->NotesPane()->SetTranslationText("mine");
    PointServicesAt(CLoopbackHttpServer::ClosedUrl());
    SelectSentence(0);
    Choose(ID_YOUDAO_DICTIONARY);
    Choose(ID_AUTO_TRANSLATE);
    PumpFor(2000);
    EXPECT_EQ(Translation(), "mine");
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_TRUE(ShownDialogs().empty());
    // The program answers at once.
    EXPECT_EQ(Eval("String(1 + 1)"), "2");

    // The translation stays pending: the next look-up, once the service is back, takes
    // the whole lesson (a one-line input drops its line breaks), with the dialog kept
    // hidden.
    EXPECT_TRUE(m_frame->LookUp().AutoTranslatePending());
    PointServicesAt(m_server->Url());
    Choose(ID_YOUDAO_DICTIONARY);
    EXPECT_EQ(WaitForPosts("/sent/dict"),
              std::vector<std::string>{"First sentence.Second sentence."});
    EXPECT_FALSE(Dialog()->IsShown());
    EXPECT_FALSE(m_frame->LookUp().AutoTranslatePending());
}

TEST_F(LookUpTest, ReappearsMaximizedAfterItsCloseBox)
{
    StartWithLesson({"First sentence."});
    SelectSentence(0);
    Choose(ID_BAIDU_SEARCH);
    WaitForPosts("/sent/search");
    CDHmlDialogEX* dialog = Dialog();
    dialog->SetSize(wxRect(10, 10, 300, 200));
    dialog->Close();
    PumpUntil([&] { return dialog->WebView()->GetCurrentURL() == "about:blank"; });
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->WebView()->GetCurrentURL(), "about:blank");

    Choose(ID_BAIDU_SEARCH);
    EXPECT_EQ(Dialog(), dialog);
    EXPECT_TRUE(ShownOverTheScreen());
    EXPECT_EQ(WaitForPosts("/sent/search", 2).size(), 2u);
}
} // namespace
