// The study tools in the real page: hiding lines, colouring new words, and the selected
// text for the menu and the clipboard.
#include "PageFixture.h"

#include <string>
#include <vector>

namespace
{
/// An LRC text with one sentence a line, one second apart, from second 1.
std::string Lyric(const std::vector<std::string>& lines)
{
    std::string lrc;
    for (std::size_t i = 0; i < lines.size(); ++i)
        lrc += "[00:" + std::string(i + 1 < 10 ? "0" : "") + std::to_string(i + 1) + ".00]" +
               lines[i] + "\r\n";
    return lrc;
}
} // namespace

class StudyToolsPage : public PageFixture
{
protected:
    void Render(const std::vector<std::string>& lines, const std::string& translation = "")
    {
        Call("AddRun", Lyric(lines), translation);
    }

    /// The texts of the coloured pieces, in page order, "|" between them.
    std::string Coloured()
    {
        return Eval("Array.prototype.map.call(document.querySelectorAll('font[color]'),"
                    "  function (f) { return f.textContent; }).join('|')");
    }

    /// Selects characters [from, to) of the text of element `id`.
    void Select(const std::string& id, int from, int to)
    {
        Eval("(function () {"
             "  var walker = document.createTreeWalker(document.getElementById(" +
             JsString(id) +
             "), NodeFilter.SHOW_TEXT);"
             "  var range = document.createRange(), at = 0, from = " +
             std::to_string(from) + ", to = " + std::to_string(to) +
             ";"
             "  for (var n = walker.nextNode(); n; n = walker.nextNode()) {"
             "    var end = at + n.data.length;"
             "    if (from >= at && from <= end) range.setStart(n, from - at);"
             "    if (to >= at && to <= end) { range.setEnd(n, to - at); break; }"
             "    at = end;"
             "  }"
             "  getSelection().removeAllRanges(); getSelection().addRange(range);"
             "})(); 0");
    }

    /// Selects from the start of element `first` to the end of element `last`, the buttons
    /// in front of `first` included.
    void SelectItems(const std::string& first, const std::string& last)
    {
        Eval("var r = document.createRange();"
             "r.setStartBefore(document.getElementById(" +
             JsString(first) +
             ").parentNode.firstChild);"
             "r.setEndAfter(document.getElementById(" +
             JsString(last) +
             "));"
             "getSelection().removeAllRanges(); getSelection().addRange(r); 0");
    }

    std::string Visibility(const std::string& id)
    {
        return Eval("document.getElementById(" + JsString(id) + ").style.visibility");
    }
    std::string ButtonBefore(const std::string& id)
    {
        return Eval("var b = document.getElementById(" + JsString(id) +
                    ").previousElementSibling; b.style.display + '|' + b.textContent");
    }
};

TEST_F(StudyToolsPage, HidingAllLinesRevealsTheButtonsThatUncoverOneLine)
{
    Render({"First.", "Second.", "Third."}, "1.Eins\r\n2.Zwei\r\n");
    for (const char* time : {"1", "2", "3"})
        EXPECT_EQ(Call("HideShowRuns", time, "true"), "1");
    EXPECT_EQ(Visibility("Run1") + Visibility("Run2") + Visibility("Run3"), "hiddenhiddenhidden");
    EXPECT_EQ(ButtonBefore("Run2"), "inline|显示");
    // The translations stay, and so do their buttons.
    EXPECT_EQ(Visibility("Run1Translation"), "");
    EXPECT_EQ(ButtonBefore("Run1Translation"), "none|显示");

    Eval("document.getElementById('Run2').previousElementSibling.click(); 0");
    EXPECT_EQ(Visibility("Run1") + "|" + Visibility("Run2"), "hidden|visible");
    EXPECT_EQ(ButtonBefore("Run2"), "inline|隐藏");

    // Showing them all takes the buttons away again.
    for (const char* time : {"1", "2", "3"})
        Call("HideShowRuns", time, "false");
    EXPECT_EQ(Visibility("Run1") + Visibility("Run3"), "visiblevisible");
    EXPECT_EQ(ButtonBefore("Run1") + ButtonBefore("Run2"), "none|显示none|显示");

    // Translation lines: the third sentence has none and is left alone.
    for (const char* time : {"1", "2", "3"})
        EXPECT_EQ(Call("HideShowTranslations", time, "true"), "1");
    EXPECT_EQ(Visibility("Run1Translation") + Visibility("Run2Translation"), "hiddenhidden");
    EXPECT_EQ(ButtonBefore("Run2Translation"), "inline|显示");
    EXPECT_EQ(Visibility("Run3"), "visible");
    EXPECT_EQ(Call("HideShowRuns", "99", "true"), "1");

    // A hidden sentence still plays when its translation is clicked.
    m_host.calls.clear();
    Eval("document.getElementById('Run1').click(); 0");
    ASSERT_TRUE(PumpUntil([&] { return !m_host.CallsTo("SetPlayPosition").empty(); }));
    EXPECT_EQ(m_host.CallsTo("SetPlayPosition")[0].args, (std::vector<std::string>{"1", "2"}));
}

