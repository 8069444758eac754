// The configuration document in the page: the default settings, the report to the host at
// start, and the text the host stores at close.
#include "PageFixture.h"
#include "TextForms.h"

#include <string>
#include <vector>

namespace
{
using Args = std::vector<std::string>;

// The seventeen arguments of InitialiseUserDataFromXML in order. The settings string given to
// SetUserDataToXML has the same order but carries the lesson key as an extra seventh value, so
// from there on the positions differ by one.
const Args DefaultReport = {"3", "true", "0",    "true", "false", "0",   "100", "20", "20",
                            "1", "1",    "true", "",     "0",     "500", "",    ""};

// Empty values keep their separators, so a report ending in two empty settings ends in "500,,". No
// values at all give an empty text.
std::string Join(const std::vector<std::string>& values, const std::string& separator)
{
    std::string joined;
    for (std::size_t i = 0; i < values.size(); ++i)
        joined += (i ? separator : "") + values[i];
    return joined;
}
} // namespace

class ConfigPage : public PageFixture
{
protected:
    // Loads the text as the configuration and returns the external calls this caused, each as
    // "Method(arg,arg)". Earlier calls are cleared first, so index 0 is the settings report and
    // the folders follow. `result` is the expected answer of the page: "1" for a text it accepts,
    // "0" for one it replaces by the defaults.
    std::vector<std::string> Report(const std::string& configText, const char* result = "1")
    {
        m_host.calls.clear();
        EXPECT_EQ(Call("OpenCreateXMLConfig", configText), result);
        std::vector<std::string> made;
        for (const ExternalCall& call : m_host.calls)
            made.push_back(call.method + "(" + Join(call.args, ",") + ")");
        return made;
    }

    /// The settings string as the lesson view builds it, each value escaped.
    static std::string Settings(const std::string& lessonKey, const std::string& allMate = "true",
                                const std::string& passSpeeds = "",
                                const std::string& pauseFactor = "0",
                                const std::string& takesLimit = "500",
                                const std::string& speechVoice = "",
                                const std::string& dictionaryFolder = "")
    {
        // Eighteen values joined by "?". The ones that may contain a "?" themselves are escaped,
        // or the page would split them and shift the values behind them.
        return Join({"5", "false", "2000", "true", "true", "1", EscapeField(lessonKey), "80", "24",
                     "18", "4", "0", allMate, EscapeField(passSpeeds), pauseFactor, takesLimit,
                     EscapeField(speechVoice), EscapeField(dictionaryFolder)},
                    "?");
    }
};

TEST_F(ConfigPage, WithoutAFileTheDefaultsAreReportedAndStored)
{
    EXPECT_EQ(Report(""),
              (std::vector<std::string>{
                  "InitialiseUserDataFromXML(" + Join(DefaultReport, ",") + ")",
                  "AddFileNameToTreeView(/opt/Tools/示例,示例,Sally's First Train Ride)",
                  "SetPreMp3()", "ShowHelp()"}));

    // Thirteen values are enough here: the later settings are at their defaults and leave no
    // attribute in the document. In the folder list a "?" ends each path, so a single folder has
    // one too.
    EXPECT_EQ(Call("SetUserDataToXML",
                   "3?true?0?true?false?0?示例/Sally's First Train Ride?100?20?20?1?1?true",
                   "/opt/Tools/示例?"),
              "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Config>\r\n"
              "<UserSet RepeatCound=\"3\" AutoNext=\"true\" Span=\"0\" BgColor=\"0\" "
              "Volume=\"100\" ContentFont=\"20\" AnnotationFont=\"20\" AutoPlay=\"true\" "
              "IsAllMate=\"true\" Comparison=\"false\" HelpCode=\"1\" IsAutoShowHelp=\"1\">"
              "示例/Sally's First Train Ride</UserSet>\r\n"
              "<FolderPaths>\r\n<FolderPath>/opt/Tools/示例</FolderPath>\r\n</FolderPaths>\r\n"
              "</Config>");
}

