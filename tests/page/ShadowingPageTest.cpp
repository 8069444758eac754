// The comparison of a take in the real page: drawn under its sentence on a canvas of its
// own size with the two scores, one at a time, and gone when shadowing is turned off.
#include "PageFixture.h"

#include <string>

namespace
{
const char* const kLyric = "[00:01.00]The quick brown fox.\r\n[00:02.00]Jumps over the dog.\r\n";

const char* const kComparison =
    R"({"rhythm":83,"intonation":61,"frameSeconds":0.01,)"
    R"("originalWave":[0,0.2,0.8,0.5,0.1],"takeWave":[0,0.1,0.6,0.7,0.3,0.1],)"
    R"("originalPitch":[null,-2.5,0,3.1,null],"takePitch":[null,-1,0.5,2,null],)"
    R"("takeHasSpeech":true})";
} // namespace

class ShadowingPage : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        Call("AddRun", kLyric, "");
    }

    /// The sentence item holding the comparison, from 0; -1 for none.
    std::string ComparisonItem()
    {
        return Eval("var box = document.querySelector('.shadowing-comparison');"
                    "String(box ? Array.prototype.indexOf.call("
                    "  document.querySelectorAll('#Run > li'), box.parentNode) : -1)");
    }
};

TEST_F(ShadowingPage, AComparisonIsDrawnUnderItsSentenceWithTheTwoScores)
{
    const std::string before = Eval("document.getElementById('Run').innerHTML");
    EXPECT_EQ(Call("ShowTakeComparison", "1", kComparison), "1");
    EXPECT_EQ(ComparisonItem(), "0");
    EXPECT_EQ(Eval("var c = document.querySelector('.shadowing-comparison canvas');"
                   "c.width + 'x' + c.height + ' ' + c.clientWidth"),
              "480x160 480");
    EXPECT_EQ(Eval("document.querySelector('.shadowing-scores').textContent"), "节奏 83%语调 61%");
    EXPECT_EQ(Eval("document.body.innerText").find("发音"), std::string::npos);
    // A key tells the original's colour from the take's, in the colours drawn.
    EXPECT_EQ(Eval("Array.prototype.map.call(document.querySelectorAll('.shadowing-key-item'),"
                   " function (item) { return item.textContent + ' ' +"
                   "  getComputedStyle(item.firstChild).backgroundColor; }).join('; ')"),
              "原音 rgb(47, 111, 176); 录音 rgb(217, 130, 43)");
    // Something was drawn: the canvas holds coloured pixels.
    EXPECT_EQ(
        Eval("var c = document.querySelector('.shadowing-comparison canvas');"
             "var d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
             "var n = 0; for (var i = 3; i < d.length; i += 4) if (d[i]) n++; String(n > 100)"),
        "true");

    // A later take replaces it, under its own sentence; a take without speech says so.
    Call("ShowTakeComparison", "2",
         R"({"rhythm":0,"intonation":0,"frameSeconds":0.01,"originalWave":[0.5],)"
         R"("takeWave":[0],"originalPitch":[null],"takePitch":[null],"takeHasSpeech":false})");
    EXPECT_EQ(Eval("String(document.querySelectorAll('.shadowing-comparison').length)"), "1");
    EXPECT_EQ(ComparisonItem(), "1");
    EXPECT_EQ(Eval("document.querySelector('.shadowing-scores').textContent"),
              "录音里没有听到说话");

    // Turning shadowing off takes it away and leaves the lesson as it was.
    Call("ClearTakeComparison");
    EXPECT_EQ(Eval("document.getElementById('Run').innerHTML"), before);
}

TEST_F(ShadowingPage, WhatCannotBeDrawnIsRefusedAndTheComparisonIsNoLessonText)
{
    EXPECT_EQ(Call("ShowTakeComparison", "9.9", kComparison), "0");
    EXPECT_EQ(Call("ShowTakeComparison", "1", "{not json"), "0");
    EXPECT_EQ(ComparisonItem(), "-1");
    // Curves with holes and odd values are drawn as far as they go.
    EXPECT_EQ(Call("ShowTakeComparison", "1",
                   R"({"rhythm":"x","originalWave":"no","takePitch":[1e9,null,"a"],)"
                   R"("takeHasSpeech":true})"),
              "1");
    EXPECT_EQ(Eval("document.querySelector('.shadowing-scores').textContent"), "节奏 0%语调 0%");
    EXPECT_TRUE(
        Eval("document.querySelector('.shadowing-comparison').className").find("not-lesson-text") !=
        std::string::npos);
}
