/*
 * Makes pairs of sounds whose differences are known and checks that CompareTake's rhythm and
 * intonation scores fall only where they should. Synthetic voices vary pitch and syllable lengths
 * separately, spoken sentences vary tempo and pitch, and damaged, silent or empty samples probe
 * the limits. Whatever the scores, the curves for drawing must fit the lengths of both sounds. The
 * last test goes below the scores to AlignByDtw and compares the path it finds with a warping that
 * can be calculated.
 */
#include "TakeComparison.h"
#include "DtwAlignment.h"
#include "SpokenSamples.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Samples per second of the synthetic voices; it also turns sample counts into seconds when the
// curves are checked.
constexpr int kRate = 16000;
constexpr double kPi = 3.14159265358979323846;

/// A syllable of a synthetic voice: a vowel whose pitch glides from `startHz` to `endHz`.
struct Syllable
{
    // The length before Voice applies its stretch.
    double seconds;
    int vowel; ///< an index into kVowels
    // Must be above zero, as must endHz: Voice divides by it, and a pitch of zero would keep its
    // loop over the harmonics from ending.
    double startHz;
    double endHz;
};

/// The first two formants of a few vowels (Hz), which give each syllable its own spectrum.
const double kVowels[][2] = {{730, 1090}, {270, 2290}, {300, 870}, {530, 1840}, {570, 840}};

/// The syllables voiced one after the other with a short gap between, each `stretch` times
/// as long, with silence before and after: a glottal buzz of harmonics shaped by the
/// vowel's formants.
std::vector<float> Voice(const std::vector<Syllable>& syllables, double stretch = 1)
{
    // 3200 samples, a fifth of a second of silence, which `stretch` does not change.
    std::vector<float> samples(kRate / 5, 0.0f);
    // Summed from sample to sample and carried from one syllable to the next. With a gliding
    // pitch, the sine of frequency times time would give the wrong pitch.
    double phase = 0;
    for (const Syllable& syllable : syllables)
    {
        // The stretch changes the time a syllable takes, not its pitch: 0.2 s at 1.25 is 4000
        // samples, which still glide between the same two frequencies.
        const auto count = static_cast<std::size_t>(syllable.seconds * stretch * kRate);
        const double* formants = kVowels[syllable.vowel];
        for (std::size_t k = 0; k < count; ++k)
        {
            const double along = static_cast<double>(k) / static_cast<double>(count);
            // Glides by equal ratios in equal times, as pitch is heard: half way from 110 to 120
            // Hz is about 114.9, not 115.
            const double f0 = syllable.startHz * std::pow(syllable.endHz / syllable.startHz, along);
            phase += 2 * kPi * f0 / kRate;
            double value = 0;
            // Harmonics stop below 4000 Hz, well under half the sample rate, so none folds back as
            // a false tone. At 110 Hz that makes 36 of them, the highest at 3960 Hz.
            for (int h = 1; h * f0 < 4000; ++h)
            {
                double gain = 0;
                for (int f = 0; f < 2; ++f)
                {
                    // A bell around each formant: a harmonic right on it gains 1, one 120 Hz away
                    // about 0.37.
                    const double off = (h * f0 - formants[f]) / 120;
                    gain += std::exp(-off * off);
                }
                // The 0.05 keeps harmonics far from both formants faintly present, and the
                // division by h makes the higher ones weaker.
                value += (0.05 + gain) / h * std::sin(h * phase);
            }
            // Fades each syllable in and out over 10 ms, or 160 samples, so that its edges do not
            // click. Sample 80 is at half strength.
            const double edge = std::min({1.0, k / (0.01 * kRate), (count - k) / (0.01 * kRate)});
            samples.push_back(static_cast<float>(0.25 * edge * value));
        }
        // The gap is stretched too; if it were not, a take stretched as a whole would have another
        // rhythm.
        samples.resize(samples.size() + static_cast<std::size_t>(0.05 * stretch * kRate), 0.0f);
    }
    samples.resize(samples.size() + kRate / 5, 0.0f);
    return samples;
}

// In this and the lists below each syllable starts at the pitch where the one before it stopped,
// so the tune has no jumps.
const std::vector<Syllable> kRising = {
    {0.18, 0, 110, 120}, {0.22, 1, 120, 135}, {0.15, 2, 135, 150}, {0.3, 3, 150, 190}};
/// kRising's vowels and lengths, the pitch falling.
const std::vector<Syllable> kFalling = {
    {0.18, 0, 190, 160}, {0.22, 1, 160, 140}, {0.15, 2, 140, 125}, {0.3, 3, 125, 110}};
