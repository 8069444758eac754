// The lesson page rendering LRC text, reporting clicks, marking the current sentence and
// running the end-adjust fields, in the real web engine through the real bridge.
#include "PageFixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Args = std::vector<std::string>;

// Drops the method names and keeps the order of the calls, so that a run of calls to one host
// method can be compared with a single literal.
std::vector<Args> ArgsOf(const std::vector<ExternalCall>& calls)
{
    std::vector<Args> args;
    for (const ExternalCall& call : calls)
        args.push_back(call.args);
    return args;
}

} // namespace

// The tests drive the page through Call and Eval and read the outcome from two places: the DOM,
// and the calls recorded in m_host. That record grows until it is cleared, so a test clears it
// before the action it wants to judge.
class LessonPage : public PageFixture
{
protected:
    // Returns what AddRun returns, which is the lesson's title. The record is cleared first, so
    // afterwards it holds only the calls this rendering made, and AnswerCreateNumberButton relies
    // on that.
    std::string Render(const std::string& lrc, const std::string& translation = "")
    {
        m_host.calls.clear();
        return Call("AddRun", lrc, translation);
    }

    /// id "|" name "|" text of every sentence anchor, in list order.
    std::vector<std::string> Sentences()
    {
        // Translation anchors sit in the same list items and are told apart only by the end of
        // their id. The separator is U+0001 because sentence text may well hold '|' or a comma.
        const std::string joined =
            Eval("Array.prototype.map.call(document.querySelectorAll('#Run > li > a:not([id$=\"T"
                 "ranslation\"])'), function (a) {"
                 "  return a.id + '|' + a.getAttribute('name') + '|' + a.textContent;"
                 "}).join('\\u0001')");
        std::vector<std::string> sentences;
        // Without this an empty list would come back as one empty sentence, since the loop below
        // pushes before it looks for the end.
        if (joined.empty())
            return sentences;
        std::size_t start = 0;
        for (;;)
        {
            const std::size_t end = joined.find('\x01', start);
            // For the last sentence end is npos; the count is then larger than what is left and
            // substr stops at the end of the string.
            sentences.push_back(joined.substr(start, end - start));
            if (end == std::string::npos)
                return sentences;
            start = end + 1;
        }
    }

    /// The host answers CreateNumberButton() as the lesson view does: one field per
    /// registered sentence.
    void AnswerCreateNumberButton(const std::string& endAdjust = "0")
    {
        // The handler outlives this call, so the value is captured by copy. It must be set before
        // Render, because the page asks for the fields while it renders.
        m_host.onCall = [this, endAdjust](const ExternalCall& call)
        {
            if (call.method != "CreateNumberButton")
                return;
            // The same name goes both ways: the page calls the host's CreateNumberButton without
            // arguments, and the answer calls the page's own function once for each recorded
            // CreateRun, with its start time. Had the record not been cleared before the
            // rendering, sentences of an earlier one would get fields too.
            for (const ExternalCall& run : m_host.CallsTo("CreateRun"))
                Call("CreateNumberButton", run.args[0], endAdjust);
        };
    }

    /// Clicks an element as the learner would; the page reports the click as an event of
    /// its own once the host call has returned.
    void Click(const std::string& selector)
    {
        // The closing 0 gives the script a plain value to return, as click() itself returns
        // nothing.
        Eval("document.querySelector(" + JsString(selector) + ").click(); 0");
    }

    /// Sends a key down to the end-adjust input; true when the page let the key act.
    bool KeyDown(const std::string& inputId, int keyCode, bool shift = false, bool ctrl = false)
    {
        // dispatchEvent returns false when a handler called preventDefault, and that works only on
        // a cancelable event. Without that flag a refused key would look allowed.
        return Eval("document.getElementById('" + inputId +
                    "').dispatchEvent(new KeyboardEvent('keydown', {keyCode: " +
                    std::to_string(keyCode) + ", shiftKey: " + (shift ? "true" : "false") +
                    ", ctrlKey: " + (ctrl ? "true" : "false") +
                    ", cancelable: true, bubbles: true}))") == "true";
    }
};

// One LRC text with both outcomes of rendering it: what the host is told and what the list shows.
struct GrammarCase
{
    const char* lrc;
    // Numbers travel as text without trailing zeros: [01:16.23] gives "76.23" and [01:20.00] gives
    // "80". The last sentence ends at "6000". The time before the first sentence is that of the
    // last one, so a lone sentence at 5 has 5 there.
    std::vector<Args> createRuns;       // start, end, time before, count, number
    // The id takes the start with its point written as 'n', so 76.23 becomes Run76n23. The name is
    // start and end joined by '?', the form in which a position is passed around in the page.
    std::vector<std::string> sentences; // id | name | text
};

