// The parts of timing a text against speech: moving a start to the speech after a pause,
// aligning long sequences coarse to fine, and bringing synthetic speech to the recording's
// rate.
#include "MultiscaleDtw.h"
#include "SpeechOnsets.h"
#include "SpeechResampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

TEST(SpeechOnsets, AnAlignedStartMovesToTheEndOfThePauseItFallsInOrNear)
{
    const std::vector<SpeechPause> pauses = {{1.0, 1.5}, {3.0, 3.2}, {3.45, 3.7}, {6.0, 8.0}};
    const struct
    {
        double start;
        double onset;
    } cases[] = {
        {1.2, 1.5},   // in a pause
        {1.0, 1.5},   // at its start
        {1.7, 1.5},   // just after it
        {1.3, 1.5},   // anywhere in it
        {1.85, 1.85}, // too far after
        {0.5, 0.5},   // too far before
        {3.3, 3.2},   // between two, nearer the first's end
        {3.42, 3.2},  // nearer the first's end than the second's
        {3.5, 3.7},   // in the second
        {6.1, 8.0},   // early in a long pause: the speech comes at its end
        {8.25, 8.0},  // just after a long pause
        {9.0, 9.0},   // after the last
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start);
        EXPECT_DOUBLE_EQ(AlignedSentenceStart(pauses, c.start), c.onset);
    }
    EXPECT_DOUBLE_EQ(AlignedSentenceStart({}, 2.5), 2.5);
}

TEST(MultiscaleDtw, FollowsAKnownWarpThroughLongSequences)
{
    // A random walk of 3 values and the same walk played at varying speed, long enough to
    // be aligned on three levels of coarsening.
    std::mt19937 random(7);
    std::normal_distribution<float> step(0.0f, 0.3f);
    constexpr std::size_t kDims = 3;
    constexpr std::size_t kRows = 60000;
    std::vector<float> rows(kRows * kDims);
    for (std::size_t d = 0; d < kDims; ++d)
        rows[d] = 0;
    for (std::size_t r = 1; r < kRows; ++r)
        for (std::size_t d = 0; d < kDims; ++d)
            rows[r * kDims + d] = rows[(r - 1) * kDims + d] * 0.98f + step(random);
    // Column c shows row warp(c): speed between 0.6 and 1.5, changing slowly.
    std::vector<float> columns;
    std::vector<double> rowOfColumn;
    for (double at = 0; at < kRows - 1;)
    {
        rowOfColumn.push_back(at);
        const auto r = static_cast<std::size_t>(at);
        for (std::size_t d = 0; d < kDims; ++d)
            columns.push_back(rows[r * kDims + d]);
        at += 1.05 + 0.45 * std::sin(at / 3000.0);
    }
    std::vector<double> reported;
    const std::atomic<bool> cancel{false};
    const std::vector<WarpStep> path = MultiscaleDtwPath(
        rows, columns, kDims, [&](double f) { reported.push_back(f); }, cancel);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front().row, 0u);
    EXPECT_EQ(path.front().column, 0u);
    EXPECT_EQ(path.back().row, kRows - 1);
    EXPECT_EQ(path.back().column, rowOfColumn.size() - 1);
    std::size_t far = 0;
    for (std::size_t k = 0; k < path.size(); ++k)
    {
        if (k > 0)
        {
            ASSERT_LE(path[k].row - path[k - 1].row, 1u);
            ASSERT_LE(path[k].column - path[k - 1].column, 1u);
            ASSERT_GE(path[k].row + path[k].column, path[k - 1].row + path[k - 1].column + 1);
        }
        if (std::fabs(rowOfColumn[path[k].column] - path[k].row) > 3)
            ++far;
    }
    EXPECT_LT(far, path.size() / 100);
    EXPECT_GE(reported.size(), 3u);
    EXPECT_EQ(reported.back(), 1.0);

    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(MultiscaleDtwPath(rows, columns, kDims, {}, cancelled).empty());
    EXPECT_TRUE(MultiscaleDtwPath({}, columns, kDims, {}, cancel).empty());
}

TEST(SpeechResampling, KeepsSpeechBandsAndDropsWhatTheNewRateCannotHold)
{
    auto tone = [](double hz, int rate, double seconds)
    {
        std::vector<float> samples(static_cast<std::size_t>(rate * seconds));
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k] = 0.5f * static_cast<float>(std::sin(2 * M_PI * hz * k / rate));
        return samples;
    };
    auto rms = [](const std::vector<float>& samples)
    {
        double sum = 0;
        for (std::size_t k = samples.size() / 4; k < samples.size() * 3 / 4; ++k)
            sum += double(samples[k]) * samples[k];
        return std::sqrt(sum / static_cast<double>(samples.size() / 2));
    };
    const struct
    {
        double hz;
        int from;
        int to;
        double gain;
    } cases[] = {
        {1000, 22050, 16000, 1.0},  {3000, 22050, 16000, 1.0},  {6000, 16000, 22050, 1.0},
        {10000, 22050, 16000, 0.0}, {12000, 44100, 16000, 0.0}, {500, 8000, 16000, 1.0},
        {1000, 22051, 16000, 1.0}, // rates too far from a common divisor for kept weights
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hz);
        const std::vector<float> out = ResampledSpeech(tone(c.hz, c.from, 1.0), c.from, c.to);
        EXPECT_NEAR(static_cast<double>(out.size()), c.to, 2);
        EXPECT_NEAR(rms(out) / (0.5 / std::sqrt(2.0)), c.gain, 0.05);
        if (c.gain > 0)
        {
            // The tone's pitch: its zero crossings a second.
            int crossings = 0;
            for (std::size_t k = 1; k < out.size(); ++k)
                crossings += (out[k - 1] < 0) != (out[k] < 0);
            EXPECT_NEAR(crossings / 2.0, c.hz, c.hz * 0.01);
        }
    }
    EXPECT_EQ(ResampledSpeech({0.1f, 0.2f}, 16000, 16000), (std::vector<float>{0.1f, 0.2f}));
    EXPECT_TRUE(ResampledSpeech({0.1f}, 0, 16000).empty());
}