// Falls over three syllables and rises on the last. It lasts 0.87 s without gaps and its shuffled
// partner 0.85 s, so a low rhythm score between them comes from the syllables and not from the
// total length.
const std::vector<Syllable> kQuestion = {
    {0.2, 4, 180, 150}, {0.12, 1, 150, 140}, {0.25, 0, 140, 130}, {0.3, 2, 130, 200}};
/// kQuestion's vowels and pitch with the lengths of its syllables shuffled.
const std::vector<Syllable> kQuestionOtherRhythm = {
    {0.4, 4, 180, 150}, {0.25, 1, 150, 140}, {0.08, 0, 140, 130}, {0.12, 2, 130, 200}};

// Checks what drawing relies on: at most 600 points a wave, levels from 0 to 1, and one frame
// length shared by both waves. The take's pitch has as many points as the original's wave, not the
// take's, because it is laid along the original's time.
void ExpectCurvesFit(const TakeComparison& c, std::size_t originalSamples, std::size_t takeSamples)
{
    EXPECT_LE(c.originalWave.size(), 600u);
    EXPECT_LE(c.takeWave.size(), 600u);
    EXPECT_EQ(c.originalPitch.size(), c.originalWave.size());
    EXPECT_EQ(c.takePitch.size(), c.originalWave.size());
    // Points times frame length must give back the sound's length to within one frame, which
    // leaves room for a last frame that is only partly filled. An empty sound passes with no
    // points.
    EXPECT_NEAR(c.frameSeconds * c.originalWave.size(), double(originalSamples) / kRate,
                c.frameSeconds);
    EXPECT_NEAR(c.frameSeconds * c.takeWave.size(), double(takeSamples) / kRate, c.frameSeconds);
    for (float level : c.originalWave)
        EXPECT_TRUE(level >= 0 && level <= 1);
    for (float level : c.takeWave)
        EXPECT_TRUE(level >= 0 && level <= 1);
}
} // namespace

TEST(TakeComparison, SyntheticVoicesScoreWhatTheyShare)
{
    struct Case
    {
        const char* what;
        std::vector<float> original;
        std::vector<float> take;
        double minRhythm, maxRhythm;
        double minIntonation, maxIntonation;
    };
    // Each case changes one thing. The falling tune keeps the syllable lengths, so only intonation
    // must drop; the shuffled lengths keep the tune, so rhythm must drop while intonation stays at
    // 0.5 or more. An even stretch must cost little in either.
    const Case cases[] = {
        {"the same", Voice(kRising), Voice(kRising), 0.95, 1, 0.95, 1},
        {"a rising tune against a falling one", Voice(kRising), Voice(kFalling), 0.7, 1, 0, 0.2},
        {"stretched as a whole", Voice(kQuestion), Voice(kQuestion, 1.25), 0.8, 1, 0.8, 1},
        {"shrunk as a whole", Voice(kQuestion), Voice(kQuestion, 0.8), 0.8, 1, 0.8, 1},
        {"its syllables of other lengths", Voice(kQuestion), Voice(kQuestionOtherRhythm), 0, 0.5,
         0.5, 1},
    };
    std::atomic<bool> cancel{false};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TakeComparison comparison = CompareTake(c.original, c.take, kRate, cancel);
        EXPECT_TRUE(comparison.takeHasSpeech);
        EXPECT_GE(comparison.rhythm, c.minRhythm);
        EXPECT_LE(comparison.rhythm, c.maxRhythm);
        EXPECT_GE(comparison.intonation, c.minIntonation);
        EXPECT_LE(comparison.intonation, c.maxIntonation);
        ExpectCurvesFit(comparison, c.original.size(), c.take.size());
    }
}