// The cases are rendered one after another in the same page, so each also shows that a rendering
// leaves nothing of the one before it.
TEST_F(LessonPage, RendersTimedLinesAsTheLrcGrammarSays)
{
    const std::vector<GrammarCase> cases = {
        {"[01:16.23]Hello\r\n[01:20.00]World",
         {{"76.23", "80", "80", "3", "1"}, {"80", "6000", "76.23", "3", "2"}},
         {"Run76n23|76.23?80|Hello", "Run80|80?6000|World"}},
        {"[00:05.00]Hi", {{"5", "6000", "5", "3", "1"}}, {"Run5|5?6000|Hi"}},
        {"[02:00.50]A", {{"120.5", "6000", "120.5", "3", "1"}}, {"Run120n5|120.5?6000|A"}},
        // Each tag at the start of a line gives a sentence with the line's text.
        {"[00:01.00][00:02.00]Hi",
         {{"1", "2", "2", "3", "1"}, {"2", "6000", "1", "3", "2"}},
         {"Run1|1?2|Hi", "Run2|2?6000|Hi"}},
        // A tag without its fraction counts only at the start of a line.
        {"Hi [00:05]\r\n[00:07.5]Yes", {{"7.5", "6000", "7.5", "3", "1"}}, {"Run7n5|7.5?6000|Yes"}},
        // Text before the tag is dropped; empty parts read as 0.
        {"say [:.5]it", {{"0.5", "6000", "0.5", "3", "1"}}, {"Run0n5|0.5?6000|it"}},
        // Sentences are in time order, since each ends where the next begins.
        {"[02:00.00]A\r[00:10.00]B\r[01:00.00]C",
         {{"10", "60", "120", "3", "1"},
          {"60", "120", "10", "3", "2"},
          {"120", "6000", "60", "3", "3"}},
         {"Run10|10?60|B", "Run60|60?120|C", "Run120|120?6000|A"}},
        // Lines may end in LF alone.
        {"[00:01.00]A\n[00:02.00]B\n",
         {{"1", "2", "2", "3", "1"}, {"2", "6000", "1", "3", "2"}},
         {"Run1|1?2|A", "Run2|2?6000|B"}},
    };
    for (const GrammarCase& c : cases)
    {
        SCOPED_TRACE(c.lrc);
        Render(c.lrc);
        EXPECT_EQ(ArgsOf(m_host.CallsTo("CreateRun")), c.createRuns);
        EXPECT_EQ(Sentences(), c.sentences);
        // Counts the items themselves, so that one without a sentence anchor, which Sentences()
        // would miss, is noticed as well.
        EXPECT_EQ(Eval("document.querySelectorAll('#Run > li').length"),
                  std::to_string(c.sentences.size()));
    }
}

// The title is what stands inside the tag; " title" after the bracket is not part of it. The third
// rendering returns an empty text, so a title does not carry over from the lesson before.
TEST_F(LessonPage, ReturnsTheLastTitleTag)
{
    EXPECT_EQ(Render("[ti:Lesson One]\r\n[00:01.00]A"), "Lesson One");
    EXPECT_EQ(Render("[ti:Draft]\r\n[ti:Final] title\r\n[00:01.00]A"), "Final");
    EXPECT_EQ(Render("[00:01.00]A"), "");
    EXPECT_EQ(Render(""), "");
}

TEST_F(LessonPage, LyricMarkupIsShownLiterally)
{
    Render("[00:01.00]a <b>bold</b> word\r\n[00:02.00]<img src=x onerror=\"window.hacked=1\">");
    // An image reports its failure to load later, not while it is inserted. Without the wait the
    // check of window.hacked could pass before the handler had its chance.
    PumpFor(100);
    EXPECT_EQ(Eval("document.getElementById('Run1').textContent"), "a <b>bold</b> word");
    EXPECT_EQ(Eval("document.querySelectorAll('#Run b, #Run img').length"), "0");
    EXPECT_EQ(Eval("typeof window.hacked"), "undefined");
    // lrcText is a variable of the page. It holds the sentences as plain text, each followed by a
    // CR, with the time tags gone.
    EXPECT_EQ(Eval("lrcText"), "a <b>bold</b> word\r<img src=x onerror=\"window.hacked=1\">\r");
}

