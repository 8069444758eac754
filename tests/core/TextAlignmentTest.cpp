// Timing a text's sentences against a recording of other speakers reading it.
#include "TextAlignment.h"

#include "CCommandSynthesiser.h"
#include "ReadAloudLesson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The position of a sentence here is also its index in the lesson's starts and in the aligned
// starts, so reordering is harmless but the same list must go to both sides. "Yes." is there as a
// very short sentence between longer ones.
const std::vector<std::string> kSentences = {
    "The morning train to the city was late again today.",
    "She keeps her old letters in a box under the bed.",
    "We walked along the river until the sun went down.",
    "My brother bought a new bicycle for his birthday.",
    "Please close the window before you leave the room.",
    "The teacher asked us to read the second chapter.",
    "There is a small market at the end of our street.",
    "He forgot his umbrella and came home completely wet.",
    "Could you tell me the way to the nearest station?",
    "They planted tomatoes and beans in the garden last spring.",
    "The children were laughing loudly in the playground.",
    "I usually drink a cup of green tea after dinner.",
    "Our neighbours are moving to another town next month.",
    "The doctor said I should rest for a few days.",
    "It was too cold to swim in the lake yesterday.",
    "Remember to buy bread and milk on your way home.",
    "Yes.",
    "The museum opens at nine o'clock on weekdays.",
    "My grandmother tells wonderful stories about her youth.",
    "The concert was cancelled because of the heavy rain.",
};

// None of these is "en-us", the voice the tests hand to the aligner, so a match cannot come from
// comparing a voice with itself.
const std::vector<Reader> kOtherReaders = {
    {"en-gb-x-rp+f3", 150},
    {"en+m5", 210},
    {"en-029", 175},
};

// No sentence here occurs in kSentences. The list serves as a wholly different text and, added
// after kSentences, as a text that goes on beyond the recording.
const std::vector<std::string> kOtherText = {
    "A fox jumped over the lazy dog near the farm.",
    "Seven ships sailed north across the frozen sea.",
    "Nobody knew why the clock had stopped at midnight.",
    "Fresh paint covered every wall of the old school.",
    "Bring your passport and two photographs tomorrow.",
    "The engine made a strange noise on the motorway.",
    "Several birds were singing in the tall oak tree.",
    "Mathematics was never my favourite subject at school.",
    "Turn left at the bank and walk for five minutes.",
    "The soup needs a little more salt and pepper.",
};

/// The text of kSentences read by kOtherReaders with noise 20 dB below the speech, made
/// once for all the tests.
class TextAlignmentTest : public testing::Test
{
protected:
    // GoogleTest calls this once before the first test of the suite, so the costly speech
    // synthesis is not repeated for each test.
    static void SetUpTestSuite()
    {
        s_lesson = new ReadAloudLesson(MakeReadAloudLesson(kSentences, kOtherReaders, 33, 20));
    }
    static void TearDownTestSuite()
    {
        delete s_lesson;
        s_lesson = nullptr;
    }
    // A fatal failure in SetUp keeps the test body from running, so no test goes on to align an
    // empty recording.
    void SetUp() override { ASSERT_FALSE(s_lesson->samples.empty()) << "espeak-ng cannot run"; }

    // Shared by the tests, which must leave it as it is: a test that needs a different recording
    // changes its own SpeechToAlign object instead.
    static ReadAloudLesson* s_lesson;
    CCommandSynthesiser m_synthesiser;
    // GoogleTest makes a new fixture object for each test, so the flag starts out false every
    // time.
    std::atomic<bool> m_cancel{false};
};
ReadAloudLesson* TextAlignmentTest::s_lesson = nullptr;

// Takes the values by copy, so sorting does not disturb the caller's order. They must not be
// empty. For an even count it gives the upper of the two middle values: with 20 errors, index 10,
// the eleventh smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

