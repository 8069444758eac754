// The lesson data document in the page: loading a .run text, handing its parts to the
// host, and rebuilding it for a store, as the host drives it through the bridge.
#include "PageFixture.h"
#include "TextForms.h"

#include <string>
#include <vector>

namespace
{
using Args = std::vector<std::string>;

const char* const FreshDocument = "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n"
                                  "<Data>\r\n"
                                  "<Translation/>\r\n"
                                  "<Runs/>\r\n"
                                  "<NewWords/>\r\n"
                                  "</Data>";

const char* const TwoSentences = "[00:05.00]Good morning.\r\n[01:16.23]Thank you.\r\n";

// Ten entities, each ten of the one before: 10^9 words once expanded.
const char* const BillionLaughs = "<?xml version=\"1.0\"?><!DOCTYPE Data [<!ENTITY l0 \"lol\">"
                                  "<!ENTITY l1 \"&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;&l0;\">"
                                  "<!ENTITY l2 \"&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;&l1;\">"
                                  "<!ENTITY l3 \"&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;&l2;\">"
                                  "<!ENTITY l4 \"&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;&l3;\">"
                                  "<!ENTITY l5 \"&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;&l4;\">"
                                  "<!ENTITY l6 \"&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;&l5;\">"
                                  "<!ENTITY l7 \"&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;&l6;\">"
                                  "<!ENTITY l8 \"&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;&l7;\">"
                                  "<!ENTITY l9 \"&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;&l8;\">"
                                  "]><Data><NewWords>&l9;</NewWords></Data>";
} // namespace

class LessonDataPage : public PageFixture
{
protected:
    struct Entry
    {
        std::string time, count, endAdjust, annotation;
        /// Sent only when not empty, as the host sends it only for a moved start.
        std::string startAdjust = "";
    };

    /// Stores as the main frame does: runs, new words, translation; returns the text.
    std::string Store(const std::vector<Entry>& entries, const std::string& newWords,
                      const std::string& translation)
    {
        EXPECT_EQ(Call("RemoveRuns"), "1");
        std::string records;
        std::string annotations;
        for (const Entry& e : entries)
        {
            records += (records.empty() ? "" : "?") + e.time + "^" + e.count + "^" + e.endAdjust;
            if (!e.startAdjust.empty())
                records += "^" + e.startAdjust;
            annotations += (&e == &entries.front() ? "" : "?") + EscapeField(e.annotation);
        }
        EXPECT_EQ(Call("AddAnnotationsToXML", records, annotations), "1");
        EXPECT_EQ(Call("AddNewWordsToXML", newWords), "1");
        return Call("AddTranslationToXML", translation);
    }

    /// Opens a lesson with this stored text and renders `lrc`; returns the numbered
    /// translation.
    std::string Open(const std::string& stored, const std::string& lrc = TwoSentences)
    {
        m_host.calls.clear();
        const std::string translation = Call("OpenCreateXMLMp3Data", stored);
        Call("AddRun", lrc);
        return translation;
    }

    std::vector<Args> Sent(const std::string& method)
    {
        std::vector<Args> args;
        for (const ExternalCall& call : m_host.CallsTo(method))
            args.push_back(call.args);
        return args;
    }
};

TEST_F(LessonDataPage, ANewLessonStartsWithTheThreeEmptyParts)
{
    EXPECT_EQ(Open(""), "");
    EXPECT_TRUE(Sent("InitialiseTranslationFromXML").empty());
    EXPECT_TRUE(Sent("InitialiseNewWordsFromXML").empty());
    EXPECT_TRUE(Sent("InitialiseRunFromXML").empty());
    EXPECT_EQ(Call("AddTranslationToXML"), FreshDocument);
}

TEST_F(LessonDataPage, StoreAndReloadKeepsEverything)
{
    Open("");
    const std::string annotation = "first line?\r\nsecond <&> \"quoted\" 'line' ^ 50%25\r\n";
    const std::string stored =
        Store({{"5", "3", "-300", annotation}, {"76.23", "7", "0", ""}},
              "apple\r\nmake up <one's> mind", "1.Good morning.\r\n2.Thank you.");
    EXPECT_EQ(stored.rfind("<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Data>\r\n", 0), 0u);
    EXPECT_EQ(stored.find("><"), std::string::npos);

    EXPECT_EQ(Open(stored), "1.Good morning.\r\n2.Thank you.\r\n");
    EXPECT_EQ(Sent("InitialiseTranslationFromXML"),
              (std::vector<Args>{{"1.Good morning.\r\n2.Thank you.\r\n"}}));
    // The XML loader turns CR LF into LF, as any XML reader does.
    EXPECT_EQ(Sent("InitialiseNewWordsFromXML"),
              (std::vector<Args>{{"apple\nmake up <one's> mind"}}));
    EXPECT_EQ(Sent("InitialiseRunFromXML"),
              (std::vector<Args>{
                  {"5", "first line?\nsecond <&> \"quoted\" 'line' ^ 50%25\n", "3", "-300"},
                  {"76.23", "", "7", "0"}}));
}