// Three sentences with two translation lines, so that both kinds of row appear: the first two have
// a second button and anchor after the BR, the third has only a text node after its field holder.
TEST_F(LessonPage, SentenceItemsHoldButtonsAnchorsAndFieldHolders)
{
    Render("[00:01.00]A\r\n[00:02.00]B\r\n[00:03.00]C", "1.Good morning\r\n2.Thank you\r\n");
    const std::string shape = "Array.prototype.map.call(document.querySelectorAll('#Run > li'),"
                              "function (li) { return Array.prototype.map.call(li.childNodes,"
                              "  function (n) { return n.nodeName; }).join(','); }).join(' / ')";
    EXPECT_EQ(Eval(shape), "BUTTON,A,SPAN,BR,BUTTON,A / BUTTON,A,SPAN,BR,BUTTON,A / "
                           "BUTTON,A,SPAN,#text");
    // The numbers are taken off. The CR stays because the lines are parted at the LF, and the text
    // expected here depends on that.
    EXPECT_EQ(Eval("document.getElementById('Run1Translation').textContent"), "Good morning\r");
    EXPECT_EQ(Eval("document.getElementById('Run2Translation').textContent"), "Thank you\r");
    // The translation carries the same start and end as its sentence, so a click on it plays the
    // same stretch.
    EXPECT_EQ(Eval("document.getElementById('Run2Translation').getAttribute('name')"), "2?3");
    EXPECT_EQ(Eval("document.getElementById('Run3Translation')"), "null");
    EXPECT_EQ(Eval("document.querySelector('#Run > li:last-child').lastChild.data"), " ");

    const std::string button = "document.querySelector('#Run > li > button')";
    EXPECT_EQ(Eval(button + ".type + ' ' + " + button + ".style.display + ' ' + " + button +
                   ".textContent"),
              "button none 显示");
    // The holder starts hidden and empty, right after the sentence's anchor. Fields come into it
    // only when the host answers CreateNumberButton.
    EXPECT_EQ(Eval("var s = document.getElementById('dvRun1'); s.style.display + ' ' + "
                   "s.childNodes.length + ' ' + s.previousSibling.id"),
              "none 0 Run1");
    // No anchor can take the page elsewhere.
    EXPECT_EQ(Eval("document.querySelectorAll('a[href]').length"), "0");
}

// Pairing goes by the place of the line. The blank second line still counts, so "Three" goes to
// Run3 and Run2 gets no translation anchor at all. There is no CR in this text, hence none in the
// result.
TEST_F(LessonPage, TranslationLinesPairOnlyWhenPresent)
{
    Render("[00:01.00]A\r\n[00:02.00]B\r\n[00:03.00]C", "1.One\n\n3.Three");
    EXPECT_EQ(Eval("['Run1', 'Run2', 'Run3'].map(function (id) {"
                   "  var t = document.getElementById(id + 'Translation');"
                   "  return t ? t.textContent : '-'; }).join('|')"),
              "One|-|Three");
}

TEST_F(LessonPage, ALessonWithoutTimedLinesLeavesNoSentencesButStillFinishes)
{
    // The stored note is for time 1, which the first rendering has and the second has not, so that
    // a note sent without its sentence would show.
    Call("OpenCreateXMLMp3Data",
         "<Data><Runs><Run Time=\"1\" Count=\"3\" EndAdjust=\"0\">note</Run></Runs></Data>");
    Render("[00:01.00]A\r\n[00:02.00]B");
    // A tag without a fraction that does not open its line is no time tag, so this lesson has a
    // title but no sentence, and the two rows rendered before must go.
    EXPECT_EQ(Render("[ti:Notes only]\r\nno tags here [00:05]"), "Notes only");
    EXPECT_TRUE(m_host.CallsTo("CreateRun").empty());
    EXPECT_TRUE(m_host.CallsTo("InitialiseRunFromXML").empty());
    // The request for fields also marks the end of a rendering for the host, so it comes even when
    // there is nothing to make fields for.
    EXPECT_EQ(m_host.CallsTo("CreateNumberButton").size(), 1u);
    EXPECT_EQ(Eval("document.getElementById('Run').childNodes.length"), "0");
    EXPECT_EQ(Eval("lrcText"), "");
}