TEST_F(TextAlignmentTest, FindsEachStartInOtherSpeakersNoisySpeech)
{
    std::vector<double> reported;
    const TextAlignment alignment = AlignTextToSpeech(
        kSentences, SpeechOf(*s_lesson), m_synthesiser, "en-us",
        [&](double fraction) { reported.push_back(fraction); }, m_cancel);
    ASSERT_TRUE(alignment.ok) << alignment.error;
    // Has to stop the test on a mismatch, because the loop below indexes starts by sentence.
    ASSERT_EQ(alignment.starts.size(), kSentences.size());
    std::vector<double> errors;
    for (std::size_t k = 0; k < kSentences.size(); ++k)
    {
        SCOPED_TRACE(kSentences[k]);
        const double error = std::fabs(alignment.starts[k] - s_lesson->starts[k]);
        // Two limits work together: no single start may be off by 0.1 or more, and the median
        // below must be under 0.03, so a general drift fails even when each sentence stays within
        // its own limit.
        EXPECT_LT(error, 0.1);
        errors.push_back(error);
    }
    EXPECT_LT(Median(errors), 0.03);
    // Fatal because back() on an empty vector is undefined.
    ASSERT_FALSE(reported.empty());
    // Progress may repeat a value but never go back, and a successful run ends at exactly 1.0.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.back(), 1.0);
}

TEST_F(TextAlignmentTest, SentencesTheSpeechRunsTogetherStillGetTheirStarts)
{
    // Without the pauses the pause finder sees, only the alignment places the starts; the
    // pauses of under 150 ms between some of the sentences go unseen anyway.
    SpeechToAlign speech = SpeechOf(*s_lesson);
    // Changes only this test's object; the shared lesson keeps its samples and true starts.
    speech.pauses.clear();
    const TextAlignment alignment =
        AlignTextToSpeech(kSentences, speech, m_synthesiser, "en-us", {}, m_cancel);
    ASSERT_TRUE(alignment.ok) << alignment.error;
    std::vector<double> errors;
    for (std::size_t k = 0; k < kSentences.size(); ++k)
        errors.push_back(std::fabs(alignment.starts[k] - s_lesson->starts[k]));
    // Looser than the limits of the test with pauses, 0.06 against 0.03 for the median and 0.2
    // against 0.1 for the worst start, as there is no pause to pull a start into place.
    EXPECT_LT(Median(errors), 0.06);
    EXPECT_LT(*std::max_element(errors.begin(), errors.end()), 0.2);
}

