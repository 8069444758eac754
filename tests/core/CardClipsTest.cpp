// Cutting clips out of one decoding of a recording: each clip exactly its range, in any
// order and overlapping, and what goes wrong with one clip or the whole recording.
#include "CardClips.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>

namespace
{
/// Sample `i` of the made-up recording: its own index, so that a clip shows where it was
/// cut from.
float SampleValue(std::size_t i)
{
    // The remainder stays below 65536, which a float holds exactly, so clips can be compared with
    // != and no tolerance.
    return static_cast<float>(i % 65536);
}

/// A recording of `length` samples decoded in uneven pieces, as a real decoder hands them
/// out; it stops, unsuccessfully, when told to.
class CFakeDecoder : public IAudioDecoder
{
public:
    explicit CFakeDecoder(std::size_t length, bool fails = false) : m_length(length), m_fails(fails)
    {
    }

    // A cancelled decoding returns false and leaves the error untouched, unlike a failed one,
    // which explains itself.
    bool Decode(const std::string&, int sampleRate, const Sink& sink, const Progress& progress,
                const std::atomic<bool>& cancel, std::string& error) override
    {
        EXPECT_EQ(sampleRate, kClipSampleRate);
        ++decodings;
        if (m_fails)
        {
            error = "无法打开录音";
            return false;
        }
        std::vector<float> piece;
        // The step uses the size of the piece just delivered, so `at` runs 0, 777, 1929 and so on
        // as 777 and 1152 alternate. The last piece is cut to what remains, and a length of 0
        // delivers nothing.
        for (std::size_t at = 0, n = 0; at < m_length; at += piece.size(), ++n)
        {
            // Checked before each piece, so a flag raised while the sink runs lets that piece
            // finish and stops the next.
            if (cancel)
                return false;
            piece.resize(std::min<std::size_t>(n % 2 ? 1152 : 777, m_length - at));
            for (std::size_t i = 0; i < piece.size(); ++i)
                piece[i] = SampleValue(at + i);
            // The buffer is reused on the next pass, so the receiver must copy what it wants to
            // keep.
            sink(piece.data(), piece.size());
            delivered = at + piece.size();
            if (progress)
                progress(static_cast<double>(delivered) / m_length);
        }
        return true;
    }

    int decodings = 0;
    // Samples handed out so far; the tests read it to see how far the decoding went.
    std::size_t delivered = 0;

private:
    std::size_t m_length;
    bool m_fails;
};

/// Keeps what it is given to write; a path holding "fail" cannot be written.
class CFakeEncoder : public IAudioEncoder
{
public:
    bool Encode(const std::vector<float>& samples, int sampleRate, const std::string& path,
                std::string& error) override
    {
        EXPECT_EQ(sampleRate, kClipSampleRate);
        // The lock lets clips be encoded from several threads at once, since they share one map.
        std::lock_guard<std::mutex> lock(m_mutex);
        if (path.find("fail") != std::string::npos)
        {
            error = "磁盘已满";
            return false;
        }
        written[path] = samples;
        return true;
    }

    std::map<std::string, std::vector<float>> written;

private:
    std::mutex m_mutex;
};

// The nearest sample to a time of zero or more: adding a half before truncating turns 10.6 into 11
// and 10.4 into 10.
std::size_t At(double seconds)
{
    return static_cast<std::size_t>(seconds * kClipSampleRate + 0.5);
}
} // namespace

TEST(CardClips, EachClipIsExactlyItsRangeFromOneDecoding)
{
    const std::size_t length = At(30.0);
    CFakeDecoder decoder(length);
    CFakeEncoder encoder;
    struct Case
    {
        double start, end;
        // The samples expected in the clip, from first up to but not including last.
        std::size_t first, last;
    };
    // Out of order, overlapping, one inside another, one past the end, one empty, one
    // starting past the end.
    const std::vector<Case> cases = {
        {12.5, 14.25, At(12.5), At(14.25)},
        {1.0, 3.0, At(1.0), At(3.0)},
        {2.0, 2.5, At(2.0), At(2.5)},
        {0.0, 29.0, 0, At(29.0)},
        {28.0, 6000.0, At(28.0), length},
        {5.0, 5.0, At(5.0), At(5.0)},
        {1.00001, 1.00003, At(1.00001), At(1.00003)},
        {31.0, 32.0, length, length},
    };
    std::vector<ClipRequest> requests;
    // Each path carries its case's number, so a clip is found again whatever order the clips were
    // written in.
    for (std::size_t i = 0; i < cases.size(); ++i)
        requests.push_back({{cases[i].start, cases[i].end}, "clip" + std::to_string(i) + ".ogg"});
    std::atomic<bool> cancel{false};
    const ClipsResult result = CutClips(decoder, encoder, "lesson.mp3", requests, cancel);
    EXPECT_TRUE(result.decoded) << result.error;
    EXPECT_EQ(decoder.decodings, 1);
    // The duration is known because the clip asked for up to 6000 seconds keeps the decoding going
    // to the recording's end.
    EXPECT_DOUBLE_EQ(result.duration, 30.0);
    ASSERT_EQ(result.made.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        // Empty ranges count as made too: the clip from 5.0 to 5.0 and the one starting past the
        // end are written with no samples.
        EXPECT_TRUE(result.made[i]) << i;
        const std::vector<float>& clip = encoder.written[requests[i].path];
        ASSERT_EQ(clip.size(), cases[i].last - cases[i].first) << i;
        for (std::size_t k = 0; k < clip.size(); ++k)
            if (clip[k] != SampleValue(cases[i].first + k))
            {
                ADD_FAILURE() << "clip " << i << " differs at sample " << k;
                // One report for a clip is enough; a shifted cut would otherwise fail at almost
                // each sample.
                break;
            }
    }
}