// The order matters to the host: a sentence must be registered before its stored note and
// adjustment arrive, and the request for fields comes last, when the values to put in them are
// known.
TEST_F(LessonPage, RegistersSentencesThenStoredDataThenAsksForFields)
{
    // Without a lesson data document nothing stored is sent.
    Render("[00:01.00]A\r\n[00:02.00]B");
    std::vector<std::string> order;
    for (const ExternalCall& call : m_host.calls)
        order.push_back(call.method);
    EXPECT_EQ(order, (std::vector<std::string>{"CreateRun", "CreateRun", "CreateNumberButton"}));
    EXPECT_EQ(m_host.CallsTo("CreateNumberButton")[0].args, Args{});

    // Only time 2 has an entry, so two sentences give a single InitialiseRunFromXML.
    Call("OpenCreateXMLMp3Data",
         "<Data><Runs><Run Time=\"2\" Count=\"3\" EndAdjust=\"-200\">note</Run></Runs></Data>");
    Render("[00:01.00]A\r\n[00:02.00]B");
    order.clear();
    for (const ExternalCall& call : m_host.calls)
        order.push_back(call.method);
    EXPECT_EQ(order, (std::vector<std::string>{"CreateRun", "CreateRun", "InitialiseRunFromXML",
                                               "CreateNumberButton"}));
}

TEST_F(LessonPage, ClicksOnASentencePlayItAndClicksOnEmptySpacePauseUnlessTheySelect)
{
    // The presses below include one on #dvRun1inpt, which exists only if the host has answered
    // with fields.
    AnswerCreateNumberButton();
    Render("[00:01.00]A word\r\n[00:02.50]B", "1.Eins\r\n2.Zwei");
    Call("ShowHideNumberButton", "1", "true");
    m_host.calls.clear();

    // Each click as the pointer makes it: a press of the main button, then the click with
    // its click count. "select" makes a selection between the two, as a drag does; "keep"
    // selects the word before the press, as an earlier double click did.
    Eval("function press(selector, count, selection) {"
         "  var e = document.querySelector(selector), s = getSelection();"
         "  s.removeAllRanges();"
         "  var word = document.createRange(); word.setStart(document.getElementById('Run1')"
         "    .firstChild, 2); word.setEnd(document.getElementById('Run1').firstChild, 6);"
         "  if (selection === 'keep') s.addRange(word);"
         "  e.dispatchEvent(new MouseEvent('mousedown', {bubbles: true, button: 0}));"
         "  if (selection === 'select') s.addRange(word);"
         "  e.dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true,"
         "    detail: count}));"
         "}"
         "press('html', 1);" // below the lesson
         "press('body', 1);"
         "press('#Run', 1);"
         "press('#Run > li:nth-child(2)', 1);" // beside a sentence on its row
         "press('#Run > li > button', 1);"     // a line's button: its own action
         "press('#dvRun1inpt', 1);"            // an end-adjust field
         "press('#Run1', 1);"
         "press('#Run2n5Translation', 1);"
         "press('#Run1', 2);" // the second click of a double click
         "press('#Run1', 3);"
         "press('#Run1', 1, 'select');" // the end of a drag
         "press('body', 1, 'select');"
         "press('body', 2);"
         "press('#Run1', 1, 'keep');" // a click on a selected word
         "press('body', 1, 'keep');"
         "0");
    ASSERT_TRUE(PumpUntil([&] { return !m_host.calls.empty(); }));
    std::vector<std::string> made;
    // The second argument is added only where there is one, so StopPlay prints as "StopPlay()".
    for (const ExternalCall& call : m_host.calls)
        made.push_back(call.method + "(" + call.args[0] +
                       (call.args.size() > 1 ? "," + call.args[1] : "") + ")");
    // Fifteen presses leave eight calls. The first four are on empty space and pause; the line
    // button and the field give none; Run1 and the second translation play. The second and third
    // clicks and those that end a selection give none. The last two play and pause, since a
    // selection that was there before the press does not count as made by it.
    EXPECT_EQ(made,
              (std::vector<std::string>{"StopPlay()", "StopPlay()", "StopPlay()", "StopPlay()",
                                        "SetPlayPosition(1,2.5)", "SetPlayPosition(2.5,6000)",
                                        "SetPlayPosition(1,2.5)", "StopPlay()"}));

    // The page's own function takes start and end in one text and parts them at the '?' before it
    // calls the host.
    EXPECT_EQ(Call("SetPlayPosition", "7?9", ""), "1");
    EXPECT_EQ(m_host.CallsTo("SetPlayPosition").back().args, (Args{"7", "9"}));
    EXPECT_EQ(Call("SetPlayPosition", "7", ""), "1");
    // Three plays from the clicks and one from "7?9". The text without a '?' still returns "1" but
    // reaches no host call.
    EXPECT_EQ(m_host.CallsTo("SetPlayPosition").size(), 4u);
}