TEST(TakeComparison, ASentenceSaidFasterSlowerHigherOrLowerScoresAboveAnotherSentence)
{
    TempFolder folder;
    const std::string scratch = folder.Path("speech.raw");
    const char* const sentences[] = {
        "Please close the window before you leave the room.",
        "There is a small market at the end of our street.",
        "The children were laughing loudly in the playground.",
    };
    std::vector<std::vector<float>> originals;
    for (const char* sentence : sentences)
    {
        originals.push_back(SpokenSamples(sentence, {}, scratch));
        // Stops here because empty samples would later look like poor scores instead of tools that
        // did not run.
        ASSERT_FALSE(originals.back().empty()) << "espeak-ng or ffmpeg cannot run";
    }
    // Each changes either the tempo or the pitch. Three semitones up multiply the pitch by about
    // 1.19.
    const VoiceChange changes[] = {{0.8, 0}, {1.25, 0}, {1, 3}, {1, -3}};
    std::atomic<bool> cancel{false};
    // Ranked by both scores together; the learner sees each.
    auto combined = [](const TakeComparison& c) { return c.rhythm * c.intonation; };
    // As a product, a take that does well in one score only ranks low: 0.9 * 0.2 = 0.18 is less
    // than 0.6 * 0.6 = 0.36.
    for (std::size_t s = 0; s < std::size(sentences); ++s)
        for (const VoiceChange& change : changes)
        {
            SCOPED_TRACE(std::string(sentences[s]) + " tempo " + std::to_string(change.tempo) +
                         " semitones " + std::to_string(change.semitones));
            const std::vector<float> take = SpokenSamples(sentences[s], change, scratch);
            const TakeComparison own = CompareTake(originals[s], take, kRate, cancel);
            // These floors would also be met by scores that are high for everything; the
            // comparison with the other sentences rules that out.
            EXPECT_GT(own.rhythm, 0.7);
            EXPECT_GT(own.intonation, 0.5);
            for (std::size_t other = 0; other < std::size(sentences); ++other)
            {
                if (other == s)
                    continue;
                // The take stays the same and only the original changes, so the take's own quality
                // cannot decide the ranking.
                EXPECT_GT(combined(own),
                          combined(CompareTake(originals[other], take, kRate, cancel)))
                    << sentences[other];
            }
        }
}

TEST(TakeComparison, TakesWithoutSpeechClippedOrOverlongGiveScoresInRangeAndCurvesToDraw)
{
    TempFolder folder;
    const std::string scratch = folder.Path("speech.raw");
    const std::vector<float> sentence =
        SpokenSamples("We walked along the river until the sun went down.", {}, scratch);
    ASSERT_FALSE(sentence.empty()) << "espeak-ng or ffmpeg cannot run";
    const std::vector<float> other =
        SpokenSamples("My grandmother tells wonderful stories about her youth.", {}, scratch);

    // Anything from 0.05 upwards reaches full scale. The peaks are cut flat, but timing and pitch
    // remain, hence the floor of 0.5 for both scores.
    std::vector<float> clipped = sentence;
    for (float& sample : clipped)
        sample = std::clamp(sample * 20, -1.0f, 1.0f);
    // The sentence, then nine times as long of talk about something else.
    std::vector<float> overlong = sentence;
    while (overlong.size() < 10 * sentence.size())
        overlong.insert(overlong.end(), other.begin(), other.end());
    // The loop adds whole copies and can overshoot; this cuts the take to exactly ten times the
    // sentence.
    overlong.resize(10 * sentence.size());
    // Three bad samples, not a number, infinite and far above 1, must not spread: both scores have
    // to stay at 0.9 or more.
    std::vector<float> broken = sentence;
    broken[100] = std::nanf("");
    broken[200] = INFINITY;
    broken[300] = 7.5f;
    // Steps through the remainders 0 to 200 in a scattered order, which gives values from -0.001
    // to 0.001. The noise is the same on every run.
    std::vector<float> hiss(sentence.size());
    for (std::size_t k = 0; k < hiss.size(); ++k)
        hiss[k] = 0.001f * static_cast<float>((k * 7919) % 201) / 100 - 0.001f;

    struct Case
    {
        const char* what;
        std::vector<float> original;
        std::vector<float> take;
        // Speaks of the take alone: it is true for a good take against a silent original, although
        // the scores are then 0.
        bool takeHasSpeech;
        /// Whether the scores must be 0, or else the least each must be.
        bool scoresNone;
        double least;
    };
    // The take of 40 samples lasts 2.5 ms. It counts as having speech because it is loud, yet is
    // too short to earn a score.
    const Case cases[] = {
        {"a silent take", sentence, std::vector<float>(sentence.size(), 0.0f), false, true, 0},
        {"a take of faint hiss", sentence, hiss, false, true, 0},
        {"an empty take", sentence, {}, false, true, 0},
        {"a take of a few samples", sentence, std::vector<float>(40, 0.5f), true, true, 0},
        {"a silent original", std::vector<float>(sentence.size(), 0.0f), sentence, true, true, 0},
        {"an empty original", {}, sentence, true, true, 0},
        {"a clipped take", sentence, clipped, true, false, 0.5},
        {"a take with samples out of range", sentence, broken, true, false, 0.9},
        {"a take ten times as long", sentence, overlong, true, false, 0},
    };
    std::atomic<bool> cancel{false};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TakeComparison comparison = CompareTake(c.original, c.take, kRate, cancel);
        EXPECT_EQ(comparison.takeHasSpeech, c.takeHasSpeech);
        // A score that is not a number fails here too, since comparisons with NaN are false.
        EXPECT_TRUE(comparison.rhythm >= 0 && comparison.rhythm <= 1) << comparison.rhythm;
        EXPECT_TRUE(comparison.intonation >= 0 && comparison.intonation <= 1)
            << comparison.intonation;
        if (c.scoresNone)
        {
            EXPECT_EQ(comparison.rhythm, 0);
            EXPECT_EQ(comparison.intonation, 0);
        }
        EXPECT_GE(comparison.rhythm, c.least);
        EXPECT_GE(comparison.intonation, c.least);
        ExpectCurvesFit(comparison, c.original.size(), c.take.size());
        // Without speech every point of the take's pitch must be NaN, so that no pitch is drawn.
        // For a take with speech this check passes whatever the values are.
        for (double pitch : comparison.takePitch)
            EXPECT_TRUE(c.takeHasSpeech || std::isnan(pitch));
    }
}