TEST(CardClips, DecodingStopsOnceEveryClipIsCut)
{
    CFakeDecoder decoder(At(600.0));
    CFakeEncoder encoder;
    std::atomic<bool> cancel{false};
    const ClipsResult result =
        CutClips(decoder, encoder, "lesson.mp3", {{{1.0, 2.0}, "a.ogg"}}, cancel);
    // Breaking off early is a success here, although the decoder did not reach its end.
    EXPECT_TRUE(result.decoded) << result.error;
    EXPECT_EQ(result.made, std::vector<bool>{true});
    // The clip ends at 2 seconds; the extra second leaves room for pieces that do not end where
    // the clip does.
    EXPECT_LT(decoder.delivered, At(3.0));
    // The end was never reached, so the length of the recording cannot be told.
    EXPECT_EQ(result.duration, kDurationNotKnown);
}

TEST(CardClips, AClipThatCannotBeWrittenLeavesTheOthers)
{
    CFakeDecoder decoder(At(10.0));
    CFakeEncoder encoder;
    std::atomic<bool> cancel{false};
    const ClipsResult result =
        CutClips(decoder, encoder, "lesson.mp3",
                 {{{1, 2}, "a.ogg"}, {{2, 3}, "fail/b.ogg"}, {{3, 4}, "c.ogg"}}, cancel);
    EXPECT_TRUE(result.decoded);
    // Results follow the order of the requests, and a failed write marks its own entry only.
    EXPECT_EQ(result.made, (std::vector<bool>{true, false, true}));
}

TEST(CardClips, ARecordingThatCannotBeDecodedMakesNoClipAndSaysWhy)
{
    CFakeDecoder decoder(0, true);
    CFakeEncoder encoder;
    std::atomic<bool> cancel{false};
    const ClipsResult result =
        CutClips(decoder, encoder, "broken.mp3", {{{1, 2}, "a.ogg"}, {{2, 3}, "b.ogg"}}, cancel);
    EXPECT_FALSE(result.decoded);
    EXPECT_EQ(result.error, "无法打开录音");
    // There is still one entry for each request, so callers can index it after a failure.
    EXPECT_EQ(result.made, (std::vector<bool>{false, false}));
    EXPECT_TRUE(encoder.written.empty());
}

TEST(CardClips, ACancelStopsTheDecodingSoon)
{
    CFakeDecoder decoder(At(600.0));
    CFakeEncoder encoder;
    std::atomic<bool> cancel{false};
    // The cancel comes once the encoder has the first clip.
    class CCancellingEncoder : public CFakeEncoder
    {
    public:
        explicit CCancellingEncoder(std::atomic<bool>& cancel) : m_cancel(cancel) {}
        bool Encode(const std::vector<float>& samples, int sampleRate, const std::string& path,
                    std::string& error) override
        {
            // Raises the caller's own flag from inside the encoding, then writes the clip as
            // usual.
            m_cancel = true;
            return CFakeEncoder::Encode(samples, sampleRate, path, error);
        }

    private:
        std::atomic<bool>& m_cancel;
    } cancelling(cancel);
    // The second clip needs the whole 600 seconds, so it cannot be complete when the first one
    // triggers the cancel.
    const ClipsResult result = CutClips(decoder, cancelling, "lesson.mp3",
                                        {{{0, 1}, "a.ogg"}, {{0, 600}, "b.ogg"}}, cancel);
    EXPECT_FALSE(result.decoded);
    // The fake gives no reason when cancelled, so this message has to come from CutClips.
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(result.made[1]);
    EXPECT_LT(decoder.delivered, At(600.0));
}