TEST_F(LessonDataPage, StoringAgainGivesTheSameText)
{
    Open("");
    const std::vector<Entry> entries = {{"5", "3", "100", "note"}, {"76.23", "3", "0", ""}};
    const std::string first = Store(entries, "word", "1.One\r\n2.Two");
    EXPECT_EQ(Store(entries, "word", "1.One\r\n2.Two"), first);

    // Also after the stored text has been loaded again.
    Open(first);
    EXPECT_EQ(Store(entries, "word", "1.One\r\n2.Two"), first);
}

TEST_F(LessonDataPage, AMovedStartIsKeptBesideItsEntryAndGoneWhenMovedBack)
{
    Open("");
    const std::vector<Entry> unmoved = {{"5", "3", "100", "note"}, {"76.23", "3", "0", ""}};
    const std::string plain = Store(unmoved, "word", "1.One");
    const std::string moved =
        Store({{"5", "3", "100", "note", "-250"}, {"76.23", "3", "0", "", "0"}}, "word", "1.One");
    EXPECT_NE(moved.find("<Run Time=\"5\" Count=\"3\" EndAdjust=\"100\" "
                         "StartAdjust=\"-250\">note</Run>"),
              std::string::npos)
        << moved;
    EXPECT_EQ(moved.find("StartAdjust", moved.find("StartAdjust") + 1), std::string::npos);

    // The key and the note stay; only the moved start is told to the host.
    Open(moved);
    EXPECT_EQ(Sent("InitialiseRunFromXML"),
              (std::vector<Args>{{"5", "note", "3", "100"}, {"76.23", "", "3", "0"}}));
    EXPECT_EQ(Sent("InitialiseStartAdjust"), (std::vector<Args>{{"5", "-250"}}));
    // Moved back, the entry is as it was before.
    EXPECT_EQ(Store(unmoved, "word", "1.One"), plain);
    Open(plain);
    EXPECT_TRUE(Sent("InitialiseStartAdjust").empty());
}