TEST_F(LessonPage, TheBrowsersOwnContextMenuStaysOff)
{
    // False means that the page cancelled the event, which is what keeps the engine from opening
    // its menu.
    EXPECT_EQ(Eval("document.body.dispatchEvent(new MouseEvent('contextmenu',"
                   "  {bubbles: true, cancelable: true}))"),
              "false");
}

TEST_F(LessonPage, UnderlineMarksOnlyTheCurrentSentenceAndKeepsHiddenOnesHidden)
{
    Render("[00:01.00]A\r\n[00:02.00]B", "1.Eins\r\n2.Zwei");
    // The computed style is read rather than the attribute, so an underline that came from a style
    // rule would count too.
    const std::string decorations =
        "['Run1', 'Run2', 'Run1Translation'].map(function (id) {"
        "  return getComputedStyle(document.getElementById(id)).textDecorationLine;"
        "}).join(' ')";
    EXPECT_EQ(Call("SetRemoveUnderline", "1", "true"), "1");
    EXPECT_EQ(Eval(decorations), "underline none none");
    Call("SetRemoveUnderline", "1", "false");
    // The host removes the old mark itself: marking 2 is not expected to unmark 1, so both calls
    // are made.
    Call("SetRemoveUnderline", "2", "true");
    EXPECT_EQ(Eval(decorations), "none underline none");

    // A sentence hidden by its line button must stay hidden while it plays. Marking and unmarking
    // may therefore change the decoration only, not rewrite the whole style.
    Eval("document.getElementById('Run1').style.visibility = 'hidden'; 0");
    Call("SetRemoveUnderline", "1", "true");
    EXPECT_EQ(Eval("var a = document.getElementById('Run1');"
                   "a.style.visibility + ' ' + a.style.textDecoration"),
              "hidden underline");
    Call("SetRemoveUnderline", "1", "false");
    EXPECT_EQ(Eval("document.getElementById('Run1').style.visibility"), "hidden");

    // A time without a sentence is accepted quietly.
    EXPECT_EQ(Call("SetRemoveUnderline", "99", "true"), "1");
}

TEST_F(LessonPage, TheCurrentSentenceIsScrolledIntoView)
{
    std::string lrc;
    // Seconds run past 59 here, so that i is the start time and also the number in the id:
    // "[00:180.00]" becomes Run180.
    for (int i = 0; i < 200; ++i)
        lrc += "[00:" + std::to_string(i) + ".00]Sentence number " + std::to_string(i) + "\r\n";
    Render(lrc);
    const auto inView = [this](int second)
    {
        return Eval("var r = document.getElementById('Run" + std::to_string(second) +
                    "').getBoundingClientRect(); r.top >= 0 && r.bottom <= window.innerHeight");
    };

    // Just below the visible part: the page turns by one visible height less a line.
    const std::string firstHidden =
        Eval("var n = 0; while (document.getElementById('Run' + n).getBoundingClientRect()"
             ".bottom <= window.innerHeight) n++; n");
    // Worked out before the mark is set, while the page is still at the top. With 600 pixels
    // visible and a line of 24 the page would turn by 576, which leaves the line just above the
    // new part in sight.
    const std::string turn = Eval("document.body.clientHeight - document.getElementById('Run" +
                                  firstHidden + "').offsetHeight");
    Call("SetRemoveUnderline", firstHidden, "true");
    EXPECT_EQ(Eval("window.pageYOffset"), turn);
    EXPECT_EQ(inView(std::stoi(firstHidden)), "true");

    // Far below and far above: the sentence is brought into sight either way.
    Call("SetRemoveUnderline", "180", "true");
    EXPECT_EQ(inView(180), "true");
    Call("SetRemoveUnderline", "100", "true");
    EXPECT_EQ(inView(100), "true");
    // Going back to the first sentence must end at exactly 0, which also gives the last check a
    // known place to start from.
    Call("SetRemoveUnderline", "0", "true");
    EXPECT_EQ(Eval("window.pageYOffset"), "0");

    // A sentence already in sight does not move the page.
    Call("SetRemoveUnderline", "3", "true");
    EXPECT_EQ(Eval("window.pageYOffset"), "0");
}