TEST_F(StudyToolsPage, AnEmptyListOfSentencesLeavesThePageAsItIs)
{
    // A lesson without sentences sends the line tools an empty list, which names no line:
    // the lessons rendered after it show as always.
    const std::vector<std::vector<std::string>> calls = {
        {"HideShowRuns", "", "true"},          {"HideShowTranslations", "", "true"},
        {"ShowHideNumberButton", "", "false"}, {"CreateNumberButton", "", ""},
        {"SetEndAdjustValues", "", ""},
    };
    for (const auto& call : calls)
    {
        SCOPED_TRACE(call[0]);
        EXPECT_EQ(Call(call[0], call[1], call[2]), "1");
        Render({"First.", "Second."}, "1.Eins\r\n");
        EXPECT_EQ(Eval("var list = document.getElementById('Run');"
                       "list.style.visibility + '|' + list.style.display + '|' +"
                       "list.querySelectorAll('input').length"),
                  "||0");
        EXPECT_EQ(Visibility("Run1"), "");
    }
}

TEST_F(StudyToolsPage, HiddenLinesTakeOneLineEachAndTheLessonStaysInPlace)
{
    std::vector<std::string> lines;
    std::string times;
    for (int i = 1; i <= 60; ++i)
    {
        std::string line = "Sentence " + std::to_string(i) + ".";
        if (i == 42)
            for (int word = 0; word < 80; ++word)
                line += " longer";
        lines.push_back(line);
        times += (times.empty() ? "" : "?") + std::to_string(i);
    }
    Render(lines);
    const auto height = [this](int number)
    {
        return std::stod(Eval("String(document.querySelectorAll('#Run > li')[" +
                              std::to_string(number - 1) + "].getBoundingClientRect().height)"));
    };
    const auto top = [this](int number)
    {
        return std::stod(Eval("String(document.querySelectorAll('#Run > li')[" +
                              std::to_string(number - 1) + "].getBoundingClientRect().top)"));
    };
    const double oneLine = height(1);
    const double wrapped = height(42);
    ASSERT_GT(wrapped, 1.5 * oneLine);

    // The current sentence, in sight halfway down the lesson, stays where it is.
    Call("SetRemoveUnderline", "40", "true");
    const double current = top(40);
    ASSERT_GT(std::stoi(Eval("String(window.pageYOffset)")), 0);
    Call("HideShowRuns", times, "true");
    EXPECT_EQ(top(40), current);
    for (int number : {1, 40, 42, 60})
        EXPECT_EQ(height(number), oneLine) << number;

    // A line's button stays under the pointer as it uncovers its line.
    const double button = top(41);
    Eval("document.getElementById('Run41').previousElementSibling.click(); 0");
    EXPECT_EQ(top(41), button);
    EXPECT_EQ(Visibility("Run41"), "visible");
    Eval("document.getElementById('Run42').previousElementSibling.click(); 0");
    EXPECT_EQ(height(42), wrapped);

    Call("HideShowRuns", times, "false");
    EXPECT_EQ(top(41), button);
    EXPECT_EQ(height(42), wrapped);
    EXPECT_EQ(Eval("String(Array.prototype.filter.call(document.querySelectorAll('#Run button'),"
                   "  function (b) { return getComputedStyle(b).display !== 'none'; }).length)"),
              "0");
}