TEST_F(LessonDataPage, TranslationLineNumbers)
{
    struct Case
    {
        const char* editorText;
        const char* reloaded;
        /// After the reloaded text has been stored and opened again; null for the same.
        const char* reloadedAgain = nullptr;
    };
    const std::vector<Case> cases = {
        // Blank lines keep their place, so the numbers leave a gap; the numbered text has
        // no blank line, so the next store closes it.
        {"First\n\nThird", "1.First\r\n3.Third\r\n", "1.First\r\n2.Third\r\n"},
        {"First\r\n\r\nThird\r\n", "1.First\r\n3.Third\r\n", "1.First\r\n2.Third\r\n"},
        // A line's own position is the number the opening would have put there.
        {"1.It costs 3.50 now\r\n2.Fine", "1.It costs 3.50 now\r\n2.Fine\r\n"},
        {"1.", ""},
        // Any other number at the start of a line is the learner's own.
        {"Intro\r\n1999. That year it rained.", "1.Intro\r\n2.1999. That year it rained.\r\n"},
        {"1999. That year", "1.1999. That year\r\n"},
        {"1.It costs 3.50 now\r\n12.Fine", "1.It costs 3.50 now\r\n2.12.Fine\r\n"},
        {"7.", "1.7.\r\n"},
        // A lone CR ends a line once the text is read back, so it counts as one here too.
        {"1.a\r2.b", "1.a\r\n2.b\r\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.editorText);
        Open("");
        const std::string reloaded = Open(Store({}, "", c.editorText));
        EXPECT_EQ(reloaded, c.reloaded);
        // The opening's numbers go, the learner's stay.
        EXPECT_EQ(Open(Store({}, "", reloaded)), c.reloadedAgain ? c.reloadedAgain : c.reloaded);
    }

    Open("");
    EXPECT_EQ(Call("RemoveNumber", "1.a\r\n22.b\n3.50 c\rx4.5 d 9."), "a\r\n22.b\n50 c\rx4.5 d 9.");
    EXPECT_EQ(Call("ApendNumber", "a\n\nc\r\n"), "1.a\r\n3.c\r\r\n");
}

TEST_F(LessonDataPage, TheNumbersTheOpeningGaveGoWhereverTheLearnerMovesTheLines)
{
    // Numbered 1, 3 and 4: the blank line leaves a gap.
    EXPECT_EQ(Open(Store({}, "", "a\n\nc\nd")), "1.a\r\n3.c\r\n4.d\r\n");

    // Bilingual display pairs the lines without their numbers.
    Call("AddRun", TwoSentences, "1.a\r\n3.c\r\n4.d\r\n");
    EXPECT_EQ(Eval("document.getElementById('Run76n23Translation').textContent"), "c\r");

    // The learner deletes a line, moves one up and types a new one with a year in front.
    EXPECT_EQ(Open(Store({}, "", "4.d\n1.a\n1999. It rained.\n")),
              "1.d\r\n2.a\r\n3.1999. It rained.\r\n");
}

TEST_F(LessonDataPage, EntriesOfTimesNoSentenceHasStayAsTheyWereUntilTheTimeComesBack)
{
    // The learner re-timed the LRC: 76.23 became 76.5, and 99 is gone.
    const std::string away = "<Run Time=\"76.23\" Count=\"7\" EndAdjust=\"-40\" Mark=\"x\">"
                             "note of 76.23</Run>";
    const std::string gone = "<Run Time=\"99\" Count=\"2\">note of 99</Run>";
    const std::string retimed = "[00:05.00]Good morning.\r\n[01:16.50]Thank you.\r\n";
    Open("<Data><Runs><Run Time=\"5\" Count=\"3\" EndAdjust=\"0\">five</Run>" + away + gone +
             "</Runs></Data>",
         retimed);
    EXPECT_EQ(Sent("InitialiseRunFromXML"), (std::vector<Args>{{"5", "five", "3", "0"}}));

    const std::vector<Entry> entries = {{"5", "4", "100", "five, changed"},
                                        {"76.5", "3", "0", "new"}};
    const std::string stored = Store(entries, "", "");
    EXPECT_NE(stored.find(">\r\n" + away + "\r\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find(">\r\n" + gone + "\r\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("<Run Time=\"5\" Count=\"4\" EndAdjust=\"100\">five, changed</Run>"),
              std::string::npos);
    EXPECT_EQ(stored.find(">five</Run>"), std::string::npos);
    // Stores that follow write the same, also after a reload.
    EXPECT_EQ(Store(entries, "", ""), stored);
    Open(stored, retimed);
    EXPECT_EQ(Store(entries, "", ""), stored);

    // A lesson without timed lines rewrites no entry at all.
    Open(stored, "No time here.\r\n");
    EXPECT_TRUE(Sent("InitialiseRunFromXML").empty());
    EXPECT_EQ(Store({}, "", ""), stored);

    // The LRC as it was: the note of 76.23 comes back to its sentence, and the entry of the
    // sentence that went is written once, as the others are.
    Open(stored);
    EXPECT_EQ(Sent("InitialiseRunFromXML"),
              (std::vector<Args>{{"76.23", "note of 76.23", "7", "-40"},
                                 {"5", "five, changed", "4", "100"}}));
    const std::string back =
        Store({{"5", "4", "100", "five, changed"}, {"76.23", "7", "-40", "note of 76.23"}}, "", "");
    std::size_t entriesOf7623 = 0;
    for (std::size_t at = back.find("Time=\"76.23\""); at != std::string::npos;
         at = back.find("Time=\"76.23\"", at + 1))
        ++entriesOf7623;
    EXPECT_EQ(entriesOf7623, 1u) << back;
    EXPECT_NE(back.find(gone), std::string::npos);
}

TEST_F(LessonDataPage, APageLoadedAnewStoresOverTheStoredText)
{
    const std::string stored = "<Data><Bookmarks/><Runs><Run Time=\"5\" Count=\"3\">old</Run>"
                               "<Run Time=\"99\" Count=\"2\">note of 99</Run></Runs></Data>";
    m_host.calls.clear();
    EXPECT_EQ(Call("KeepLessonData", "garbage"), "0");
    EXPECT_EQ(Call("KeepLessonData", stored), "1");
    EXPECT_TRUE(m_host.calls.empty());
    EXPECT_EQ(Store({{"5", "3", "0", "new"}, {"76.23", "3", "0", ""}}, "", ""),
              "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Data>\r\n<Bookmarks/>\r\n"
              "<Runs>\r\n<Run Time=\"99\" Count=\"2\">note of 99</Run>\r\n"
              "<Run Time=\"5\" Count=\"3\" EndAdjust=\"0\">new</Run>\r\n"
              "<Run Time=\"76.23\" Count=\"3\" EndAdjust=\"0\"/>\r\n</Runs>\r\n"
              "<NewWords/>\r\n<Translation/>\r\n</Data>");
}

TEST_F(LessonDataPage, HandWrittenEntriesWithoutEndAdjustReadAsZero)
{
    Open("<Data><Runs><Run Time=\"76.23\" Count=\"4\">note</Run></Runs></Data>");
    EXPECT_EQ(Sent("InitialiseRunFromXML"), (std::vector<Args>{{"76.23", "note", "4", "0"}}));
}

TEST_F(LessonDataPage, UnknownPartsSurviveAStore)
{
    const std::string stored =
        Store({}, "", ""); // a store before any lesson was opened still gives a document
    EXPECT_EQ(stored, FreshDocument);

    Open("<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Data Made=\"by hand\">\r\n"
         "<!-- notes -->\r\n<Translation>Hello</Translation>\r\n<Runs/>\r\n"
         "<Bookmarks><Mark At=\"5\">start</Mark></Bookmarks>\r\n<NewWords/>\r\n</Data>");
    const std::string again = Store({{"5", "3", "0", ""}}, "", "1.Hello");
    EXPECT_EQ(again, "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n"
                     "<Data Made=\"by hand\">\r\n"
                     "<!-- notes -->\r\n"
                     "<Translation>Hello</Translation>\r\n"
                     "<Runs>\r\n<Run Time=\"5\" Count=\"3\" EndAdjust=\"0\"/>\r\n</Runs>\r\n"
                     "<Bookmarks>\r\n<Mark At=\"5\">start</Mark>\r\n</Bookmarks>\r\n"
                     "<NewWords/>\r\n"
                     "</Data>");
}

TEST_F(LessonDataPage, MissingPartsAreAddedAtTheStore)
{
    Open("<Data/>");
    const std::string stored = Store({{"5", "3", "0", "a"}}, "w", "t");
    EXPECT_EQ(stored, "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Data>\r\n"
                      "<Runs>\r\n<Run Time=\"5\" Count=\"3\" EndAdjust=\"0\">a</Run>\r\n</Runs>\r\n"
                      "<NewWords>w</NewWords>\r\n<Translation>t</Translation>\r\n</Data>");
}

TEST_F(LessonDataPage, APartInsideAnotherPartSurvivesTheStore)
{
    // The store replaces the texts of the translation and the new words; a part a
    // hand-made file put inside one of them is written beside them.
    struct Case
    {
        const char* file;
        std::vector<Args> notes;
        const char* newWords;
    };
    const std::vector<Case> cases = {
        {"<Data><Translation>t<Runs><Run Time=\"5\" "
         "Count=\"2\">in</Run></Runs></Translation></Data>",
         {{"5", "in", "2", "0"}},
         ""},
        {"<Data><Translation>t<Runs/></Translation><Runs><Run Time=\"5\" Count=\"2\">out</Run>"
         "</Runs></Data>",
         {{"5", "out", "2", "0"}},
         ""},
        {"<Data><Translation>t<NewWords>w</NewWords></Translation></Data>", {}, "w"},
        {"<Data><NewWords>w<Runs><Run Time=\"5\" Count=\"2\">in</Run></Runs></NewWords></Data>",
         {{"5", "in", "2", "0"}},
         "win"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::string translation = Open(c.file);
        EXPECT_EQ(Sent("InitialiseRunFromXML"), c.notes);
        std::vector<Entry> entries;
        for (const Args& note : c.notes)
            entries.push_back({note[0], note[2], note[3], note[1]});
        const std::string stored = Store(entries, c.newWords, translation);
        EXPECT_EQ(Open(stored), translation);
        EXPECT_EQ(Sent("InitialiseRunFromXML"), c.notes) << stored;
        const std::vector<Args> newWords = Sent("InitialiseNewWordsFromXML");
        EXPECT_EQ(newWords.empty() ? "" : newWords[0][0], c.newWords) << stored;
    }
}

TEST_F(LessonDataPage, TextThatIsNoLessonDataStartsAFreshDocument)
{
    EXPECT_EQ(Call("LessonDataUsable"), "1"); // nothing opened yet
    for (const char* bad :
         {"garbage", "<Data><Runs>", "<Config><UserSet/></Config>", "<Data><Translation>x</Data>",
          "\xEF\xBB\xBF", "<Data><Translation>a&#1;b</Translation></Data>",
          "<Data><NewWords>\x01</NewWords></Data>", "<p:Data xmlns:p=\"urn:x\"/>",
          // The program writes no entity declarations, and expanding these would stall the
          // page for good.
          "<!DOCTYPE Data [<!ENTITY w \"word\">]><Data><NewWords>&w;</NewWords></Data>",
          BillionLaughs})
    {
        SCOPED_TRACE(bad);
        Call("OpenCreateXMLMp3Data", "<Data><NewWords>before</NewWords></Data>");
        EXPECT_EQ(Open(bad), "");
        EXPECT_EQ(Call("LessonDataUsable"), "0");
        EXPECT_TRUE(Sent("InitialiseRunFromXML").empty());
        EXPECT_EQ(Call("AddTranslationToXML"), FreshDocument);
    }
    for (const char* good : {"", "<Data/>", "<!DOCTYPE Data><Data><NewWords>w</NewWords></Data>",
                             "<Data xmlns=\"urn:x\"><Translation>t</Translation></Data>"})
    {
        SCOPED_TRACE(good);
        Call("OpenCreateXMLMp3Data", "garbage");
        Open(good);
        EXPECT_EQ(Call("LessonDataUsable"), "1");
    }
}

TEST_F(LessonDataPage, CharactersXmlCannotHoldAreDroppedFromWhatIsStored)
{
    // U+0000 cannot reach a file name or an editor, but the bridge can carry it.
    for (const std::string& bad :
         {std::string(1, '\0'), std::string("\x01"), std::string("\x08"), std::string("\x0B"),
          std::string("\x0C"), std::string("\x0E"), std::string("\x1F"),
          std::string("\xEF\xBF\xBE"), std::string("\xEF\xBF\xBF")})
    {
        SCOPED_TRACE(testing::PrintToString(bad));
        Open("");
        const std::string stored =
            Store({{"5", "3" + bad, "-300", "tab\there" + bad + "\r\nline <two>" + bad}},
                  "ap" + bad + "ple\nmake", "1.Good" + bad + " morning.");
        EXPECT_EQ(stored.find(bad), std::string::npos);

        EXPECT_EQ(Open(stored), "1.Good morning.\r\n");
        EXPECT_EQ(Call("LessonDataUsable"), "1");
        EXPECT_EQ(Sent("InitialiseRunFromXML"),
                  (std::vector<Args>{{"5", "tab\there\nline <two>", "3", "-300"}}));
        EXPECT_EQ(Sent("InitialiseNewWordsFromXML"), (std::vector<Args>{{"apple\nmake"}}));
    }
}

TEST_F(LessonDataPage, EntriesSharingATimeKeepAllTheirNotes)
{
    Open("<Data><Runs>"
         "<Run Time=\"5\" Count=\"2\" EndAdjust=\"-100\">first</Run>"
         "<Run Time=\"76.23\" Count=\"4\" EndAdjust=\"0\">other</Run>"
         "<Run Time=\"5\" Count=\"9\" EndAdjust=\"300\">second\nline</Run>"
         "<Run Time=\"5\" Count=\"9\" EndAdjust=\"300\"/>"
         "<Run Time=\"5\">third</Run>"
         "<Run Time=\"76.23\" Count=\"1\"/>"
         "</Runs></Data>");
    EXPECT_EQ(Sent("InitialiseRunFromXML"),
              (std::vector<Args>{{"5", "first\nsecond\nline\nthird", "2", "-100"},
                                 {"76.23", "other", "4", "0"}}));

    Open("<Data><Runs><Run Time=\"5\" Count=\"2\"/><Run Time=\"5\" Count=\"3\">late</Run>"
         "</Runs></Data>");
    EXPECT_EQ(Sent("InitialiseRunFromXML"), (std::vector<Args>{{"5", "late", "2", "0"}}));
}

TEST_F(LessonDataPage, TheDeclarationReadsBack)
{
    EXPECT_EQ(Eval("new XMLSerializer().serializeToString(CreateXML())"),
              "<?xml version=\"1.0\" encoding=\"Unicode\"?>");
    EXPECT_EQ(Eval("new DOMParser().parseFromString('<?xml version=\"1.0\" "
                   "encoding=\"Unicode\"?>\\r\\n<Data/>', 'application/xml')"
                   ".documentElement.nodeName"),
              "Data");
    // With or without the encoding, and without any declaration.
    for (const char* text :
         {"<?xml version=\"1.0\" encoding=\"Unicode\"?><Data><NewWords>w</NewWords></Data>",
          "<?xml version=\"1.0\"?><Data><NewWords>w</NewWords></Data>",
          "\xEF\xBB\xBF<Data><NewWords>w</NewWords></Data>", "<Data><NewWords>w</NewWords></Data>"})
    {
        SCOPED_TRACE(text);
        Open(text);
        EXPECT_EQ(Sent("InitialiseNewWordsFromXML"), (std::vector<Args>{{"w"}}));
    }
}
