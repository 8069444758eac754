/*
 * Follows the work of moving sentence ends to the pauses in the speech, one stage to a test.
 * CEnvelopeBuilder turns samples into levels, FindSpeechPauses turns levels into pauses,
 * SnappedSentenceEnd picks a pause for one end, and CEndCalibration applies that to a
 * CSentenceTable and can undo it. AnalyseRecording takes a recording to its pauses through a
 * decoder and keeps them in a CPauseCache. Made-up envelopes and a fake decoder stand in for real
 * sound, so the expected times are known.
 */
#include "CEndCalibration.h"
#include "CEnvelopeBuilder.h"
#include "CPauseCache.h"
#include "CSentenceTable.h"
#include "RecordingAnalysis.h"
#include "SpeechPauses.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace
{
constexpr double kFrame = 0.01;

/// An envelope of 10 ms frames: speech at -20 dB with the given quiet stretches (seconds)
/// at `quietDb`, and a little random unevenness in both.
std::vector<float> Envelope(double seconds, const std::vector<SpeechPause>& quiet,
                            float quietDb = -70.0f, unsigned seed = 1)
{
    // A fixed seed makes the same levels on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> wobble(-4.0f, 4.0f);
    std::vector<float> levels;
    for (int i = 0; i * kFrame < seconds; ++i)
    {
        // The middle of the frame decides whether it is quiet, which keeps rounding at the edges
        // from mattering: frame 200 is judged at 2.005 s, clearly inside a stretch beginning at
        // 2.0.
        const double t = (i + 0.5) * kFrame;
        bool isQuiet = false;
        for (const SpeechPause& pause : quiet)
            isQuiet = isQuiet || (t >= pause.start && t < pause.end);
        levels.push_back((isQuiet ? quietDb : -20.0f) + wobble(random));
    }
    return levels;
}
} // namespace

TEST(SpeechPauses, QuietStretchesLongEnoughArePauses)
{
    // A stop-consonant gap of 60 ms is no pause; leading silence is one.
    const std::vector<SpeechPause> quiet = {{0.0, 0.5}, {2.0, 2.06}, {3.2, 3.6}, {5.0, 5.8}};
    // With the louder background the quiet frames lie between -49 and -41 dB and speech between
    // -24 and -16, so the limit between them has to suit both recordings.
    for (float background : {-70.0f, -45.0f})
    {
        const std::vector<SpeechPause> pauses =
            FindSpeechPauses(Envelope(7.0, quiet, background), kFrame);
        ASSERT_EQ(pauses.size(), 3u) << background;
        for (std::size_t i = 0; i < 3; ++i)
        {
            // Skips the 60 ms gap at index 1: pauses 0, 1 and 2 are compared with stretches 0, 2
            // and 3. The tolerance below is one frame and a little for rounding.
            const SpeechPause& expected = quiet[i == 0 ? 0 : i + 1];
            EXPECT_NEAR(pauses[i].start, expected.start, 0.011);
            EXPECT_NEAR(pauses[i].end, expected.end, 0.011);
        }
    }
    // Without speech there is nothing to pause.
    EXPECT_TRUE(FindSpeechPauses(Envelope(3.0, {{0.0, 3.0}}), kFrame).empty());
    EXPECT_TRUE(FindSpeechPauses({}, kFrame).empty());
}

TEST(SpeechPauses, AnEndGoesToThePauseNearestTheNextStartWithinItsReach)
{
    const std::vector<SpeechPause> pauses = {{1.0, 1.3}, {2.0, 2.5}, {4.0, 4.2}};
    EXPECT_EQ(SnappedSentenceEnd(pauses, 0.0, 2.4), 2.0 + kSnapTailSeconds);
    // The pause before lies nearer than the one after.
    EXPECT_EQ(SnappedSentenceEnd(pauses, 0.0, 2.55), 2.0 + kSnapTailSeconds);
    // The pause at 2.0 begins 0.25 s later and is within reach; the one at 1.0 began 0.75 s
    // earlier and is not.
    EXPECT_EQ(SnappedSentenceEnd(pauses, 0.0, 1.75), 2.0 + kSnapTailSeconds);
    // A pause beginning more than 0.6 s before, or 0.3 s after, is out of reach.
    EXPECT_EQ(SnappedSentenceEnd(pauses, 0.0, 2.65), std::nullopt);
    EXPECT_EQ(SnappedSentenceEnd(pauses, 0.0, 3.75), 4.0 + kSnapTailSeconds);
    // The pause at 4.0 begins 0.4 s later, past the 0.3 s allowed, and the one at 2.0 began 1.6 s
    // earlier, so the end stays where it is.
    EXPECT_EQ(SnappedSentenceEnd(pauses, 0.0, 3.6), std::nullopt);
    // A short pause keeps no more tail than it has; an end never comes before the start.
    EXPECT_EQ(SnappedSentenceEnd({{1.0, 1.01}}, 0.0, 1.0), 1.01);
    EXPECT_EQ(SnappedSentenceEnd(pauses, 2.1, 2.4), std::nullopt);
}

