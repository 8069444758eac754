// The host's typed face of the page: the joined strings it builds carry any "?", "^" and
// "%" in names and notes through to the stored documents unchanged.
#include "CLessonPage.h"
#include "CSentenceTable.h"
#include "PageFixture.h"

#include <string>
#include <vector>

class TypedPage : public PageFixture
{
protected:
    static bool Contains(const std::string& text, const std::string& part)
    {
        return text.find(part) != std::string::npos;
    }
};

TEST_F(TypedPage, SettingsLessonKeyAndFoldersSurviveTheConfigurationRoundTrip)
{
    CLessonPage page(*m_bridge);
    CUserSettings settings;
    settings.repeatCound = 7;
    settings.comparison = true;
    // The second name already holds a literal "%3F". If the joining left "%" unescaped, or the
    // page decoded twice, it would come back as "a?b".
    const std::vector<std::string> folders = {"/data/What? 100% ^sure", "/data/a%3Fb"};
    const std::string stored =
        page.SetUserDataToXML(settings, "What? 100% ^sure/Why? %3F^", folders);
    EXPECT_TRUE(Contains(stored, "RepeatCound=\"7\"")) << stored;
    EXPECT_TRUE(Contains(stored, "Comparison=\"true\""));
    EXPECT_TRUE(Contains(stored, ">What? 100% ^sure/Why? %3F^</UserSet>"));
    EXPECT_TRUE(Contains(stored, "<FolderPath>/data/What? 100% ^sure</FolderPath>"));
    EXPECT_TRUE(Contains(stored, "<FolderPath>/data/a%3Fb</FolderPath>"));

    // Drops the calls recorded so far, so that the two counted below come from opening the stored
    // configuration alone.
    m_host.calls.clear();
    EXPECT_TRUE(page.OpenCreateXMLConfig(stored));
    const std::vector<ExternalCall> added = m_host.CallsTo("AddFileNameToTreeView");
    ASSERT_EQ(added.size(), 2u);
    // The lesson key comes back split at its slash: "What? 100% ^sure" as the second argument and
    // "Why? %3F^" as the third, next to the full folder path.
    EXPECT_EQ(added[0].args, (std::vector<std::string>{"/data/What? 100% ^sure", "What? 100% ^sure",
                                                       "Why? %3F^"}));
    EXPECT_EQ(added[1].args[0], "/data/a%3Fb");
    EXPECT_FALSE(page.OpenCreateXMLConfig("<not a configuration"));
}

TEST_F(TypedPage, NotesWithJoiningCharactersAreStoredAsTyped)
{
    CLessonPage page(*m_bridge);
    page.OpenCreateXMLMp3Data("");
    CSentenceTable sentences;
    sentences.CreateRun("5", "76.23", "76.23", "3", "1");
    sentences.CreateRun("76.23", "6000", "5", "3", "2");
    // The first argument picks the sentence by the start given to CreateRun. The count 2 set here,
    // not the 3 given there, is what the stored Run shows.
    sentences.InitialiseRunFromXML("5", "why? 100% ^ %3F", "2", "-300");
    sentences.InitialiseRunFromXML("76.23", "", "3", "0");

    // The three Add calls build on the same document held by the page, so the text returned by the
    // last one is enough to check the notes, the new words and the translation together.
    page.RemoveRuns();
    page.AddAnnotationsToXML(sentences);
    page.AddNewWordsToXML("ticket?\nplat^form");
    const std::string stored = page.AddTranslationToXML("1.Why?\r\n2.Thanks.");
    EXPECT_TRUE(Contains(stored, "<Run Time=\"5\" Count=\"2\" EndAdjust=\"-300\">why? 100% ^ "
                                 "%3F</Run>"))
        << stored;
    // An empty note leaves an element without text, yet its count and adjustment are still
    // written.
    EXPECT_TRUE(Contains(stored, "<Run Time=\"76.23\" Count=\"3\" EndAdjust=\"0\"/>"));
    EXPECT_TRUE(Contains(stored, "<NewWords>ticket?\nplat^form</NewWords>"));
    // The leading "1." and "2." are taken off each line, while the line break between them stays
    // "\r\n".
    EXPECT_TRUE(Contains(stored, "<Translation>Why?\r\nThanks.</Translation>"));
}

TEST_F(TypedPage, AFolderAndATitleNamedWithAControlCharacterComeBackAtTheNextStart)
{
    CLessonPage page(*m_bridge);
    const std::vector<std::string> folders = {"/data/Unit\x01 one", "/data/plain"};
    const std::string stored =
        page.SetUserDataToXML(CUserSettings(), "Unit\x01 one/Title\x01?", folders);
    // XML 1.0 does not allow this character even as a character reference, so the stored text has
    // to carry it in another form that opening turns back.
    EXPECT_FALSE(Contains(stored, "\x01"));

    m_host.calls.clear();
    EXPECT_TRUE(page.OpenCreateXMLConfig(stored));
    const std::vector<ExternalCall> added = m_host.CallsTo("AddFileNameToTreeView");
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].args,
              (std::vector<std::string>{"/data/Unit\x01 one", "Unit\x01 one", "Title\x01?"}));
    EXPECT_EQ(added[1].args[0], "/data/plain");
}

TEST_F(TypedPage, TellsWhetherTheStoredLessonTextWasUsable)
{
    CLessonPage page(*m_bridge);
    // The broken text goes first, so the checks after it also show that a failure does not stick
    // to the page. Empty text counts as usable, as a lesson with nothing stored yet.
    page.OpenCreateXMLMp3Data("<Data><Runs>");
    EXPECT_FALSE(page.LessonDataUsable());
    page.OpenCreateXMLMp3Data("<Data/>");
    EXPECT_TRUE(page.LessonDataUsable());
    page.OpenCreateXMLMp3Data("");
    EXPECT_TRUE(page.LessonDataUsable());
}