TEST_F(LessonPage, BackgroundColourAndTextSize)
{
    // Only "1" gives grey; another number and an empty code fall back to white. Both the attribute
    // and the colour the engine made of it are compared.
    const std::vector<std::pair<std::string, std::string>> colours = {
        {"1", "LIGHTGREY rgb(211, 211, 211)"},
        {"0", "WHITE rgb(255, 255, 255)"},
        {"2", "WHITE rgb(255, 255, 255)"},
        {"", "WHITE rgb(255, 255, 255)"}};
    for (const auto& [code, expected] : colours)
    {
        EXPECT_EQ(Call("SetBackgroundColor", code, ""), "1");
        EXPECT_EQ(Eval("document.body.getAttribute('bgcolor') + ' ' + "
                       "getComputedStyle(document.body).backgroundColor"),
                  expected)
            << code;
    }

    const std::string size = "getComputedStyle(document.body).fontSize";
    EXPECT_EQ(Eval(size), "20px");
    EXPECT_EQ(Call("SetContentFontSize", "30", ""), "1");
    EXPECT_EQ(Eval(size), "30px");
    // An empty size is ignored, so the size set before stays.
    Call("SetContentFontSize", "", "");
    EXPECT_EQ(Eval(size), "30px");
}

TEST_F(LessonPage, SentenceNumbersStayInsideTheWindowAtEveryTextSize)
{
    // The leftmost point of any number: the item's left edge less the width its marker
    // text ("12. ") takes in the item's font, with the number that has it.
    const std::string leftmostNumber =
        "(function () {"
        "  var worst = 1e9, at = 0, items = document.querySelectorAll('#Run > li');"
        "  for (var i = 0; i < items.length; i++) {"
        "    var probe = document.createElement('span');"
        "    probe.style.whiteSpace = 'pre';"
        "    probe.textContent = (i + 1) + '. ';"
        "    items[i].appendChild(probe);"
        "    var left = items[i].getBoundingClientRect().left - "
        "probe.getBoundingClientRect().width;"
        "    probe.remove();"
        "    if (left < worst) { worst = left; at = i + 1; }"
        "  }"
        "  return Math.floor(worst) + ' ' + at;"
        "})()";
    // Numbers of one, two and three digits, since the width of the marker grows with them.
    for (int count : {9, 12, 120})
    {
        std::string lrc;
        for (int k = 0; k < count; ++k)
        {
            char line[64];
            // Minutes and seconds are parted so that the seconds stay below 60: k = 119 gives
            // "[01:59.00]Sentence 120.".
            std::snprintf(line, sizeof line, "[%02d:%02d.00]Sentence %d.\n", k / 60, k % 60, k + 1);
            lrc += line;
        }
        Render(lrc);
        for (const char* size : {"8", "20", "26", "30"})
        {
            // The size changes after the rendering, so the room for the numbers has to follow the
            // size alone. The next count is then rendered at the size 30 left by this loop, which
            // tries the other order.
            Call("SetContentFontSize", size, "");
            const std::string leftmost = Eval(leftmostNumber);
            // The script returns "left number", and stoi stops at the space. The left edge was
            // rounded down, so even a fraction of a pixel outside the window gives -1 and fails.
            EXPECT_GE(std::stoi(leftmost), 0)
                << count << " sentences at size " << size << ": number " << leftmost;
        }
    }
}