TEST(EndCalibration, MovesOnlyUncorrectedEndsAndUndoTakesBackOnlyItsOwn)
{
    // Four sentences at 0, 2.5, 5 and 7.5 s; the speech pauses 2.1-2.6, 4.6-5.1, 7.0-7.6.
    CSentenceTable table;
    // The first three values are the sentence's start, which is also its key, the start of the
    // next and the start of the one before; the first sentence names the last there.
    table.CreateRun("0", "2.5", "7.5", "3", "1");
    table.CreateRun("2.5", "5", "0", "3", "2");
    table.CreateRun("5", "7.5", "2.5", "3", "3");
    table.CreateRun("7.5", "6000", "5", "3", "4");
    table.SetEndAdjust("5", "-300"); // the learner's own
    const std::vector<SpeechPause> pauses = {{2.1, 2.6}, {4.6, 5.1}, {7.0, 7.6}};

    CEndCalibration calibration;
    EXPECT_FALSE(calibration.CanUndo());
    // Sentences "0" and "2.5" move. The pause at 7.0 is only 0.5 s before the third sentence's end
    // and within reach, so the learner's own adjustment is what keeps that one still.
    EXPECT_EQ(calibration.Apply(table, pauses), 2);
    // Gives the time in seconds at which a sentence stops: its end less the lead-in, plus the
    // adjustment, which is kept in milliseconds. The key must be one created above, since the
    // result is dereferenced.
    const auto stop = [&](const char* key)
    {
        const CRun& run = *table.FindSentence(key);
        return run.m_end - kSentenceLeadIn + run.m_endAdjust / 1000.0;
    };
    EXPECT_NEAR(stop("0"), 2.1 + kSnapTailSeconds, 1e-9);
    EXPECT_NEAR(stop("2.5"), 4.6 + kSnapTailSeconds, 1e-9);
    EXPECT_EQ(table.FindSentence("5")->m_endAdjust, -300);
    EXPECT_EQ(table.FindSentence("7.5")->m_endAdjust, 0); // the last: nothing follows it
    // A second run finds nothing left to move.
    EXPECT_EQ(calibration.Apply(table, pauses), 0);

    // The learner changes one moved end; undo leaves that one.
    table.SetEndAdjust("2.5", "100");
    // The second run moved nothing, and must not have wiped out what the first one recorded for
    // undoing.
    EXPECT_TRUE(calibration.CanUndo());
    EXPECT_EQ(calibration.Undo(table), 1);
    EXPECT_EQ(table.FindSentence("0")->m_endAdjust, 0);
    EXPECT_EQ(table.FindSentence("2.5")->m_endAdjust, 100);
    EXPECT_EQ(table.FindSentence("5")->m_endAdjust, -300);
    EXPECT_FALSE(calibration.CanUndo());

    // A subtitle script's ends are known already.
    CSentenceTable script;
    // The pauses at 2.1 and 4.6 begin 0.4 s before these ends and would be within reach, so the
    // zero below comes from the ends being known.
    script.SetScriptEnds({2.5, 5.0});
    script.CreateRun("0", "2.5", "5", "3", "1");
    script.CreateRun("5", "5", "0", "3", "2");
    EXPECT_EQ(calibration.Apply(script, pauses), 0);
}

TEST(EnvelopeBuilder, LevelsOfSilenceAndOfAFullScaleTone)
{
    // At 1000 samples a second a 10 ms frame holds 10 samples. The 25 silent and 20 loud ones fill
    // four frames and half of a fifth, which appears only after Finish.
    CEnvelopeBuilder builder(1000, 0.01);
    std::vector<float> samples(25, 0.0f);
    // Alternating between full scale up and down gives a mean square of exactly 1, or 0 dB. The
    // third frame has five samples of each kind, so its mean is 0.5, about -3 dB.
    for (int i = 0; i < 20; ++i)
        samples.push_back(i % 2 ? 1.0f : -1.0f);
    builder.Add(samples.data(), samples.size());
    builder.Finish();
    ASSERT_EQ(builder.Levels().size(), 5u);
    EXPECT_EQ(builder.Levels()[0], CEnvelopeBuilder::kSilenceDb);
    EXPECT_NEAR(builder.Levels()[2], 10 * std::log10(0.5), 1e-4); // half silence, half tone
    EXPECT_NEAR(builder.Levels()[4], 0.0, 1e-6);                  // the partial last frame
}

