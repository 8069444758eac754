// Dictation in the real page: the covered lesson gives its text to no reader, selection,
// copy or find; the answer line follows the current sentence and keeps what was typed; a
// check shows the sentence marked; and turning dictation off gives the lesson back as it
// was.
#include "DictationCheck.h"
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
        lrc += "[00:0" + std::to_string(i + 1) + ".00]" + lines[i] + "\r\n";
    return lrc;
}

const std::vector<std::string> kSentences = {"The quick brown fox.", "Jumps over <b>the</b> dog.",
                                             "Zebras sleep standing."};
const char* const kTranslation = "1.敏捷的狐狸。\n2.跳过那只狗。\n3.斑马站着睡觉。";
} // namespace

class DictationPage : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        // The host checks each answer as the program does.
        m_host.onCall = [this](const ExternalCall& call)
        {
            if (call.method != "CheckDictation")
                return;
            const int number = std::stoi(call.args[0].substr(0, 1)) - 1;
            m_bridge->Post(
                [this, start = call.args[0], number, answer = call.args[1]]
                {
                    Call("ShowDictationResult", start,
                         DictationResultJson(CheckDictation(kSentences[number], answer)));
                });
        };
        Call("AddRun", Lyric(kSentences), kTranslation);
    }

    /// Makes the sentence current as the engine does when the learner chooses it; the host
    /// then has the answer line follow.
    void MakeCurrent(const std::string& start)
    {
        if (!m_current.empty())
            Call("SetRemoveUnderline", m_current, "false");
        Call("SetRemoveUnderline", start, "true");
        Call("FollowDictationLine");
        m_current = start;
    }

    /// Types `text` into the answer line as the learner does: each change is an input
    /// event.
    void Type(const std::string& text)
    {
        Eval("var a = document.querySelector('.dictation-answer'); a.value = " + JsString(text) +
             "; a.dispatchEvent(new Event('input')); 0");
    }

    void PressEnter()
    {
        Eval("document.querySelector('.dictation-answer').dispatchEvent(new KeyboardEvent("
             "'keydown', {key: 'Enter', bubbles: true, cancelable: true})); 0");
        PumpUntil([&]
                  { return Eval("document.querySelectorAll('.dictation-result').length") != "0"; });
        PumpFor(20);
    }

    /// The sentence item that holds the answer line, from 0; -1 for none.
    std::string AnswerLineItem()
    {
        return Eval("var line = document.querySelector('.dictation-line');"
                    "line ? Array.prototype.indexOf.call(document.querySelectorAll('#Run > li'),"
                    "  line.parentNode) : -1");
    }

    std::string m_current;
};

TEST_F(DictationPage, CoveredTextIsNotShownSelectedCopiedOrFoundAndComesBackAsItWas)
{
    // The learner's state before: a new word coloured, the third sentence hidden and part
    // of the first sentence selected.
    Call("SetNewWordsColor", "fox");
    Call("HideShowRuns", "3", "true");
    Eval("var t = document.getElementById('Run1').lastChild, r = document.createRange();"
         "r.setStart(document.getElementById('Run1').firstChild, 4); r.setEnd(t, 1);"
         "getSelection().removeAllRanges(); getSelection().addRange(r); 0");
    const std::string selected = Eval("getSelection().toString()");
    ASSERT_EQ(selected, "quick brown fox.");
    const std::string before = Eval("document.getElementById('Run').innerHTML");

    Call("SetDictation", "true", "{}");
    const std::string shown = Eval("document.body.innerText");
    for (const char* word : {"quick", "Jumps", "Zebras", "狐狸", "斑马", "fox"})
        EXPECT_EQ(shown.find(word), std::string::npos) << word;
    EXPECT_EQ(Eval("getSelection().toString()"), "");
    // Selecting everything, and copying, gives none of it.
    Eval("getSelection().selectAllChildren(document.body); 0");
    EXPECT_EQ(Call("SetClipboardData").find("quick"), std::string::npos);
    EXPECT_EQ(Call("GetSelectText").find("Zebras"), std::string::npos);
    // Find colours nothing, and the lesson's text goes nowhere.
    Call("selectText", "quick^false", "blue");
    Call("selectText", "斑马^false", "blue");
    EXPECT_EQ(Eval("document.querySelectorAll('font[color=\"blue\"]').length"), "0");
    EXPECT_EQ(Call("Getlrc"), "");

    // A translation line given meanwhile comes covered too.
    Call("ShowTranslationLines", "", "");
    Call("ShowTranslationLines", kTranslation, "fox");
    EXPECT_EQ(Eval("document.body.innerText").find("狐狸"), std::string::npos);

    Call("SetDictation", "false", "");
    EXPECT_EQ(Eval("document.getElementById('Run').innerHTML"), before);
    EXPECT_EQ(Eval("getSelection().toString()"), selected);
    EXPECT_EQ(Call("Getlrc").substr(0, 20), "The quick brown fox.");
}