TEST_F(StudyToolsPage, TranslationLinesComeAndGoInPlace)
{
    Render({"First.", "Second.", "Third."});
    Call("CreateNumberButton", "1?2?3", "0?-200?0");
    Call("SetRemoveUnderline", "2", "true");
    Call("HideShowRuns", "1", "true");
    const std::string shape = "Array.prototype.map.call(document.querySelectorAll('#Run > li'),"
                              "function (li) { return Array.prototype.map.call(li.childNodes,"
                              "  function (n) { return n.nodeName; }).join(','); }).join(' / ')";

    // The editor's text: its numbers go, blank lines take no sentence's place.
    EXPECT_EQ(Call("ShowTranslationLines", "1.Eins\n\n3.Drei mit drei", "Drei"), "1");
    EXPECT_EQ(Eval(shape), "BUTTON,A,SPAN,BR,BUTTON,A / BUTTON,A,SPAN,BR,BUTTON,A / "
                           "BUTTON,A,SPAN,#text");
    EXPECT_EQ(Eval("document.getElementById('Run2Translation').textContent"), "Drei mit drei");
    EXPECT_EQ(Coloured(), "Drei|drei");
    EXPECT_EQ(Eval("document.getElementById('Run2').style.textDecoration"), "underline");
    EXPECT_EQ(Visibility("Run1"), "hidden");
    EXPECT_EQ(Eval("document.getElementById('dvRun2inpt').value"), "-200");
    m_host.calls.clear();
    Eval("document.getElementById('Run2Translation').click(); 0");
    ASSERT_TRUE(PumpUntil([&] { return !m_host.CallsTo("SetPlayPosition").empty(); }));
    EXPECT_EQ(m_host.CallsTo("SetPlayPosition")[0].args, (std::vector<std::string>{"2", "3"}));

    EXPECT_EQ(Call("ShowTranslationLines", "", ""), "1");
    EXPECT_EQ(Eval(shape), "BUTTON,A,SPAN,#text / BUTTON,A,SPAN,#text / BUTTON,A,SPAN,#text");
    EXPECT_EQ(Coloured(), "");
    EXPECT_EQ(Eval("document.getElementById('Run2').style.textDecoration"), "underline");
}

TEST_F(StudyToolsPage, NewWordsAreColouredLiterallyAsWholeWordsIgnoringCase)
{
    Render({"I like apple pie, said the other one.", "An APPLE a day; pineapple; Apples.",
            "C++ and C# differ; a.b is not axb; <b>bold</b> stays text.", "我喜欢吃苹果。",
            "Snap^chat and 100% sure?", "İİ Straße, ΟΔΟΣ."});
    const std::string textBefore = Eval("document.getElementById('Run').textContent");
    const struct
    {
        const char* word;
        const char* coloured;
    } cases[] = {
        {"apple", "apple|APPLE"},
        {"the", "the"},
        {"C++", "C++"},
        {"a.b", "a.b"},
        {"<b>", "<b>"},
        {"苹果", "苹果"},
        {"Snap^chat", "Snap^chat"},
        {"100%", "100%"},
        {"x", ""},
        // Letters whose lower case is longer, or differs at a word's end, shift nothing.
        {"STRASSE", ""},
        {"straße", "Straße"},
        {"οδος", "ΟΔΟΣ"},
    };
    for (const auto& c : cases)
    {
        Eval("Array.prototype.forEach.call(document.querySelectorAll('font'), function (f) {"
             "  f.replaceWith.apply(f, Array.prototype.slice.call(f.childNodes)); }); 0");
        EXPECT_EQ(Call("SetNewWordsColor", c.word, ""), "1");
        EXPECT_EQ(Coloured(), c.coloured) << c.word;
    }
    // Colouring is presentation only: the text of every line stays as it was.
    EXPECT_EQ(Eval("document.getElementById('Run').textContent"), textBefore);
    EXPECT_EQ(Eval("document.querySelectorAll('#Run b').length"), "0");
}

TEST_F(StudyToolsPage, AListColoursEachEntryAndPhrasesAcrossColouredWords)
{
    Render({"The red apple pie.", "No apple\tpie here; apple", "pie is on the next line."});
    EXPECT_EQ(Call("SetNewWordsColor", "apple\r\n\r\nred apple pie\r\n", ""), "1");
    EXPECT_EQ(Coloured(), "red |apple|apple| pie|apple|apple");
    EXPECT_EQ(Eval("getComputedStyle(document.querySelector('#Run1 font')).color"),
              Eval("getComputedStyle(document.querySelector('#Run1 font font')).color"));
    EXPECT_NE(Eval("getComputedStyle(document.querySelector('#Run1 font')).color"),
              Eval("getComputedStyle(document.getElementById('Run1')).color"));
    // A sentence still plays from a click on a coloured word.
    m_host.calls.clear();
    Eval("document.querySelector('#Run2 font').click(); 0");
    ASSERT_TRUE(PumpUntil([&] { return !m_host.CallsTo("SetPlayPosition").empty(); }));
    EXPECT_EQ(m_host.CallsTo("SetPlayPosition")[0].args[0], "2");
}