TEST_F(TextAlignmentTest, ATextTheRecordingDoesNotHoldIsRefused)
{
    // Built by a lambda called on the spot so that the list can be const. It holds the 20 spoken
    // sentences followed by 10 that are not in the recording.
    const std::vector<std::string> longer = []
    {
        std::vector<std::string> text = kSentences;
        text.insert(text.end(), kOtherText.begin(), kOtherText.end());
        return text;
    }();
    // The two refusals have different messages: one for a text that does not match at all, the
    // other for a text whose beginning matches but which has more than was read.
    const struct
    {
        const char* name;
        std::vector<std::string> text;
        const char* error;
    } cases[] = {
        {"another text", kOtherText, "文本与录音对不上"},
        {"the text and more", longer, "文本比录音长"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TextAlignment alignment =
            AlignTextToSpeech(c.text, SpeechOf(*s_lesson), m_synthesiser, "en-us", {}, m_cancel);
        EXPECT_FALSE(alignment.ok);
        // Looks for the phrase within the message, so wording around it may change without
        // breaking the test.
        EXPECT_NE(alignment.error.find(c.error), std::string::npos) << alignment.error;
        EXPECT_TRUE(alignment.starts.empty());
    }
}

TEST_F(TextAlignmentTest, AnEmptyTextAndAnUnreadableOrSilentRecordingSayWhy)
{
    SpeechToAlign unreadable = SpeechOf(*s_lesson);
    // Fails before delivering a single sample. Its message must come back unchanged as the
    // alignment's error.
    unreadable.decode =
        [](const std::function<void(const float*, std::size_t)>&, std::string& error)
    {
        error = "无法打开录音（No such file or directory）";
        return false;
    };
    SpeechToAlign silent = SpeechOf(*s_lesson);
    // Succeeds but never calls the sample callback, so the aligner has to notice for itself that
    // nothing arrived; a true result alone does not mean there is sound.
    silent.decode = [](const std::function<void(const float*, std::size_t)>&, std::string&)
    { return true; };
    // Each case spoils one input and keeps the others usable, so the expected message can only
    // stem from that input.
    const struct
    {
        const char* name;
        std::vector<std::string> text;
        SpeechToAlign speech;
        const char* voice;
        const char* error;
    } cases[] = {
        {"empty text", {}, SpeechOf(*s_lesson), "en-us", "文本中没有句子"},
        {"unreadable recording", kSentences, unreadable, "en-us",
         "无法打开录音（No such file or directory）"},
        {"no samples", kSentences, silent, "en-us", "录音中没有声音"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TextAlignment alignment =
            AlignTextToSpeech(c.text, c.speech, m_synthesiser, c.voice, {}, m_cancel);
        EXPECT_FALSE(alignment.ok);
        EXPECT_EQ(alignment.error, c.error);
        EXPECT_TRUE(alignment.starts.empty());
    }
}

TEST_F(TextAlignmentTest, TheSynthesisersFailureIsTheAnswer)
{
    // Reports an ordinary sample rate, so the only thing that goes wrong is Speak.
    class CVoiceless : public ISpeechSynthesiser
    {
    public:
        int SampleRate() const override { return 22050; }
        bool Speak(const std::string&, const std::string& voice, std::vector<float>&,
                   std::string& error) override
        {
            // The voice name in the message shows that the caller's voice reaches Speak, and that
            // the message comes back word for word.
            error = "没有语音“" + voice + "”";
            return false;
        }
    } voiceless;
    bool decoded = false;
    SpeechToAlign speech = SpeechOf(*s_lesson);
    // Records that it was called and, since the assignment's value is returned, also reports
    // success. The flag is captured by reference and so must outlive the call.
    speech.decode = [&decoded](const std::function<void(const float*, std::size_t)>&, std::string&)
    { return decoded = true; };
    const TextAlignment alignment =
        AlignTextToSpeech(kSentences, speech, voiceless, "xx", {}, m_cancel);
    EXPECT_FALSE(alignment.ok);
    EXPECT_EQ(alignment.error, "没有语音“xx”");
    EXPECT_FALSE(decoded) << "the recording is not decoded for a text that cannot be spoken";
}

TEST_F(TextAlignmentTest, CancellingStopsItAtAnyStage)
{
    // The fractions are points in the reported progress, so the cancel request falls in early,
    // middle and late work.
    for (const double stage : {0.0, 0.1, 0.5, 0.85})
    {
        SCOPED_TRACE(stage);
        // For stage 0.0 the flag is already set before the call; for the others the progress
        // callback sets it.
        std::atomic<bool> cancel{stage == 0.0};
        double last = 0;
        const TextAlignment alignment = AlignTextToSpeech(
            kSentences, SpeechOf(*s_lesson), m_synthesiser, "en-us",
            [&](double fraction)
            {
                last = fraction;
                // Uses >= because progress moves in steps and may jump past the exact stage value.
                if (fraction >= stage)
                    cancel = true;
            },
            cancel);
        EXPECT_FALSE(alignment.ok);
        EXPECT_EQ(alignment.error, "已取消");
        // A cancelled run must never have reported completion.
        EXPECT_LT(last, 1.0);
    }
}

TEST_F(TextAlignmentTest, AHeadingTheSpeechDoesNotReadTakesNoTimeFromTheSentences)
{
    // The recording starts directly with kSentences[0], so nothing in it matches this heading.
    std::vector<std::string> text = {"Lesson Seven: Everyday Life"};
    text.insert(text.end(), kSentences.begin(), kSentences.end());
    const TextAlignment alignment =
        AlignTextToSpeech(text, SpeechOf(*s_lesson), m_synthesiser, "en-us", {}, m_cancel);
    ASSERT_TRUE(alignment.ok) << alignment.error;
    ASSERT_EQ(alignment.starts.size(), text.size());
    EXPECT_TRUE(std::is_sorted(alignment.starts.begin(), alignment.starts.end()));
    // Stricter than the sorted check above, which would accept equal starts: the heading must
    // still come before the first sentence.
    EXPECT_LT(alignment.starts[0], alignment.starts[1]);
    std::vector<double> errors;
    // The heading takes index 0, so sentence k of the lesson is entry k + 1 of the alignment.
    for (std::size_t k = 0; k < kSentences.size(); ++k)
        errors.push_back(std::fabs(alignment.starts[k + 1] - s_lesson->starts[k]));
    EXPECT_LT(Median(errors), 0.03);
    // The worst start is allowed 0.3 here, against 0.1 without a heading, while the median limit
    // stays at 0.03.
    EXPECT_LT(*std::max_element(errors.begin(), errors.end()), 0.3);
}