TEST(PauseCache, AnEntryServesOnlyTheSameRecordingUnchanged)
{
    TempFolder folder;
    const std::string recording = folder.Path("a b.ogg");
    WriteBytes(recording, "sound");
    const CPauseCache cache(folder.Path("cache/vocarell"));
    const std::optional<RecordingIdentity> identity = RecordingIdentity::Of(recording);
    ASSERT_TRUE(identity);
    EXPECT_FALSE(cache.Read(*identity));

    // A third has no exact binary or decimal form, so the equality below holds only if the cache
    // keeps times at full precision.
    const std::vector<SpeechPause> pauses = {{0.0, 0.31}, {1.0 / 3, 2.5}};
    ASSERT_TRUE(cache.Write(*identity, pauses).ok);
    EXPECT_EQ(cache.Read(*identity), pauses);
    // A recording without pauses is a valid result: it must read back as an empty list, not as a
    // missing entry, or it would be analysed again each time.
    ASSERT_TRUE(cache.Write(*identity, {}).ok);
    EXPECT_EQ(cache.Read(*identity), std::vector<SpeechPause>{});

    // Another size or time is another recording; a damaged entry is none.
    RecordingIdentity changed = *identity;
    changed.size += 1;
    EXPECT_FALSE(cache.Read(changed));
    changed = *identity;
    changed.modified += 1;
    EXPECT_FALSE(cache.Read(changed));
    ASSERT_TRUE(cache.Write(*identity, pauses).ok);
    const std::string entry = ReadBytes(cache.EntryPath(identity->path));
    WriteBytes(cache.EntryPath(identity->path), entry.substr(0, entry.size() - 8));
    EXPECT_FALSE(cache.Read(*identity));
    EXPECT_FALSE(RecordingIdentity::Of(folder.Path("missing.ogg")));

    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // Copied before setenv, which may invalidate the text getenv pointed to. After that the
    // pointer serves only to tell whether the variable was set.
    const std::string saved = xdg ? xdg : "";
    setenv("XDG_CACHE_HOME", "/x/cache", 1);
    EXPECT_EQ(CPauseCache::DefaultFolder(), "/x/cache/vocarell");
    setenv("XDG_CACHE_HOME", "relative", 1);
    EXPECT_EQ(CPauseCache::DefaultFolder(), std::string(std::getenv("HOME")) + "/.cache/vocarell");
    // A variable that was not set is removed again, not left blank. The checks above are EXPECTs,
    // so a failed one still lets the old value be put back for later tests.
    if (xdg)
        setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

namespace
{
/// A recording of speech with one pause, 1.0 to 1.5 s, as decoded samples.
class CFakeDecoder : public IAudioDecoder
{
public:
    bool Decode(const std::string&, int sampleRate, const Sink& sink, const Progress& progress,
                const std::atomic<bool>& cancel, std::string& error) override
    {
        // Counted before the cancel check, so a call that is cancelled counts as a decode too.
        ++decodes;
        if (cancel)
        {
            error = "cancelled";
            return false;
        }
        std::vector<float> samples;
        for (int i = 0; i < 3 * sampleRate; ++i)
        {
            // Silence from 1.0 to 1.5 s whatever the sample rate. The sine advances by sample and
            // not by time, so its pitch follows the rate while its level stays near -13 dB.
            const double t = static_cast<double>(i) / sampleRate;
            samples.push_back(t >= 1.0 && t < 1.5 ? 0.0f
                                                  : static_cast<float>(0.3 * std::sin(i * 0.3)));
        }
        sink(samples.data(), samples.size());
        progress(1.0);
        return true;
    }
    int decodes = 0;
};
} // namespace

TEST(RecordingAnalysis, DecodesOnceThenServesTheCache)
{
    TempFolder folder;
    // The fake decoder ignores the contents, but the file must exist for its identity to be taken.
    WriteBytes(folder.Path("a.wav"), "sound");
    const CPauseCache cache(folder.Path("cache"));
    CFakeDecoder decoder;
    std::atomic<bool> cancel{false};
    double progressed = 0;
    const auto progress = [&](double fraction) { progressed = fraction; };

    const RecordingAnalysis first =
        AnalyseRecording(folder.Path("a.wav"), decoder, cache, progress, cancel);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_FALSE(first.fromCache);
    EXPECT_EQ(progressed, 1.0);
    ASSERT_EQ(first.pauses.size(), 1u);
    EXPECT_NEAR(first.pauses[0].start, 1.0, 0.011);
    EXPECT_NEAR(first.pauses[0].end, 1.5, 0.011);

    const RecordingAnalysis second =
        AnalyseRecording(folder.Path("a.wav"), decoder, cache, progress, cancel);
    EXPECT_TRUE(second.fromCache);
    EXPECT_EQ(second.pauses, first.pauses);
    // Read before the cancelled analysis below, so it covers just the two calls for "a.wav".
    EXPECT_EQ(decoder.decodes, 1);

    // A cancelled analysis fails and stores nothing.
    WriteBytes(folder.Path("b.wav"), "other");
    cancel = true;
    const RecordingAnalysis cancelled =
        AnalyseRecording(folder.Path("b.wav"), decoder, cache, progress, cancel);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_FALSE(cache.Read(*RecordingIdentity::Of(folder.Path("b.wav"))));
}
