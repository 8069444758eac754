// Lyric files as learners bring them, read by the lyric reader and rendered by the real
// page: line ends, time tag forms, shared times, offsets and encodings; and the host's own
// reading of them, which must agree with the page's.
#include "PageFixture.h"

#include "../core/TestFiles.h"
#include "LrcReader.h"
#include "LyricText.h"
#include "SampleLesson.h"
#include "SubtitleScript.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Args = std::vector<std::string>;

const std::string kBom = "\xEF\xBB\xBF";

// The first of each pair is a name for failure traces, since the second would print as an
// invisible break.
const std::pair<const char*, const char*> kLineEnds[] = {
    {"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}};

/// `text` with each LF replaced by `lineEnd`.
std::string WithLineEnds(const std::string& text, const std::string& lineEnd)
{
    // `text` must hold bare LFs: a CR already in front of one is copied through, so asking for CR
    // LF would then give CR CR LF. With clean input, "a\nb" and "\r\n" give "a\r\nb".
    std::string out;
    for (char c : text)
    {
        if (c == '\n')
            out += lineEnd;
        else
            out += c;
    }
    return out;
}
} // namespace

// Runs lyric text through the page's AddRun and gathers what came of it from three places: the
// calls the page made to its host, the anchors in the document and the script variable lrcText.
// Tests compare these whole, so a sentence too many fails as surely as one missing.
class LrcPage : public PageFixture
{
protected:
    struct Rendered
    {
        std::string title;
        // The time before wraps round: the first sentence carries the start of the last, so starts
        // 1 and 2 give {"1", "2", "2", ...} and {"2", "6000", "1", ...}. In a lyric file the last
        // sentence has no next start to end at and takes 6000.
        std::vector<Args> runs;             // CreateRun: start, end, time before, count, number
        std::vector<std::string> sentences; // anchor id | name | text
        std::string lessonText;
    };

    // Tests render many texts on one page and compare complete lists, so they rely on AddRun
    // replacing the sentences of the call before it. The title is what AddRun returns; its second
    // argument is the translation, left empty here.
    Rendered Render(const std::string& lrc)
    {
        // Without this, the CreateRun calls of an earlier Render in the same test would be counted
        // as this one's.
        m_host.calls.clear();
        Rendered r;
        r.title = Call("AddRun", lrc, "");
        for (const ExternalCall& call : m_host.CallsTo("CreateRun"))
            r.runs.push_back(call.args);
        // Anchors of translations are left out by the end of their id. U+0001 joins the entries
        // because a sentence's text can itself hold line breaks, tabs and other plain characters
        // that would make a poor separator.
        const std::string joined =
            Eval("Array.prototype.map.call(document.querySelectorAll("
                 "'#Run > li > a:not([id$=\"Translation\"])'), function (a) {"
                 "  return a.id + '|' + a.getAttribute('name') + '|' + a.textContent;"
                 "}).join('\\u0001')");
        // An empty string means the page has no anchors, and the list stays empty instead of
        // gaining one blank entry. A sentence with no text still gives "id|name|", so it is not
        // lost here. Otherwise the loop ends at the break below.
        for (std::size_t start = 0; !joined.empty();)
        {
            const std::size_t end = joined.find('\x01', start);
            // For the last entry `end` is npos, and substr cuts the oversized length at the end of
            // the string. "a\x01b" gives "a" from 0 to 1, then "b" from 2 on.
            r.sentences.push_back(joined.substr(start, end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        r.lessonText = Eval("lrcText");
        return r;
    }

    // Takes a file as it lies on disk, so the decoding is tested along with the page. Text that is
    // already decoded goes to Render directly.
    Rendered RenderFile(const std::string& bytes) { return Render(DecodeLyricText(bytes)); }
};

namespace
{
/// A lyric file read before LF line ends and the further tag forms were: what the page
/// made of it then.
struct KeptFile
{
    const char* name;
    // Encoded as on disk, byte-order mark included where there is one; it must pass through
    // DecodeLyricText before the page or the host reader can take it.
    std::string bytes;
    std::string title;
    std::vector<Args> runs;
    std::vector<std::string> sentences;
    std::string lessonText;
};

// Times are minutes times 60 plus seconds, with seconds over 59 accepted: [02:83.37] is 120 +
// 83.37 = 203.37. They are printed as the script prints a double, so [01:59.99] is
// 119.99000000000001, rounding error included, and the key Run119n99000000000001 carries it too. A
// timed line without text, as at 8.75, is a sentence of its own and ends the one before it.
std::vector<KeptFile> KeptFiles()
{
    return {
        {"UTF-8, CR LF, header tags and an empty timed line",
         "[ti:Lesson 3 At the station]\r\n[ar:Vocarell]\r\n[al:Book 1]\r\n[by:teacher]\r\n\r\n"
         "[00:00.50]Where is the train to Leeds?\r\n[00:03.25]It leaves from platform four.\r\n"
         "[00:06.00]Thank you very much.\r\n[00:08.75]\r\n[00:09.10]You're welcome.\r\n",
         "Lesson 3 At the station",
         {{"0.5", "3.25", "9.1", "3", "1"},
          {"3.25", "6", "0.5", "3", "2"},
          {"6", "8.75", "3.25", "3", "3"},
          {"8.75", "9.1", "6", "3", "4"},
          {"9.1", "6000", "8.75", "3", "5"}},
         {"Run0n5|0.5?3.25|Where is the train to Leeds?",
          "Run3n25|3.25?6|It leaves from platform four.", "Run6|6?8.75|Thank you very much.",
          "Run8n75|8.75?9.1|", "Run9n1|9.1?6000|You're welcome."},
         "Where is the train to Leeds?\rIt leaves from platform four.\rThank you very "
         "much.\r\rYou're welcome.\r"},
        {"UTF-8 with byte-order mark, CR LF, a blank line after every line",
         kBom + "[ti:第三课]\r\n\r\n[00:01.00]火车几点开？\r\n\r\n[00:04.60]九点一刻。\r\n\r\n"
                "[01:02.05]我们快走吧！\r\n\r\n",
         "第三课",
         {{"1", "4.6", "62.05", "3", "1"},
          {"4.6", "62.05", "1", "3", "2"},
          {"62.05", "6000", "4.6", "3", "3"}},
         {"Run1|1?4.6|火车几点开？", "Run4n6|4.6?62.05|九点一刻。",
          "Run62n05|62.05?6000|我们快走吧！"},
         "火车几点开？\r九点一刻。\r我们快走吧！\r"},
        {"GB18030, CR LF, one-digit minutes and seconds over 59",
         Encode("[ti:课文 Lesson]\r\n[0:01.5]早上好 Good morning\r\n[0:02.25]你好吗？\r\n"
                "[01:59.99]再见\r\n[02:83.37]后来\r\n",
                "GB18030"),
         "课文 Lesson",
         {{"1.5", "2.25", "203.37", "3", "1"},
          {"2.25", "119.99000000000001", "1.5", "3", "2"},
          {"119.99000000000001", "203.37", "2.25", "3", "3"},
          {"203.37", "6000", "119.99000000000001", "3", "4"}},
         {"Run1n5|1.5?2.25|早上好 Good morning", "Run2n25|2.25?119.99000000000001|你好吗？",
          "Run119n99000000000001|119.99000000000001?203.37|再见", "Run203n37|203.37?6000|后来"},
         "早上好 Good morning\r你好吗？\r再见\r后来\r"},
        {"UTF-16LE, CR LF, blank lines, last line without a break",
         Utf16File("[ti:Dialogue]\r\n\r\n[00:00.100]Hi, Tom.\r\n\r\n\r\n[00:01.840]Hi, Anna!\r\n"
                   "[00:04.060]How are you?"),
         "Dialogue",
         {{"0.1", "1.84", "4.06", "3", "1"},
          {"1.84", "4.06", "0.1", "3", "2"},
          {"4.06", "6000", "1.84", "3", "3"}},
         {"Run0n1|0.1?1.84|Hi, Tom.", "Run1n84|1.84?4.06|Hi, Anna!",
          "Run4n06|4.06?6000|How are you?"},
         "Hi, Tom.\rHi, Anna!\rHow are you?\r"},
        {"UTF-16LE, CR only",
         Utf16File("[ti:Two]\r[00:01.00]A\r[00:02.00]B\r"),
         "Two",
         {{"1", "2", "2", "3", "1"}, {"2", "6000", "1", "3", "2"}},
         {"Run1|1?2|A", "Run2|2?6000|B"},
         "A\rB\r"},
        {"UTF-8, CR only, tab, markup and a tag inside the text",
         "[ti:Short talk]\r[00:10.250]Good\tmorning.\r"
         "[00:12.330]Long fraction tag [00:13.1234] stays.\r[00:14.5]a <b>bold</b> word\r",
         "Short talk",
         {{"10.25", "12.33", "14.5", "3", "1"},
          {"12.33", "14.5", "10.25", "3", "2"},
          {"14.5", "6000", "12.33", "3", "3"}},
         {"Run10n25|10.25?12.33|Good\tmorning.",
          "Run12n33|12.33?14.5|Long fraction tag [00:13.1234] stays.",
          "Run14n5|14.5?6000|a <b>bold</b> word"},
         "Good\tmorning.\rLong fraction tag [00:13.1234] stays.\ra <b>bold</b> word\r"},
        {"UTF-8, CR CR LF",
         "[ti:Typed twice]\r\r\n[00:02.00]One\r\r\n[00:04.00]Two\r\r\n",
         "Typed twice",
         {{"2", "4", "4", "3", "1"}, {"4", "6000", "2", "3", "2"}},
         {"Run2|2?4|One", "Run4|4?6000|Two"},
         "One\rTwo\r"},
        {"UTF-8, CR LF, text before tags, empty parts, long digits",
         "[:.5]starts at half a second\r\n# a comment line\r\n"
         "speaker A: [00:03.00]text after a note\r\n[000:05.1234]four-digit fraction\r\n"
         "[00:07.00]with a later tag [00:08.00] kept\r\n",
         "",
         {{"0.5", "3", "7", "3", "1"},
          {"3", "5.1234", "0.5", "3", "2"},
          {"5.1234", "7", "3", "3", "3"},
          {"7", "6000", "5.1234", "3", "4"}},
         {"Run0n5|0.5?3|starts at half a second", "Run3|3?5.1234|text after a note",
          "Run5n1234|5.1234?7|four-digit fraction", "Run7|7?6000|with a later tag [00:08.00] kept"},
         "starts at half a second\rtext after a note\rfour-digit fraction\rwith a later tag "
         "[00:08.00] kept\r"},
        {"GB18030, CR only",
         Encode("[ti:标题]\r[00:01.00]一\r[00:02.00]二\r", "GB18030"),
         "标题",
         {{"1", "2", "2", "3", "1"}, {"2", "6000", "1", "3", "2"}},
         {"Run1|1?2|一", "Run2|2?6000|二"},
         "一\r二\r"},
    };
}
} // namespace

// Lessons whose files end their lines in CR or CR LF were already read line by line: every
// .run file written for them holds the sentence keys below, taken from the page as it was
// before LF line ends and the further tag forms were read, so they must not change.
TEST_F(LrcPage, FilesWithCrOrCrLfLineEndsKeepTheirSentencesAndKeys)
{
    for (const KeptFile& file : KeptFiles())
    {
        SCOPED_TRACE(file.name);
        const Rendered r = RenderFile(file.bytes);
        // These are EXPECTs so that one file shows all its differences, and the files after it are
        // still read.
        EXPECT_EQ(r.title, file.title);
        EXPECT_EQ(r.runs, file.runs);
        EXPECT_EQ(r.sentences, file.sentences);
        EXPECT_EQ(r.lessonText, file.lessonText);
    }

    // Times out of order are put in order now; each key still names the same text.
    const Rendered mixed =
        RenderFile("[ti:Mixed]\r\n[00:20.00]C\r\n[00:05.00]A\r\n[00:10.00]B\r\n");
    // Only id and text are kept. The name between them holds the sentence's end, which depends on
    // its neighbours and so on the order of the lines.
    std::vector<std::string> keyed;
    for (const std::string& sentence : mixed.sentences)
        keyed.push_back(sentence.substr(0, sentence.find('|')) + "|" +
                        sentence.substr(sentence.rfind('|') + 1));
    // Sorted as strings, which puts Run10 and Run20 before Run5. This takes the page's order out
    // of the comparison and leaves just which key belongs to which text.
    std::sort(keyed.begin(), keyed.end());
    EXPECT_EQ(keyed, (std::vector<std::string>{"Run10|B", "Run20|C", "Run5|A"}));
}

namespace
{
using Timed = std::vector<std::pair<std::string, std::string>>; // time text, sentence text

struct LrcCase
{
    const char* name;
    std::string lrc; // lines end in LF here; each case is also read with CR LF and CR
    std::string title;
    // In the order the page shows them, not that of the file. Ends, times before, numbers and ids
    // are all worked out from this list by the test, so a case states only starts and texts.
    Timed sentences;
};
/// Tag forms, times out of order, shared times and offsets, with what the page reads.
std::vector<LrcCase> LrcCases()
{
    // An offset is in milliseconds and is subtracted: with +500, 3.25 becomes 2.75, and 0.20 would
    // be -0.3 but stops at 0. It applies to the whole text even when its tag comes last. Lines are
    // joined by shared time after the shift: with 2000, 0.50 and 1.50 both land on 0 and become
    // "A\nB". A second colon starts the fraction, so [00:07:50] is 7.5.
    return {
        {"tags without a fraction, and with a colon before it",
         "[ti:Tags]\n[00:05]Five\n[00:07:50]Seven and a half\n[01:02]Sixty-two\n",
         "Tags",
         {{"5", "Five"}, {"7.5", "Seven and a half"}, {"62", "Sixty-two"}}},
        {"minutes and fractions of one to three digits",
         "[1:02.5]a\n[100:01.250]b\n[00:00.1]c\n[000:03:125]d",
         "",
         {{"0.1", "c"}, {"3.125", "d"}, {"62.5", "a"}, {"6001.25", "b"}}},
        {"several tags at the start of a line",
         "[00:12.00][01:45.30]Chorus\n[00:30.00]Verse\n",
         "",
         {{"12", "Chorus"}, {"30", "Verse"}, {"105.3", "Chorus"}}},
        {"times out of order are put in order",
         "[02:00.00]A\n[00:10.00]B\n[01:00.00]C\n",
         "",
         {{"10", "B"}, {"60", "C"}, {"120", "A"}}},
        {"tags after blanks and a byte-order mark",
         "\uFEFF[00:05]Hi\n \t[00:06][00:08.5]there\n",
         "",
         {{"5", "Hi"}, {"6", "there"}, {"8.5", "there"}}},
        {"word-timing marks are dropped",
         "[00:01.02] <00:02.50> Line 1\n[01:02.00]Line 2 <01:10.00> two<01:11.00>three\n",
         "",
         {{"1.02", " Line 1"}, {"62", "Line 2 twothree"}}},
        {"lines that share a time are one sentence; a blank one adds nothing",
         "[00:01.00]Hello\n[00:01.00]你好\n[00:03]\n[00:03.00]Bye\n[00:03]\n",
         "",
         {{"1", "Hello\n你好"}, {"3", "Bye"}}},
        {"a positive offset makes lines earlier, none before the start",
         "[offset:+500]\n[00:01.00]A\n[00:00.20]B\n[00:03.25]C\n",
         "",
         {{"0", "B"}, {"0.5", "A"}, {"2.75", "C"}}},
        {"a negative offset makes lines later",
         "[00:01.00]A\n[00:02.5]B\n[offset: -250 ]\n",
         "",
         {{"1.25", "A"}, {"2.75", "B"}}},
        {"lines shifted to the start share it",
         "[offset:2000]\n[00:00.50]A\n[00:01.50]B\n[00:03.00]C\n",
         "",
         {{"0", "A\nB"}, {"1", "C"}}},
        {"no time tags, and an offset that is no number",
         "[ti: Alone ]\n[length: 02:40]\n[offset:+/- ms]\n[00:-03.00]negative\n"
         "Meeting at [10:30] today\n[00:05]x\n",
         "Alone",
         {{"5", "x"}}},
    };
}
} // namespace

TEST_F(LrcPage, TagFormsOrderSharedTimesAndOffsetWithEveryLineEnd)
{
    const std::vector<LrcCase> cases = LrcCases();
    for (const LrcCase& c : cases)
    {
        std::vector<Args> runs;
        std::vector<std::string> sentences;
        const std::size_t n = c.sentences.size();
        // Builds what the page should report from the starts alone. A single sentence at 5 ends at
        // 6000 and has its own 5 as time before, since first and last are then the same.
        for (std::size_t k = 0; k < n; ++k)
        {
            const std::string& time = c.sentences[k].first;
            const std::string end = k + 1 < n ? c.sentences[k + 1].first : "6000";
            const std::string before = c.sentences[k > 0 ? k - 1 : n - 1].first;
            runs.push_back({time, end, before, "3", std::to_string(k + 1)});
            std::string id = "Run" + time;
            // A dot in the time becomes "n" in the id, so 1.02 is keyed Run1n02, while a whole
            // number such as 62 stays Run62.
            if (id.find('.') != std::string::npos)
                id[id.find('.')] = 'n';
            sentences.push_back(id + "|" + time + "?" + end + "|" + c.sentences[k].second);
        }
        // The expected values are built once, outside this loop, because the line end must change
        // nothing. Lines that share a time are joined by LF even when the file used CR.
        for (const auto& [lineEndName, lineEnd] : kLineEnds)
        {
            SCOPED_TRACE(std::string(c.name) + ", " + lineEndName);
            const Rendered r = Render(WithLineEnds(c.lrc, lineEnd));
            EXPECT_EQ(r.title, c.title);
            EXPECT_EQ(r.runs, runs);
            EXPECT_EQ(r.sentences, sentences);
        }
    }
}

TEST_F(LrcPage, ABilingualLessonReadsAlikeInEveryEncodingAndLineEnd)
{
    const std::string lesson = "[ti:第五课]\n[00:01.00]Good morning.\n[00:01.00]早上好。\n"
                               "[00:03]How are you?\n[00:03]你好吗？\n";
    // Four timed lines make two sentences, so the first has 3 both as its end and as its time
    // before.
    const std::vector<Args> runs = {{"1", "3", "3", "3", "1"}, {"3", "6000", "1", "3", "2"}};
    const std::vector<std::string> sentences = {"Run1|1?3|Good morning.\n早上好。",
                                                "Run3|3?6000|How are you?\n你好吗？"};
    for (const auto& [lineEndName, lineEnd] : kLineEnds)
    {
        // Line ends are set before encoding. In UTF-16 a line end takes two bytes per character,
        // so putting single bytes into the encoded file would shift everything after them.
        const std::string text = WithLineEnds(lesson, lineEnd);
        const std::vector<std::pair<const char*, std::string>> files = {
            {"UTF-8", text},
            {"UTF-8 with byte-order mark", kBom + text},
            {"GB18030", Encode(text, "GB18030")},
            {"UTF-16LE", Utf16File(text)},
        };
        for (const auto& [encoding, bytes] : files)
        {
            SCOPED_TRACE(std::string(encoding) + ", " + lineEndName);
            const Rendered r = RenderFile(bytes);
            EXPECT_EQ(r.title, "第五课");
            EXPECT_EQ(r.runs, runs);
            EXPECT_EQ(r.sentences, sentences);
        }
    }
}

TEST_F(LrcPage, TheLinesOfASharedTimeShowUnderEachOtherInOneSentence)
{
    // The translation has two numbered lines for three timed ones: it is counted by sentence, not
    // by line of the lyric file.
    Call("AddRun", "[00:01.00]Good morning.\r\n[00:01.00]早上好。\r\n[00:03.00]Bye.\r\n",
         "1.Guten Morgen\r\n2.Tschüss\r\n");
    // Two list items, and one element with the id Run1: a second would be out of reach of
    // getElementById, on which the checks below depend.
    EXPECT_EQ(Eval("document.querySelectorAll('#Run > li').length + ' ' +"
                   "document.querySelectorAll('[id=\"Run1\"]').length"),
              "2 1");
    // The sentence takes two lines, its translation one: the CR that ends a translation
    // line breaks nothing.
    const std::string lines = "var a = document.getElementById('%s');"
                              "Math.round(a.getBoundingClientRect().height /"
                              "  document.getElementById('Run3').getBoundingClientRect().height)";
    // Height is measured in units of Run3, which has a single line, so the result does not hang on
    // font or size; rounding takes up small differences. The template is copied first because
    // replace changes the string it works on.
    const auto linesOf = [&](const std::string& id)
    {
        std::string expression = lines;
        expression.replace(expression.find("%s"), 2, id);
        return Eval(expression);
    };
    EXPECT_EQ(linesOf("Run1"), "2");
    EXPECT_EQ(linesOf("Run1Translation"), "1");
    // The "1." in front is gone, but the CR that ended the translation line is still in the text.
    EXPECT_EQ(Eval("document.getElementById('Run1Translation').textContent"), "Guten Morgen\r");
    // One line of the lesson text per sentence.
    EXPECT_EQ(Eval("lrcText"), "Good morning. 早上好。\rBye.\r");

    // Both lines play the sentence and take its underline.
    m_host.calls.clear();
    // click() returns undefined; the trailing 0 gives the expression a plain value.
    Eval("document.getElementById('Run1').click(); 0");
    // The call may arrive after the click has returned, so messages are pumped until it does. It
    // must be an ASSERT, as the next line indexes the first call.
    ASSERT_TRUE(PumpUntil([&] { return !m_host.CallsTo("SetPlayPosition").empty(); }));
    EXPECT_EQ(m_host.CallsTo("SetPlayPosition")[0].args, (Args{"1", "3"}));
    Call("SetRemoveUnderline", "1", "true");
    // The computed style shows what is really drawn, whichever way the page sets it.
    EXPECT_EQ(Eval("getComputedStyle(document.getElementById('Run1')).textDecorationLine"),
              "underline");
}

// A subtitle script's cues, written as the host writes them, render with their texts exactly
// as they are, whatever looks like LRC markup in them, and the last sentence ends where its
// cue ends.
TEST_F(LrcPage, ASubtitleScriptRendersItsCuesLiterallyInTheirOrder)
{
    // The cue texts are chosen to look like a time tag, a word mark, an offset and a title. The
    // last cue starts at 100 hours, so its seconds run to six digits.
    const SubtitleScript script =
        ParseSubtitleScript("1\n00:00:01,000 --> 00:00:02,000\n[00:09.00]Tagged <01:02.03> mark\n\n"
                            "2\n00:00:03,500 --> 00:00:04,000\n[offset:+2000] [ti:Title] words\n\n"
                            "3\n00:00:05,000 --> 00:00:06,000\nOne\u2028line \u2029sep\n\n"
                            "4\n100:00:00,250 --> 100:00:01,750\nLate\n");
    m_host.calls.clear();
    // An empty title shows that the [ti:Title] inside the second cue was not taken for a header.
    EXPECT_EQ(Call("AddScript", ScriptLyricText(script.cues), ""), "");
    std::vector<Args> runs;
    for (const ExternalCall& call : m_host.CallsTo("CreateRun"))
        runs.push_back(call.args);
    // The starts are unmoved, so [offset:+2000] in a cue shifted nothing. Except for the last, a
    // sentence ends where the next starts and not where its cue does: the first cue stops at 2,
    // its run at 3.5. The last ends at 100 * 3600 + 1.75 = 360001.75.
    EXPECT_EQ(runs, (std::vector<Args>{{"1", "3.5", "360000.25", "3", "1"},
                                       {"3.5", "5", "1", "3", "2"},
                                       {"5", "360000.25", "3.5", "3", "3"},
                                       {"360000.25", "360001.75", "5", "3", "4"}}));
    // Unicode's line and paragraph separators are text of the cue, not ends of its line.
    EXPECT_EQ(
        Eval("Array.prototype.map.call(document.querySelectorAll('#Run > li > a'),"
             "  function (a) { return a.textContent; }).join('|')"),
        "[00:09.00]Tagged  mark|[offset:+2000] [ti:Title] words|One\u2028line \u2029sep|Late");
    // The word mark <01:02.03> is absent from the expected text, and the blanks on both sides of
    // it remain, hence the two in a row.
    EXPECT_EQ(Eval("lrcText"), "[00:09.00]Tagged  mark\r[offset:+2000] [ti:Title] words\r"
                               "One\u2028line \u2029sep\rLate\r");
}

namespace
{
/// Real lyric files that other people wrote, read where they lie.
std::string LyricCorpusFolder()
{
    // A variable that is set but empty still counts as set, so the default is not used; the empty
    // path is no folder, and the test then ends as skipped.
    const char* folder = std::getenv("VOCARELL_LRC_CORPUS");
    return folder ? folder : "/work/shared/lrc-corpus";
}

/// Texts at the edges of the grammar: blanks of every kind, numbers the script writes in
/// its own way, word marks and offsets.
const std::vector<std::pair<const char*, std::string>> kEdgeTexts = {
    {"Unicode blanks",
     "\u3000[00:01]wide\n\u00A0\uFEFF[00:02]nbsp\n\u2028[00:03]a\u2028\n[00:03] \u2029\u3000\n"
     "[ti:\u2002Title\u205F]\n\u200B[00:04]not a blank\n"},
    {"numbers", "[01:59.99]a\n[00:00.0000001]b\n[9999999999999999999:00.]c\n"
                "[99999999999999999999:00.]d\n[0:12345678901234567890123.]e\n[00:00.000001]f\n"},
    {"numbers beyond a double",
     "[" + std::string(400, '9') + ":0.]g\n[:." + std::string(400, '0') + "1]h\n[00:01]i\n"},
    {"offsets", "[offset:+100]\n[00:00.05]A\n[00:01.0004]B\n[00:01.0015]C\n[00:00.10]D\n"
                "[offset: 99999999999999999999999 ]x[offset:-]\n[01:00.00]E\n[offset:+7]\n"},
    {"word marks", "[00:01.00]<00:01.00>One <00:01.50> two<00:02.00>three <00:02:50>\t<00:03>four\n"
                   "[00:04.00]kept <00:04.1234> <1234:00.00> <0:0>x <00:05.0\n"
                   "[00:05]a\t<1:2>\t<1:2> b <123:45:678>"},
    {"tags", "[00:05]five\n[1:02:5]b\n[100:01:250]c\n[0001:02]no\n[00:5]no\n[00:05:1234]no\n"
             "Meeting at [10:30] today\n[00:02]x [00:03] y\nnote [00:30.00][00:31]Verse\n"
             "[00:06.]\n[00:06]six\n[00:06][00:07]\n[1:]\n[00:08]<00:08>\n"},
};
} // namespace

// The host finds lessons by the sentences it reads itself: it must read every lyric file as
// the page renders it, to the time texts that key the sentences.
TEST_F(LrcPage, TheHostReadsEveryLyricFileAsThePageDoes)
{
    // No expected results are listed with these texts: the page's own reading is the measure, so a
    // new text can be added without working out its sentences.
    std::vector<std::pair<std::string, std::string>> texts; // name, text as the page gets it
    for (const KeptFile& file : KeptFiles())
        texts.emplace_back(file.name, DecodeLyricText(file.bytes));
    for (const LrcCase& c : LrcCases())
        for (const auto& [lineEndName, lineEnd] : kLineEnds)
            texts.emplace_back(std::string(c.name) + ", " + lineEndName,
                               WithLineEnds(c.lrc, lineEnd));
    for (const auto& [name, text] : kEdgeTexts)
        texts.emplace_back(name, text);
    const std::string sample = ReadSampleLesson().lrcPath;
    // A missing sample fails the test, whereas a missing corpus folder only marks it skipped at
    // the end.
    ASSERT_TRUE(std::filesystem::exists(sample)) << sample;
    texts.emplace_back(sample, DecodeLyricText(ReadBytes(sample)));

    const std::string corpus = LyricCorpusFolder();
    const bool haveCorpus = std::filesystem::is_directory(corpus);
    if (haveCorpus)
    {
        std::vector<std::string> paths;
        // Looks at the folder itself, not at those below it, and the extension must match in case,
        // so a file ending in ".LRC" is passed over.
        for (const auto& entry : std::filesystem::directory_iterator(corpus))
            if (entry.path().extension() == ".lrc")
                paths.push_back(entry.path().string());
        // The order of a directory listing is unspecified; sorting makes failures come in the same
        // order on every run.
        std::sort(paths.begin(), paths.end());
        // A folder that is there but holds no lyric files is an error, since otherwise a wrong
        // path would pass unnoticed.
        EXPECT_FALSE(paths.empty()) << corpus;
        for (const std::string& path : paths)
            texts.emplace_back(path, DecodeLyricText(ReadBytes(path)));
    }

    // Each text stops at its first difference; the others are still compared.
    const auto compare = [this](const std::string& text)
    {
        // Dumping the text as JSON makes it a quoted script literal, with quotes and line breaks
        // escaped. The replace handler turns invalid UTF-8 into U+FFFD where the default would
        // throw. The page's answer comes back as JSON too, because Eval hands over a single
        // string.
        const nlohmann::json page = nlohmann::json::parse(Eval(
            "JSON.stringify(ReadLrc(" +
            nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
            "))"));
        const LrcReader host(text);
        EXPECT_EQ(host.Title(), page.at("title").get<std::string>());
        const nlohmann::json& sentences = page.at("sentences");
        // Guards the indexing below, where both lists are read with one index. A failed ASSERT
        // leaves this lambda alone, which for that reason must return void.
        ASSERT_EQ(host.Sentences().size(), sentences.size());
        for (std::size_t k = 0; k < sentences.size(); ++k)
        {
            const LrcReader::Sentence& sentence = host.Sentences()[k];
            // Compared as text, not as numbers, because the time is part of the key: the host has
            // to print a double digit for digit as the script does, as in 119.99000000000001.
            ASSERT_EQ(sentence.time, sentences[k].at("time").get<std::string>())
                << "sentence " << k;
            // The lines are compared as a list, before any joining, so a different split of the
            // same text is also caught.
            ASSERT_EQ(sentence.lines, sentences[k].at("lines").get<std::vector<std::string>>())
                << "sentence " << k;
        }
    };
    for (const auto& [name, text] : texts)
    {
        SCOPED_TRACE(name);
        compare(text);
    }
    // Comes last so that all the other texts have been compared by then. A failure recorded above
    // still counts: the skip does not hide it.
    if (!haveCorpus)
        GTEST_SKIP() << "No lyric files of other people in " << corpus
                     << "; the program's own were read alike.";
}