TEST_F(ConfigPage, SavedSettingsAndFoldersComeBackAtTheNextStart)
{
    Report("");
    const std::string stored = Call("SetUserDataToXML", Settings("Reading/Lesson 2"),
                                    "/home/me/Reading?/home/me/Listening?");
    // The folders went in as Reading, Listening and are reported sorted. The lesson key is not
    // tied to one folder: its two parts are repeated with both.
    EXPECT_EQ(Report(stored),
              (std::vector<std::string>{
                  "InitialiseUserDataFromXML(5,false,2000,true,true,1,80,24,18,4,0,true,,0,500,,)",
                  "AddFileNameToTreeView(/home/me/Listening,Reading,Lesson 2)",
                  "AddFileNameToTreeView(/home/me/Reading,Reading,Lesson 2)", "SetPreMp3()",
                  "ShowHelp()"}));
}

TEST_F(ConfigPage, QuestionMarksAndCaretsInNamesSurviveTheRoundTrip)
{
    Report("");
    // The name holds the separator "?" together with "%" and "^". The lesson title also contains a
    // literal "%3F", which must come back as those three characters and not as a question mark.
    const std::string folder = "/data/What? 100% ^sure";
    const std::string stored = Call("SetUserDataToXML", Settings("What? 100% ^sure/Why? %3F^"),
                                    EscapeField(folder) + "?" + EscapeField("/data/plain") + "?");
    // The field escapes belong to the string passed between host and page; the document itself
    // holds the real name.
    EXPECT_NE(stored.find("<FolderPath>/data/What? 100% ^sure</FolderPath>"), std::string::npos);
    EXPECT_EQ(Report(stored),
              (std::vector<std::string>{
                  "InitialiseUserDataFromXML(5,false,2000,true,true,1,80,24,18,4,0,true,,0,500,,)",
                  "AddFileNameToTreeView(/data/What? 100% ^sure,What? 100% ^sure,Why? %3F^)",
                  "AddFileNameToTreeView(/data/plain,What? 100% ^sure,Why? %3F^)", "SetPreMp3()",
                  "ShowHelp()"}));
}

TEST_F(ConfigPage, TheFieldEscapesMatchTheHosts)
{
    // Host and page each have their own version of these functions, and a name is damaged if they
    // differ. The samples include both letter cases, sequences cut short and text that already
    // looks escaped. The test fixes that the two agree, not what the result is.
    for (const std::string value :
         {"plain", "a?b^c%d", "%3F", "%3f", "%", "%2", "100%", "%253F", "%5E%25", "?^%"})
    {
        EXPECT_EQ(Call("UnescapeField", value), UnescapeField(value)) << value;
        EXPECT_EQ(Call("EscapeField", value), EscapeField(value)) << value;
    }
}

TEST_F(ConfigPage, ALoadedDocumentKeepsItsOrderAndWhatItDoesNotKnow)
{
    // The attributes are in an unusual order, Theme and Extra are not settings, and the folders
    // are unsorted, so a document rebuilt from scratch on saving would show.
    const std::string file = "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Config>\r\n"
                             "<UserSet Volume=\"60\" Theme=\"dark\" RepeatCound=\"2\">Old/One"
                             "</UserSet>\r\n<FolderPaths>\r\n<FolderPath>/b</FolderPath>\r\n"
                             "<FolderPath>/a</FolderPath>\r\n</FolderPaths>\r\n<Extra/>\r\n"
                             "</Config>";
    // Missing settings take their defaults; IsAllMate is added to the document.
    EXPECT_EQ(Report(file)[0],
              "InitialiseUserDataFromXML(2,true,0,true,false,0,60,20,20,1,1,true,,0,500,,)");
    // Loading already adds this attribute, before anything is stored. That is why it stands
    // directly after RepeatCound in the text below, ahead of the attributes that saving appends.
    EXPECT_EQ(Eval("FirstElement(xmlConfig, 'UserSet').getAttribute('IsAllMate')"), "true");

    // Attributes already present change their value in place and missing ones are appended. The
    // folder list is replaced as a whole: /b and /a give way to /c.
    EXPECT_EQ(Call("SetUserDataToXML", Settings("New/Two", "false"), "/c?"),
              "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Config>\r\n"
              "<UserSet Volume=\"80\" Theme=\"dark\" RepeatCound=\"5\" IsAllMate=\"false\" "
              "AutoNext=\"false\" Span=\"2000\" AutoPlay=\"true\" Comparison=\"true\" "
              "BgColor=\"1\" ContentFont=\"24\" AnnotationFont=\"18\" HelpCode=\"4\" "
              "IsAutoShowHelp=\"0\">New/Two</UserSet>\r\n"
              "<FolderPaths>\r\n<FolderPath>/c</FolderPath>\r\n</FolderPaths>\r\n<Extra/>\r\n"
              "</Config>");
}