TEST_F(LessonPage, EndAdjustFieldsShowTheValueInForceAndCheckWhatIsTyped)
{
    AnswerCreateNumberButton("-300");
    // The second sentence gives the first a real end, 7.5, which the replay after a change must
    // name.
    Render("[00:05.00]Hi\r\n[00:07.50]There");
    const std::string input = "dvRun5inpt";
    EXPECT_EQ(Eval("var i = document.getElementById('" + input +
                   "');"
                   "i.name + ' ' + i.value + ' ' + i.parentNode.className + ' ' + "
                   "i.parentNode.parentNode.id + ' ' + i.nextElementSibling.textContent"),
              "dvRun5inpt -300 number_input dvRun5 ms");

    // This is no key code but a mark for the loop below, which then sends a change event in place
    // of a key.
    const int kChange = 0; // the learner leaves the field
    struct Step
    {
        int inForce;       // the value in force before
        const char* typed; // what the field holds when the key comes
        int keyCode;
        const char* shown;    // the value afterwards
        const char* reported; // the value put in force, "" for none
    };
    // Codes 38 and 40 step up and down by 100, 13 is Enter and 27 Esc. 9950 + 100 passes the limit
    // and becomes 10000, which is reported; at 10000 already, nothing is. A step starts from the
    // typed number if it is valid (1200 gives 1300), else from the value in force ("abc" gives
    // 400). Enter reports even an unchanged 300; leaving the field does not. Spaces and "ms"
    // around a number are accepted, other letters, an empty field and 20000 are not.
    const std::vector<Step> steps = {
        {9950, "9950", 38, "10000", "10000"}, {10000, "10000", 38, "10000", ""},
        {-10000, "-10000", 40, "-10000", ""}, {-9950, "-9950", 40, "-10000", "-10000"},
        {300, "abc", 13, "300", ""},          {300, "20000", 13, "300", ""},
        {300, "250", 13, "250", "250"},       {300, "300", 13, "300", "300"},
        {300, " 250 ms", 13, "250", "250"},   {300, "-450", 13, "-450", "-450"},
        {300, "abc", 38, "400", "400"},       {300, "12x", 40, "200", "200"},
        {300, "1200", 38, "1300", "1300"},    {300, "0", 27, "300", ""},
        {300, "0", kChange, "0", "0"},        {300, "3000x", kChange, "300", ""},
        {300, "300", kChange, "300", ""},     {300, "", kChange, "300", ""},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.inForce) + " '" + step.typed + "' key " +
                     std::to_string(step.keyCode));
        // Sets the value the page falls back to. It has to come before the typed text, as it also
        // writes to the field.
        Call("SetEndAdjustValues", "5", std::to_string(step.inForce));
        Eval("document.getElementById('" + input + "').value = '" + step.typed + "'; 0");
        // Setting the value by script fires no change event, and clearing here leaves only the
        // calls made by the key or the change.
        m_host.calls.clear();
        if (step.keyCode == kChange)
            Eval("document.getElementById('" + input + "').dispatchEvent(new Event('change')); 0");
        else
            EXPECT_FALSE(KeyDown(input, step.keyCode));
        EXPECT_EQ(Eval("document.getElementById('" + input + "').value"), step.shown);
        if (*step.reported)
        {
            EXPECT_EQ(ArgsOf(m_host.CallsTo("SetEndAdjust")),
                      (std::vector<Args>{{"5", step.reported}}));
            // A value put in force also plays the sentence again, so that the learner hears the
            // new end.
            EXPECT_EQ(ArgsOf(m_host.CallsTo("SetPlayPosition")), (std::vector<Args>{{"5", "7.5"}}));
        }
        else
        {
            EXPECT_TRUE(m_host.calls.empty());
        }
    }
}

TEST_F(LessonPage, EndAdjustFieldsTakeNumbersAndEditingKeysOnly)
{
    AnswerCreateNumberButton();
    Render("[00:05.00]Hi");
    const std::string input = "dvRun5inpt";
    // The digits of both rows, the codes for minus on different engines and on the number pad,
    // then Backspace, Delete, Left, Right, Home, End and Tab. Up and Down are absent because the
    // field handles them itself and cancels them.
    for (int allowed : {48, 53, 57, 96, 105, 189, 173, 109, 8, 46, 37, 39, 36, 35, 9})
        EXPECT_TRUE(KeyDown(input, allowed)) << allowed;
    for (int refused : {65, 190, 32, 112})
        EXPECT_FALSE(KeyDown(input, refused)) << refused;
    // The key code is that of the digit 1, so the code alone is not enough and Shift has to be
    // looked at too.
    EXPECT_FALSE(KeyDown(input, 49, true)) << "shift+1 types '!'";
    // Select all, copy, paste, cut and undo. Code 65 is refused above as a letter and let through
    // here because of Ctrl.
    for (int withCtrl : {65, 67, 86, 88, 90})
        EXPECT_TRUE(KeyDown(input, withCtrl, false, true)) << "ctrl+" << withCtrl;
}