TEST(TakeComparison, CancelledGivesAnEmptyComparison)
{
    // The same voice on both sides would score at least 0.95, so a rhythm of 0 shows that the work
    // was given up.
    const std::vector<float> voice = Voice(kRising);
    // Set before the call, so this covers a comparison cancelled from the start, not one stopped
    // half way.
    std::atomic<bool> cancel{true};
    const TakeComparison comparison = CompareTake(voice, voice, kRate, cancel);
    EXPECT_EQ(comparison.rhythm, 0);
    EXPECT_TRUE(comparison.originalWave.empty());
    EXPECT_TRUE(comparison.takeWave.empty());
    EXPECT_TRUE(comparison.takePitch.empty());
}

TEST(DtwAlignment, FindsAKnownWarpingAlsoWhenOneSideIsAveragedDown)
{
    // One feature a frame: a ramp with a bump, and the take the same stretched by a factor
    // that itself changes half way.
    auto feature = [](double t) { return static_cast<float>(t + 3 * std::sin(t / 7)); };
    // The feature's slope is 1 + 3/7 * cos(t / 7), never below 4/7. It always rises, no value
    // comes twice, and there is just one right alignment to find.
    struct Case
    {
        std::size_t originalFrames;
        // Take frames for each original frame, before and after the middle.
        double firstHalfStretch, secondHalfStretch;
    };
    // The takes come to 200, 225, 3000 and 1875 frames.
    const Case cases[] = {{200, 1, 1}, {200, 1.5, 0.75}, {300, 10, 10}, {1500, 1, 1.5}};
    std::atomic<bool> cancel{false};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.originalFrames << " frames, stretched "
                                        << c.firstHalfStretch << " then " << c.secondHalfStretch);
        const double half = c.originalFrames / 2.0;
        // Gives the take frame that belongs to original frame i. With 200 frames stretched 1.5
        // then 0.75, frame 150 goes to 100 * 1.5 + 50 * 0.75 = 187.5. Both branches meet at the
        // middle, so the path has no jump.
        auto takeFrameOf = [&](double i)
        {
            return i < half ? i * c.firstHalfStretch
                            : half * c.firstHalfStretch + (i - half) * c.secondHalfStretch;
        };
        std::vector<float> original, take;
        for (std::size_t i = 0; i < c.originalFrames; ++i)
            original.push_back(feature(double(i)));
        const auto takeFrames = static_cast<std::size_t>(takeFrameOf(c.originalFrames));
        for (std::size_t j = 0; j < takeFrames; ++j)
        {
            // The original's time of take frame j, through the inverse of takeFrameOf.
            const double t = j < half * c.firstHalfStretch
                                 ? j / c.firstHalfStretch
                                 : half + (j - half * c.firstHalfStretch) / c.secondHalfStretch;
            // For the same case take frame 187 lies past 150, so its time is 100 + 37 / 0.75,
            // about 149.3.
            take.push_back(feature(t));
        }
        const std::vector<double> found = AlignByDtw(original, take, 1, cancel);
        ASSERT_EQ(found.size(), c.originalFrames);
        // Allows two frames, plus the stretch times the number of take frames averaged into one. A
        // take of 225 frames that needs no averaging, stretched by at most 1.5, may be 3.5 frames
        // off.
        const double slack =
            2 + std::max(c.firstHalfStretch, c.secondHalfStretch) *
                    std::max<double>(1, std::ceil(double(takeFrames) / kMaxAlignedFrames));
        for (std::size_t i = 0; i < c.originalFrames; i += 7)
            EXPECT_NEAR(found[i], takeFrameOf(double(i)), slack) << "frame " << i;
    }
    // The path has one entry for each original frame, so an empty original gives an empty path
    // even when the take has frames.
    EXPECT_TRUE(AlignByDtw({}, {1, 2}, 1, cancel).empty());
}