TEST_F(StudyToolsPage, EachSearchLooksTenThousandCharactersAhead)
{
    const std::string filler(9970, 'z');
    // "apple" 9972 characters after the end of the first: found. The next one lies more
    // than 10000 characters on: not found, and nothing after it either.
    Render({"apple " + filler + " apple", std::string(10010, 'y'), "apple"});
    Call("SetNewWordsColor", "apple", "");
    EXPECT_EQ(Coloured(), "apple|apple");

    Render({"apple " + filler + filler + " apple"});
    Call("SetNewWordsColor", "apple", "");
    EXPECT_EQ(Coloured(), "apple");
}

TEST_F(StudyToolsPage, MarkingTheSelectionAddsItOnceAndLeavesNoSelection)
{
    Render({"Eat  apple\u3000now, an Apple a day.", "Apple pie", "a \u3000 b"});
    // Two half-width spaces before, a full-width one after.
    Select("Run1", 3, 11);
    EXPECT_EQ(Call("IsSelected"), "true");
    EXPECT_EQ(Call("SetNewWords", ""), "apple");
    EXPECT_EQ(Coloured(), "apple|Apple|Apple");
    EXPECT_EQ(Call("IsSelected"), "false");

    // Already listed: nothing is added, nothing coloured, and the selection stays.
    Select("Run1", 5, 10);
    EXPECT_EQ(Call("SetNewWords", "pear\r\napple"), "");
    EXPECT_EQ(Call("IsSelected"), "true");
    EXPECT_EQ(Coloured(), "apple|Apple|Apple");

    // The list compares case.
    Select("Run2", 0, 5);
    EXPECT_EQ(Call("SetNewWords", "pear\r\napple"), "Apple");

    // Spaces only: a selection, but nothing to add.
    Select("Run3", 1, 4);
    EXPECT_EQ(Call("IsSelected"), "true");
    EXPECT_EQ(Call("GetSelectText"), "");
    EXPECT_EQ(Call("SetNewWords", ""), "");
    EXPECT_EQ(Call("SetClipboardData"), "1");
}

TEST_F(StudyToolsPage, AnotherColourSearchesAnyTextAndLeavesTheLastMatchSelected)
{
    Render({"apple pineapple", "Snapple"});
    EXPECT_EQ(Call("selectText", "apple^false", "blue"), "1");
    EXPECT_EQ(Coloured(), "apple|apple|apple");
    EXPECT_EQ(Eval("var n = getSelection().anchorNode;"
                   "getSelection().toString() + '|' + "
                   "(n.nodeType === 1 ? n : n.parentElement).closest('a').id"),
              "apple|Run2");
}

TEST_F(StudyToolsPage, SelectedTextLosesTheLineButtonsAndTheSpacesAround)
{
    Render({"First line.", "Second line.\u3000", "Third."});
    for (const char* time : {"1", "2", "3"})
        Call("HideShowRuns", time, "true");
    for (const char* time : {"1", "2", "3"})
        Call("HideShowRuns", time, "false");
    SelectItems("Run1", "Run2");
    EXPECT_EQ(Call("IsSelected"), "true");
    EXPECT_EQ(Call("GetSelectText"), "First line.\nSecond line.");
    EXPECT_EQ(Call("SetClipboardData"), "1First line.\nSecond line.");

    // Only at the start of a line: further on, "显示" is the learner's text.
    Render({"显示器 shows 显示", "B"});
    Select("Run1", 0, 12);
    EXPECT_EQ(Call("GetSelectText"), "器 shows 显示");

    Eval("getSelection().removeAllRanges(); 0");
    EXPECT_EQ(Call("IsSelected"), "false");
    EXPECT_EQ(Call("SetClipboardData"), "1");
}

TEST_F(StudyToolsPage, ARightClickAsksForTheHostsMenuAndKeepsTheSelection)
{
    Render({"Keep this selected."});
    Select("Run1", 5, 9);
    m_host.calls.clear();
    EXPECT_EQ(Eval("[document.getElementById('Run1').dispatchEvent(new MouseEvent('mousedown',"
                   "   {bubbles: true, cancelable: true, button: 2})),"
                   " document.getElementById('Run1').dispatchEvent(new MouseEvent('contextmenu',"
                   "   {bubbles: true, cancelable: true, button: 2}))].join()"),
              "false,false");
    EXPECT_EQ(m_host.CallsTo("ShowContextMenu").size(), 1u);
    EXPECT_EQ(Call("GetSelectText"), "this");
}