TEST_F(LessonPage, APressOnAnArrowStepsOnceAtOnceAndItsReleaseEndsTheStepping)
{
    AnswerCreateNumberButton();
    Render("[00:05.00]Hi");
    const std::string value = "document.getElementById('dvRun5inpt').value";
    // Button 0 is the upper arrow and button 1 the lower, in the order they stand in the field.
    const auto press = [this](const char* type, int button)
    {
        Eval(std::string("document.querySelectorAll('#dvRun5 button')[") + std::to_string(button) +
             "].dispatchEvent(new MouseEvent('" + type +
             "', {bubbles: true, cancelable: true, button: 0})); 0");
    };

    m_host.calls.clear();
    press("mousedown", 0);
    // Read before the release, so the step belongs to the press itself and not to a click.
    EXPECT_EQ(Eval(value), "100");
    press("mouseup", 0);
    // Both timers of the page must be gone: the one that waits before repeating and the one that
    // repeats. One left behind would go on changing the value after the release.
    EXPECT_EQ(Eval("String(numberRepeatDelay === null && numberRepeatTimer === null)"), "true");
    press("mousedown", 1);
    press("mouseup", 1);
    press("mousedown", 1);
    press("mouseup", 1);
    EXPECT_EQ(Eval(value), "-100");
    // The steps are 0 to 100, back to 0, then to -100, each reported once. A repeat that fired in
    // between would add an entry.
    EXPECT_EQ(ArgsOf(m_host.CallsTo("SetEndAdjust")),
              (std::vector<Args>{{"5", "100"}, {"5", "0"}, {"5", "-100"}}));

    EXPECT_EQ(Eval("var b = document.querySelector('#dvRun5 button');"
                   "b.dispatchEvent(new MouseEvent('mouseover')); var on = b.className;"
                   "b.dispatchEvent(new MouseEvent('mouseout')); on + '|' + b.className"),
              "on|");
}

TEST_F(LessonPage, EndAdjustFieldsAndChangesThroughTheHostCalls)
{
    // No answer to CreateNumberButton is set up here, so the holders stay empty until the test
    // fills them itself.
    Render("[00:05.00]Hi\r\n[00:06.00]Ho");
    EXPECT_EQ(Call("CreateNumberButton", "5", "abc"), "1");
    // A second call for the same sentence adds a field beside the first instead of replacing it,
    // hence two values below. The "abc" of the first call became 0.
    EXPECT_EQ(Call("CreateNumberButton", "5", "-250"), "1");
    EXPECT_EQ(Eval("Array.prototype.map.call(document.querySelectorAll('#dvRun5 input'),"
                   "function (i) { return i.value; }).join(' ')"),
              "0 -250");
    // No sentence starts at 99; the call does nothing that shows and still returns "1".
    EXPECT_EQ(Call("CreateNumberButton", "99", "0"), "1");

    m_host.calls.clear();
    EXPECT_EQ(Call("ChangeEndAdjustTime", "300", "5?6"), "1");
    std::vector<std::string> made;
    for (const ExternalCall& call : m_host.calls)
        made.push_back(call.method + "(" + call.args[0] + "," + call.args[1] + ")");
    // The new end must reach the host before the play request, or the sentence would be played
    // with the old one.
    EXPECT_EQ(made, (std::vector<std::string>{"SetEndAdjust(5,300)", "SetPlayPosition(5,6)"}));
}

TEST_F(LessonPage, ArrowButtonsShowArrowsOfTheirOwn)
{
    AnswerCreateNumberButton();
    Render("[00:05.00]Hi");
    // The computed style is asked, so the arrows count only if the style rule really applies to
    // these buttons.
    EXPECT_EQ(Eval("Array.prototype.map.call(document.querySelectorAll('#dvRun5 button'),"
                   "function (b) { return getComputedStyle(b).backgroundImage.indexOf("
                   "'data:image/svg+xml') >= 0; }).join(' ')"),
              "true true");
}

TEST_F(LessonPage, ALineButtonHidesAndShowsTheLineAfterIt)
{
    Render("[00:01.00]A", "1.Eins");
    // The label names what the next click will do, so it must change together with the visibility.
    const std::string state = "var a = document.getElementById('Run1Translation');"
                              "a.style.visibility + '|' + a.previousSibling.textContent";
    // The button after the BR belongs to the translation. The sentence's own button stands before
    // it in the item and must not be the one clicked.
    Click("#Run > li > br + button");
    EXPECT_EQ(Eval(state), "hidden|显示");
    Click("#Run > li > br + button");
    EXPECT_EQ(Eval(state), "visible|隐藏");
    // The sentence's own style was not touched, so each button acts on the line right after it and
    // on no other.
    EXPECT_EQ(Eval("document.getElementById('Run1').style.visibility"), "");
}