TEST_F(ConfigPage, FoldersAreOfferedInCodeUnitOrder)
{
    // U+FF21 sorts after the surrogate pair of U+1F600 by UTF-16 code units.
    const std::string stored = Call("SetUserDataToXML", Settings("x/y"), "/b?/Ａ?/😀?/a?/中?/B?");
    const auto made = Report(stored);
    std::vector<std::string> folders;
    for (const std::string& call : made)
    {
        // The prefix is 22 characters long, so the path starts at 22 and runs to the first comma.
        // This works because none of these paths contains a comma.
        if (call.rfind("AddFileNameToTreeView(", 0) == 0)
            folders.push_back(call.substr(22, call.find(',') - 22));
    }
    // U+1F600 begins with the unit D83D, which is below FF21, so the emoji comes before the
    // full-width letter. Sorting by code point, or by UTF-8 bytes as std::string does, would swap
    // the last two.
    EXPECT_EQ(folders, (std::vector<std::string>{"/B", "/a", "/b", "/中", "/😀", "/Ａ"}));
}

TEST_F(ConfigPage, TheLessonKeySplitsAtTheFirstTwoSlashes)
{
    Report("");
    // Index 1 is the call for the folder, after the settings report. A key without a slash gives
    // two empty parts, and in "A/B/C" whatever follows the second slash is left out.
    EXPECT_EQ(Report(Call("SetUserDataToXML", Settings("NoSlash"), "/f?"))[1],
              "AddFileNameToTreeView(/f,,)");
    EXPECT_EQ(Report(Call("SetUserDataToXML", Settings("A/B/C"), "/f?"))[1],
              "AddFileNameToTreeView(/f,A,B)");
}

TEST_F(ConfigPage, NoFoldersAsksForAnImport)
{
    Report("");
    // Without a folder the start ends in InputMp3, and neither SetPreMp3 nor ShowHelp is called.
    EXPECT_EQ(Report(Call("SetUserDataToXML", Settings(""), "")),
              (std::vector<std::string>{
                  "InitialiseUserDataFromXML(5,false,2000,true,true,1,80,24,18,4,0,true,,0,500,,)",
                  "InputMp3()"}));
}

TEST_F(ConfigPage, AnUnreadableFileGivesTheDefaults)
{
    // Two texts are not well-formed XML; the others parse but have the wrong root or lack UserSet
    // or FolderPaths. Each must answer "0" and still report a complete set of defaults.
    for (const char* bad : {"not xml", "<Config><UserSet></Config>", "<Data/>",
                            "<Config><FolderPaths/></Config>", "<Config><UserSet/></Config>"})
    {
        SCOPED_TRACE(bad);
        const auto made = Report(bad, "0");
        ASSERT_FALSE(made.empty());
        EXPECT_EQ(made[0], "InitialiseUserDataFromXML(" + Join(DefaultReport, ",") + ")");
        EXPECT_EQ(made[1], "AddFileNameToTreeView(/opt/Tools/示例,示例,Sally's First Train Ride)");
    }
}

TEST_F(ConfigPage, NamesXmlCannotHoldAreStoredEscapedAndReadBack)
{
    Report("");
    // XML 1.0 has no way to hold U+0001, and a parser would turn a bare carriage return into a
    // line feed. The name also contains the visible text "\x01", which must stay distinct from the
    // real control character. A tab is permitted and needs no escape.
    const std::string oddFolder = "/data/a\x01_b\\x01\\c\rd\te";
    // The three bytes EF BF BF are U+FFFF in UTF-8, another character that XML excludes.
    const std::string title = "Lesson\x1F\xEF\xBF\xBF";
    const std::string stored = Call("SetUserDataToXML", Settings("a\x01_b\\x01\\c\rd\te/" + title),
                                    EscapeField(oddFolder) + "?/data/plain\\x01?");
    // In a marked name the control characters become \x and two digits, and backslashes that were
    // there before are doubled, so that reading back can tell the two apart.
    EXPECT_NE(
        stored.find("<FolderPath Escaped=\"1\">/data/a\\x01_b\\\\x01\\\\c\\x0dd\te</FolderPath>"),
        std::string::npos)
        << stored;
    EXPECT_NE(
        stored.find("Escaped=\"1\">a\\x01_b\\\\x01\\\\c\\x0dd\te/Lesson\\x1f\\uffff</UserSet>"),
        std::string::npos);
    // A name XML can hold is written as it is, backslashes and all.
    EXPECT_NE(stored.find("<FolderPath>/data/plain\\x01</FolderPath>"), std::string::npos);

    m_host.calls.clear();
    EXPECT_EQ(Call("OpenCreateXMLConfig", stored), "1");
    const std::vector<ExternalCall> added = m_host.CallsTo("AddFileNameToTreeView");
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].args, (Args{oddFolder, "a\x01_b\\x01\\c\rd\te", title}));
    EXPECT_EQ(added[1].args[0], "/data/plain\\x01");

    // Storing a plain key again takes the mark away.
    const std::string plain = Call("SetUserDataToXML", Settings("Reading/One"), "/r?");
    // The mark has to go along with the escaped text, or the next start would unescape a plain
    // name that happens to contain backslashes.
    EXPECT_EQ(plain.find("Escaped"), std::string::npos) << plain;
}

