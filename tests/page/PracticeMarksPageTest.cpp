// The practice markers in the real page: beside the practised sentences only, updated in
// place, and never moving, adding to or taking from the lesson's text.
#include "PageFixture.h"

#include <string>

namespace
{
const char* const kLyric = "[00:01.00]First sentence.\r\n[00:02.00]Second one, a little "
                           "longer than the first.\r\n[00:03.00]Third.\r\n";

/// Every item's and anchor's place and size, and the children each item has.
const char* const kLayout =
    "Array.prototype.map.call(document.querySelectorAll('#Run > li, #Run a'),"
    "  function (e) { var r = e.getBoundingClientRect();"
    "    return [r.left, r.top, r.width, r.height, e.childNodes.length].join(','); })"
    ".join(' ')";

/// Each item's marker: "width colour" of its ::before box, "-" for none.
const char* const kMarkers =
    "Array.prototype.map.call(document.querySelectorAll('#Run > li'), function (li) {"
    "  var s = getComputedStyle(li, '::before');"
    "  return s.content === 'none' ? '-' : s.width + ' ' + s.backgroundColor; }).join(' | ')";
} // namespace

class PracticeMarksPage : public PageFixture
{
};

TEST_F(PracticeMarksPage, MarkersShowBesideThePractisedSentencesWithoutMovingTheLesson)
{
    OpenPage();
    Call("AddRun", kLyric, "1.Erster Satz.\n2.Zweiter.\n3.Dritter.");
    EXPECT_EQ(Eval(kMarkers), "- | - | -");
    const std::string layout = Eval(kLayout);
    Eval("getSelection().selectAllChildren(document.getElementById('Run')); 0");
    const std::string selected = Call("GetSelectText");
    Eval("window.kept = document.querySelector('#Run > li'); 0");

    // A sentence unknown to the page and a broken entry are passed over.
    EXPECT_EQ(Call("ShowPracticeMarks", "1^3^-1?2^5^80?9^1^1?garbage"), "1");
    EXPECT_EQ(Eval(kMarkers), "3px rgb(138, 186, 234) | 3px rgb(98, 201, 29) | -");
    EXPECT_EQ(Eval(kLayout), layout);
    EXPECT_EQ(Call("GetSelectText"), selected);

    // Practice goes on: the marker changes in place, the item stays the same element.
    EXPECT_EQ(Call("ShowPracticeMarks", "1^3^0"), "1");
    EXPECT_EQ(Eval(kMarkers), "3px rgb(201, 29, 29) | 3px rgb(98, 201, 29) | -");
    EXPECT_EQ(Eval("String(window.kept === document.querySelector('#Run > li'))"), "true");
    EXPECT_EQ(Eval(kLayout), layout);

    // The next lesson starts unmarked.
    Call("AddRun", kLyric, "");
    EXPECT_EQ(Eval(kMarkers), "- | - | -");
}
