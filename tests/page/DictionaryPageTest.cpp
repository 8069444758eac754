// The dictionary popup in the real page: a real double click on a word sends it and its
// place to the host, the host's answer shows beside the word (below it, or above it near
// the window's foot, always inside the window), an HTML article runs nothing, and Esc or a
// click elsewhere closes the popup.
#include "PageFixture.h"

#include <nlohmann/json.hpp>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <string>
#include <vector>

namespace
{
const char* const kLyric = "[00:01.00]The children were running home.\r\n"
                           "[00:02.00]Jumps over the dog.\r\n";

const char* const kAnswer =
    R"({"word":"running","form":"run","message":"",)"
    R"("entries":[{"dictionary":"Test Dictionary","headword":"run","text":"to go fast\nline two","html":false},)"
    R"({"dictionary":"Other","headword":"run","text":"<b>run</b> v.","html":true}]})";

struct Box
{
    double left = 0, top = 0, right = 0, bottom = 0;
};
} // namespace

class DictionaryPage : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        Call("AddRun", kLyric, "");
        m_host.calls.clear();
    }

    /// Where the element of `selector` (or the word `word` in it) is in the viewport.
    Box BoxOf(const std::string& selector, const std::string& word = "")
    {
        const std::string rect =
            Eval("(function () { var e = document.querySelector(" + JsString(selector) +
                 ");"
                 "  var r; if (" +
                 JsString(word) +
                 ") {"
                 "    var t = e.firstChild, at = t.data.indexOf(" +
                 JsString(word) +
                 ");"
                 "    var range = document.createRange(); range.setStart(t, at);"
                 "    range.setEnd(t, at + " +
                 std::to_string(word.size()) +
                 ");"
                 "    r = range.getBoundingClientRect(); } else r = e.getBoundingClientRect();"
                 "  return JSON.stringify([r.left, r.top, r.right, r.bottom]); })()");
        const nlohmann::json values = nlohmann::json::parse(rect);
        return {values[0], values[1], values[2], values[3]};
    }

    /// Double-clicks the middle of `box` with the real pointer.
    void DoubleClick(const Box& box)
    {
        const wxPoint at = m_webView->ClientToScreen(
            wxPoint(int((box.left + box.right) / 2), int((box.top + box.bottom) / 2)));
        wxUIActionSimulator mouse;
        mouse.MouseMove(at);
        PumpFor(50);
        mouse.MouseDblClick();
    }

    bool PopupShown() { return Eval("!!document.getElementById('dictionaryPopup')") == "true"; }

    void PressEscape()
    {
        Eval("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape',"
             " bubbles: true})); 0");
    }
};

TEST_F(DictionaryPage, ADoubleClickedWordGoesToTheHostAndItsAnswerShowsBesideIt)
{
    m_frame->Raise();
    PumpFor(200);
    const Box word = BoxOf("#Run1", "running");
    DoubleClick(word);
    ASSERT_TRUE(PumpUntil([&] { return !m_host.CallsTo("LookUpWord").empty(); }));
    const ExternalCall lookUp = m_host.CallsTo("LookUpWord").front();
    EXPECT_EQ(lookUp.args[0], "running");
    // The first click played its sentence, as any click on it does.
    EXPECT_EQ(m_host.CallsTo("SetPlayPosition").size(), 1u);
    const nlohmann::json place = nlohmann::json::parse(lookUp.args[1]);
    EXPECT_NEAR(place["left"].get<double>(), word.left, 2);
    EXPECT_NEAR(place["top"].get<double>(), word.top, 2);

    Call("ShowDictionary", kAnswer, lookUp.args[1]);
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(Eval("document.querySelector('.dictionary-head').textContent"), "running → run");
    EXPECT_EQ(Eval("Array.prototype.map.call(document.querySelectorAll('.dictionary-name'),"
                   "  function (e) { return e.textContent; }).join('|')"),
              "Test Dictionary|Other");
    // Plain text keeps its line breaks.
    EXPECT_EQ(Eval("document.querySelector('.dictionary-text').innerText"), "to go fast\nline two");
    const Box popup = BoxOf("#dictionaryPopup");
    EXPECT_GE(popup.top, word.bottom);
    EXPECT_LE(popup.top, word.bottom + 10);
    EXPECT_NEAR(popup.left, word.left, 2);

    // Clicks inside neither close the popup nor pause the lesson.
    m_host.calls.clear();
    Eval("document.querySelector('.dictionary-head').dispatchEvent(new MouseEvent('mousedown',"
         " {bubbles: true})); document.querySelector('.dictionary-head').click(); 0");
    PumpFor(100);
    EXPECT_TRUE(PopupShown());
    EXPECT_TRUE(m_host.CallsTo("StopPlay").empty());
    PressEscape();
    EXPECT_FALSE(PopupShown());

    Call("ShowDictionary", kAnswer, lookUp.args[1]);
    Eval("document.body.dispatchEvent(new MouseEvent('mousedown', {bubbles: true})); 0");
    EXPECT_FALSE(PopupShown());
}