TEST_F(ConfigPage, OnlyMarkedNamesAreUnescaped)
{
    const std::string file = "<Config><UserSet>C:\\x01\\\\u0041/T\\x41</UserSet><FolderPaths>"
                             "<FolderPath>/old\\x01\\\\</FolderPath>"
                             "<FolderPath Escaped=\"0\">/zero\\x41</FolderPath>"
                             "<FolderPath Escaped=\"1\">/marked\\x41\\q\\x4\\u12\\</FolderPath>"
                             "</FolderPaths></Config>";
    m_host.calls.clear();
    EXPECT_EQ(Call("OpenCreateXMLConfig", file), "1");
    const std::vector<ExternalCall> added = m_host.CallsTo("AddFileNameToTreeView");
    ASSERT_EQ(added.size(), 3u);
    // What no escape explains stays as it is.
    EXPECT_EQ(added[0].args, (Args{"/markedA\\q\\x4\\u12\\", "C:\\x01\\\\u0041", "T\\x41"}));
    EXPECT_EQ(added[1].args[0], "/old\\x01\\\\");
    EXPECT_EQ(added[2].args[0], "/zero\\x41");
}

TEST_F(ConfigPage, SettingsHoldNoCharacterXmlCannotHold)
{
    Report("");
    // The stray characters sit in the settings and not in the names. Here they are dropped instead
    // of escaped, so "5" followed by U+0001 is stored as "5". The bytes EF BF BE are U+FFFE.
    const std::string stored =
        Call("SetUserDataToXML", "5\x01?true\x02?0?true?false?1\xEF\xBF\xBE?k/t?80?24?18?4?0?true",
             "/f?");
    EXPECT_NE(stored.find("RepeatCound=\"5\" AutoNext=\"true\""), std::string::npos) << stored;
    EXPECT_EQ(Report(stored)[0],
              "InitialiseUserDataFromXML(5,true,0,true,false,1,80,24,18,4,0,true,,0,500,,)");
}

TEST_F(ConfigPage, SpeedsAndAPauseFactorAreWrittenAfterTheOtherSettingsOnceTheyAreSet)
{
    // A document of twelve settings reads with no speeds and the fixed pause, and stays
    // as it was while they are left so.
    const std::string old = "<?xml version=\"1.0\" encoding=\"Unicode\"?>\r\n<Config>\r\n"
                            "<UserSet RepeatCound=\"2\" IsAllMate=\"true\">A/B</UserSet>\r\n"
                            "<FolderPaths>\r\n<FolderPath>/a</FolderPath>\r\n</FolderPaths>"
                            "\r\n</Config>";
    EXPECT_EQ(Report(old)[0],
              "InitialiseUserDataFromXML(2,true,0,true,false,0,100,20,20,1,1,true,,0,500,,)");
    const std::string kept = Call("SetUserDataToXML", Settings("A/B"), "/a?");
    // A default value for a setting the document does not have adds no attribute.
    EXPECT_EQ(kept.find("PassSpeeds"), std::string::npos) << kept;
    EXPECT_EQ(kept.find("PauseFactor"), std::string::npos);
    // An old host's string of thirteen values changes neither.
    EXPECT_EQ(Call("SetUserDataToXML", "5?false?2000?true?true?1?A/B?80?24?18?4?0?true", "/a?"),
              kept);

    // Set, they follow the settings there were, and come back at the next start.
    const std::string stored =
        Call("SetUserDataToXML", Settings("A/B", "true", "0.75,1?", "1.5"), "/a?");
    EXPECT_NE(stored.find("IsAllMate=\"true\" AutoNext=\"false\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("IsAutoShowHelp=\"0\" PassSpeeds=\"0.75,1?\" PauseFactor=\"1.5\">"),
              std::string::npos)
        << stored;
    // The speeds "0.75,1?" are one argument, although the comma inside makes them look like two in
    // the joined text. Their "?" shows that the field was escaped on its way to the page.
    EXPECT_EQ(
        Report(stored)[0],
        "InitialiseUserDataFromXML(5,false,2000,true,true,1,80,24,18,4,0,true,0.75,1?,1.5,500,,)");
    // Back at their defaults they are written as such, where they stand.
    const std::string cleared = Call("SetUserDataToXML", Settings("A/B"), "/a?");
    // An attribute that exists is overwritten with the default and not removed, unlike the missing
    // one above, which is not created.
    EXPECT_NE(cleared.find("PassSpeeds=\"\" PauseFactor=\"0\">"), std::string::npos) << cleared;
}