TEST_F(DictationPage, TheAnswerLineFollowsTheCurrentSentenceAndKeepsEachAnswer)
{
    Call("SetDictation", "true", "{}");
    EXPECT_EQ(AnswerLineItem(), "-1");
    MakeCurrent("1");
    EXPECT_EQ(AnswerLineItem(), "0");
    EXPECT_EQ(Eval("document.activeElement.className"), "dictation-answer");
    Type("the quick");
    ASSERT_FALSE(m_host.CallsTo("DictationTyped").empty());
    EXPECT_EQ(m_host.CallsTo("DictationTyped").back().args,
              (std::vector<std::string>{"1", "the quick"}));

    MakeCurrent("2");
    EXPECT_EQ(AnswerLineItem(), "1");
    EXPECT_EQ(Eval("document.querySelector('.dictation-answer').value"), "");
    // The host hears where the line is, for ← to replay that sentence.
    ASSERT_FALSE(m_host.CallsTo("DictationLine").empty());
    EXPECT_EQ(m_host.CallsTo("DictationLine").back().args, (std::vector<std::string>{"2"}));
    Type("jumps");
    MakeCurrent("1");
    EXPECT_EQ(Eval("document.querySelector('.dictation-answer').value"), "the quick");
    MakeCurrent("2");
    EXPECT_EQ(Eval("document.querySelector('.dictation-answer').value"), "jumps");

    // In the answer line the arrow keys still step through the lesson; in an end-adjust
    // field they do not.
    EXPECT_EQ(Call("IsEditingField"), "false");
    Call("CreateNumberButton", "1?2?3", "0?0?0");
    Call("ShowHideNumberButton", "1?2?3", "true");
    Eval("document.querySelector('.number_input input').focus(); 0");
    EXPECT_EQ(Call("IsEditingField"), "true");

    // The answers the host kept come back with dictation, under the sentence current then,
    // also when a pause has taken its underline away.
    Call("SetDictation", "false", "");
    MakeCurrent("1");
    Call("SetRemoveUnderline", "1", "false");
    Call("SetDictation", "true", "{\"1\": {\"answer\": \"kept <i>\"}}");
    EXPECT_EQ(AnswerLineItem(), "0");
    EXPECT_EQ(Eval("document.querySelector('.dictation-answer').value"), "kept <i>");
}

TEST_F(DictationPage, EnterShowsTheSentenceMarkedWithTheScoreAndMarkupAsText)
{
    Call("SetDictation", "true", "{}");
    MakeCurrent("2");
    Type("jumps over the <script>x</script> dogs");
    PressEnter();
    ASSERT_EQ(m_host.CallsTo("CheckDictation").size(), 1u);
    EXPECT_EQ(m_host.CallsTo("CheckDictation")[0].args,
              (std::vector<std::string>{"2", "jumps over the <script>x</script> dogs"}));

    auto marked = [&](const std::string& kind)
    {
        return Eval("Array.prototype.map.call(document.querySelectorAll('.dictation-" + kind +
                    "'), function (e) { return e.textContent; }).join('|')");
    };
    EXPECT_EQ(marked("right"), "Jumps|over|the");
    EXPECT_EQ(marked("wrong"), "b|dog");
    EXPECT_EQ(marked("missing"), "b");
    EXPECT_EQ(marked("extra"), "script|dogs");
    EXPECT_EQ(Eval("getComputedStyle(document.querySelector('.dictation-extra'))"
                   ".textDecorationLine"),
              "line-through");
    EXPECT_EQ(marked("score"), "得分 50%");
    // The sentence's own "<b>" shows as text; nothing typed or shown became an element.
    EXPECT_NE(Eval("document.querySelector('.dictation-result').textContent").find("<b>the</b>"),
              std::string::npos);
    EXPECT_EQ(Eval("document.querySelectorAll('#Run b, #Run script, #Run i').length"), "0");
    // The revealed sentence is no lesson text to find.
    Call("selectText", "jumps^false", "blue");
    EXPECT_EQ(Eval("document.querySelectorAll('font[color=\"blue\"]').length"), "0");

    // Moving on and back shows the answer and its result again.
    MakeCurrent("3");
    MakeCurrent("2");
    EXPECT_EQ(Eval("document.querySelector('.dictation-answer').value"),
              "jumps over the <script>x</script> dogs");
    EXPECT_EQ(Eval("document.querySelectorAll('.dictation-result').length"), "1");
}
