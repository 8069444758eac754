// The LRC file written for a lesson made from a text, read back as the program reads
// every lesson's script.
#include "LrcWriter.h"
#include "LrcReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(LrcWriter, WritesEachSentenceAfterItsStartAndReadsBackAsTheSameSentences)
{
    const std::vector<std::string> sentences = {"First.", "Second, close behind.",
                                                "Third at a minute.", "Fourth after an hour.",
                                                "今天天气很好。"};
    // Starts are rounded to hundredths, and the rounding must carry: 59.996 becomes 01:00.00, not
    // 00:60.00. Minutes run on past an hour, so 3725.5 is 62 minutes and 5.5 seconds.
    const std::vector<double> starts = {0.004, 0.007, 59.996, 3725.5, 6000.125};
    const std::string lrc = LrcFromStarts(sentences, starts);
    EXPECT_EQ(lrc, "[00:00.00]First.\n"
                   "[00:00.01]Second, close behind.\n"
                   "[01:00.00]Third at a minute.\n"
                   "[62:05.50]Fourth after an hour.\n"
                   "[100:00.13]今天天气很好。\n");

    const std::vector<LrcReader::Sentence> read = LrcReader(lrc).Sentences();
    // The loop indexes both lists with one counter, so their sizes must agree first.
    ASSERT_EQ(read.size(), sentences.size());
    for (std::size_t i = 0; i < read.size(); ++i)
    {
        EXPECT_EQ(read[i].Text(), sentences[i]);
        // Rounding to hundredths moves a start by about 0.005 at most, well within this tolerance.
        EXPECT_NEAR(read[i].seconds, starts[i], 0.011) << i;
    }
}