TEST_F(DictionaryPage, ThePopupGoesAboveTheWordNearTheWindowsFootAndStaysInsideTheWindow)
{
    const double width = std::stod(Eval("document.documentElement.clientWidth"));
    const double height = std::stod(Eval("document.documentElement.clientHeight"));
    const double scrolled = std::stod(Eval("window.scrollY"));
    // A word at the bottom right corner of the window.
    const nlohmann::json place = {
        {"left", width - 30}, {"top", scrolled + height - 30}, {"width", 25}, {"height", 20}};
    Call("ShowDictionary", kAnswer, place.dump());
    const Box popup = BoxOf("#dictionaryPopup");
    EXPECT_LE(popup.bottom, height - 30);
    EXPECT_GE(popup.top, 0);
    EXPECT_LE(popup.right, width);
    EXPECT_GE(popup.left, 0);

    // A very long article scrolls inside the popup, which stays inside the window.
    nlohmann::json answer = nlohmann::json::parse(kAnswer);
    answer["entries"][0]["text"] = std::string(5000, 'x') + "\n" + std::string(200, '\n');
    Call("ShowDictionary", answer.dump(), place.dump());
    const Box tall = BoxOf("#dictionaryPopup");
    EXPECT_GE(tall.top, 0);
    EXPECT_LE(tall.bottom, height);
    EXPECT_EQ(Eval("var b = document.querySelector('.dictionary-body');"
                   "b.scrollHeight > b.clientHeight"),
              "true");
}

TEST_F(DictionaryPage, AnHtmlArticleRunsNothingAndLoadsNothing)
{
    nlohmann::json answer = nlohmann::json::parse(kAnswer);
    // Not cleaned by the host here: the page's own defences alone.
    answer["entries"][1]["text"] = "<script>parent.document.title = 'script ran'</script>"
                                   "<img src=x onerror=\"parent.document.title = 'handler ran'\">"
                                   "<b onclick=\"parent.document.title = 'clicked'\">w</b>";
    const std::string title = Eval("document.title");
    Call("ShowDictionary", answer.dump(), R"({"left":10,"top":10,"width":10,"height":10})");
    ASSERT_TRUE(PopupShown());
    const std::string frame = "document.querySelector('.dictionary-html')";
    // Sandboxed without scripts, and without its parent's origin.
    EXPECT_EQ(Eval(frame + ".getAttribute('sandbox')"), "");
    EXPECT_EQ(Eval(frame + ".contentDocument === null"), "true");
    EXPECT_NE(Eval(frame + ".getAttribute('srcdoc')").find("default-src 'none'"),
              std::string::npos);
    PumpFor(300);
    EXPECT_EQ(Eval("document.title"), title);
    // A popup with nothing found still shows the word and the message.
    Call("ShowDictionary", R"({"word":"zzz","form":"","entries":[],"message":"词典里没有“zzz”。"})",
         R"({"left":10,"top":10,"width":10,"height":10})");
    EXPECT_EQ(Eval("document.querySelector('.dictionary-message').textContent"),
              "词典里没有“zzz”。");
    EXPECT_EQ(Eval("Array.prototype.map.call(document.querySelectorAll("
                   "'.dictionary-buttons button'), function (b) { return b.textContent; })"
                   ".join('|')"),
              "读音");
}

TEST_F(DictionaryPage, AFormFoundBecomesANewWordOnceAndIsColouredWhereItStands)
{
    EXPECT_EQ(Call("AddNewWord", "home", "dog"), "home");
    EXPECT_EQ(Eval("Array.prototype.map.call(document.querySelectorAll('#Run1 font'),"
                   "  function (f) { return f.textContent; }).join('|')"),
              "home");
    EXPECT_EQ(Call("AddNewWord", "dog", "home\r\ndog"), "");
    EXPECT_EQ(Call("AddNewWord", "  ", "home"), "");
    // A form that is not in the lesson is still a new word.
    EXPECT_EQ(Call("AddNewWord", "run", "home"), "run");
}