TEST_F(ConfigPage, TheTakesLimitIsWrittenOnlyOnceItIsNotTheDefault)
{
    const std::string old = "<Config><UserSet RepeatCound=\"2\">A/B</UserSet>"
                            "<FolderPaths><FolderPath>/a</FolderPath></FolderPaths></Config>";
    Report(old);
    const std::string kept = Call("SetUserDataToXML", Settings("A/B"), "/a?");
    EXPECT_EQ(kept.find("TakesLimit"), std::string::npos) << kept;

    // The arguments before "200" repeat the helper's defaults, so the limit is the one value that
    // differs from the save before.
    const std::string stored =
        Call("SetUserDataToXML", Settings("A/B", "true", "", "0", "200"), "/a?");
    EXPECT_NE(stored.find("TakesLimit=\"200\""), std::string::npos) << stored;
    EXPECT_EQ(Report(stored)[0],
              "InitialiseUserDataFromXML(5,false,2000,true,true,1,80,24,18,4,0,true,,0,200,,)");
}

TEST_F(ConfigPage, TheSpeechVoiceIsWrittenOnlyOnceItIsSet)
{
    const std::string old = "<Config><UserSet RepeatCound=\"2\">A/B</UserSet>"
                            "<FolderPaths><FolderPath>/a</FolderPath></FolderPaths></Config>";
    Report(old);
    const std::string kept = Call("SetUserDataToXML", Settings("A/B"), "/a?");
    EXPECT_EQ(kept.find("SpeechVoice"), std::string::npos) << kept;

    // The voice is set while the limit stays at 500, so the report must show the voice in the
    // sixteenth place with the empty dictionary folder after it.
    const std::string stored =
        Call("SetUserDataToXML", Settings("A/B", "true", "", "0", "500", "en-us+f3"), "/a?");
    EXPECT_NE(stored.find("SpeechVoice=\"en-us+f3\""), std::string::npos) << stored;
    EXPECT_EQ(
        Report(stored)[0],
        "InitialiseUserDataFromXML(5,false,2000,true,true,1,80,24,18,4,0,true,,0,500,en-us+f3,)");
}

TEST_F(ConfigPage, TheDictionaryFolderIsWrittenOnlyOnceItIsSet)
{
    const std::string old = "<Config><UserSet RepeatCound=\"2\">A/B</UserSet>"
                            "<FolderPaths><FolderPath>/a</FolderPath></FolderPaths></Config>";
    Report(old);
    const std::string kept = Call("SetUserDataToXML", Settings("A/B"), "/a?");
    EXPECT_EQ(kept.find("DictionaryFolder"), std::string::npos) << kept;

    // The folder has characters outside ASCII and a "?", which would cut the path short if the
    // helper did not escape this last field.
    const std::string stored = Call(
        "SetUserDataToXML", Settings("A/B", "true", "", "0", "500", "", "/home/a/词典?1"), "/a?");
    EXPECT_NE(stored.find("DictionaryFolder=\"/home/a/词典?1\""), std::string::npos) << stored;
    EXPECT_EQ(Report(stored)[0], "InitialiseUserDataFromXML(5,false,2000,true,true,1,80,24,18,4,"
                                 "0,true,,0,500,,/home/a/词典?1)");
}
