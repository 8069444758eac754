// Damaged lesson data and configuration files, as the host reads them and hands them to the
// page: whatever the bytes, the page answers, says whether it could use the text, and a
// store after such an opening gives a text that the next opening uses as it is.
#include "CLessonPage.h"
#include "CSentenceTable.h"
#include "PageFixture.h"
#include "TextRecordFile.h"
#include "UnicodeText.h"
#include "XmlText.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace
{
const char* const Lyric = "[00:01.00]Good morning.\r\n[00:02.50]How are you?\r\n"
                          "[00:04.00]Fine, thanks.\r\n[01:16.23]See you.\r\n";

/// How many damaged texts one run tries: fewer in the sanitizer build, where the host side
/// is several times slower. VOCARELL_ROBUSTNESS_RUNS sets another number.
int RunCount()
{
    if (const char* count = std::getenv("VOCARELL_ROBUSTNESS_RUNS"))
        return std::max(1, std::atoi(count));
#if defined(__SANITIZE_ADDRESS__)
    return 100;
#else
    return 250;
#endif
}

/// Line ends as an XML reader leaves them, so that texts compare as the next opening sees
/// them.
std::string UnifyLineEnds(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\r')
        {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        else
        {
            out += text[i];
        }
    }
    return out;
}

/// Entities nested `depth` deep, each holding `width` of the one before.
std::string EntityExpansion(unsigned depth, unsigned width, const char* where)
{
    std::string text = "<?xml version=\"1.0\"?>\r\n<!DOCTYPE Data [\r\n<!ENTITY e0 \"lol\">";
    for (unsigned d = 1; d <= depth; ++d)
    {
        text += "<!ENTITY e" + std::to_string(d) + " \"";
        for (unsigned w = 0; w < width; ++w)
            text += "&e" + std::to_string(d - 1) + ";";
        text += "\">";
    }
    return text + "]>\r\n<Data><" + where + ">&e" + std::to_string(depth) + ";</" + where +
           "></Data>";
}

/// Makes damaged records from a good one, reproducibly from a seed.
class CRecordDamage
{
public:
    explicit CRecordDamage(unsigned seed) : m_random(seed) {}

    std::size_t Below(std::size_t n)
    {
        return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(m_random);
    }

    /// Damage of kind `kind` (any number; it wraps) to `text` and its record `record`;
    /// `other` is a text of the other file kind.
    std::string Damage(unsigned kind, const std::string& text, const std::string& record,
                       const std::string& other)
    {
        switch (kind % 15)
        {
        case 0: // cut short
            return record.substr(0, Below(record.size()));
        case 1:
            return FlipBits(record);
        case 2:
            return WrongLength(record, text);
        case 3: // a length no file holds
            return std::string("\xFF\xFE\xFF\xFF\xFF\xFF", 6) +
                   (Below(2) ? "\xFF\xFF\xFF\xFF" : "\xFF\xFF\xFF\x7F") +
                   record.substr(TextStart(record));
        case 4:
            return Untagged(text);
        case 5:
            return RandomBytes(1 + Below(300));
        case 6:
            return Record(NotXml(text));
        case 7:
            return Record(OtherRoot(text, other));
        case 8:
            return Record(OtherShape(text));
        case 9:
            return Record(DuplicateTimes(text));
        case 10:
            return Record(Entities());
        case 11:
            return Record(ControlCharacters(text));
        case 12:
            return Record(Splice(text));
        case 13:
            return Record(Below(2) ? text.substr(0, Below(text.size()))
                                   : std::string(text).erase(Below(text.size()), Below(200)));
        default:
            return Record(LongNote(text, 1000 + Below(100000)));
        }
    }

    /// `text` with a note of `size` characters in its first sentence entry.
    std::string LongNote(std::string text, std::size_t size)
    {
        const std::size_t at = text.find("\">", text.find("<Run "));
        std::string note(size, 'x');
        for (std::size_t i = 0; i < size; i += 1 + Below(2000))
            note[i] = "\n <>&\"'"[Below(7)];
        return text.insert(at + 2, EscapeXml(note));
    }

    static std::string Record(const std::string& text)
    {
        std::string record;
        EncodeTextRecord(text, record);
        return record;
    }

private:
    /// Where the text of a tagged record starts, after its one, three or seven length bytes.
    static std::size_t TextStart(const std::string& record)
    {
        if (record[3] != '\xFF')
            return 4;
        return record.compare(4, 2, "\xFF\xFF") == 0 ? 10 : 6;
    }

    std::string FlipBits(std::string bytes)
    {
        for (std::size_t n = 1 + Below(8); n > 0 && !bytes.empty(); --n)
            bytes[Below(bytes.size())] ^= static_cast<char>(1u << Below(8));
        return bytes;
    }

    /// The text's units under a length field that does not fit them, in any of its forms.
    std::string WrongLength(const std::string& record, const std::string& text)
    {
        const std::uint64_t n = Utf8ToUtf16(text).size();
        const std::uint64_t lengths[] = {0,   1,     n - 1, n + 1, n / 2,       254,
                                         255, 65533, 65534, 65535, 0xFFFFFFFFu, Below(1u << 20)};
        const std::uint64_t length = lengths[Below(std::size(lengths))];
        std::string field;
        const auto put = [&field](std::uint64_t value, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                field += static_cast<char>((value >> (8 * i)) & 0xFF);
        };
        switch (length < 0xFF ? Below(3) : 1 + Below(2))
        {
        case 0:
            put(length, 1);
            break;
        case 1:
            field = "\xFF";
            put(length > 0xFFFE ? 0xFFFF : length, 2);
            if (length > 0xFFFE)
                put(length, 4);
            break;
        default:
            field = std::string("\xFF\xFF\xFF", 3);
            put(length, 4);
        }
        return record.substr(0, 3) + field + record.substr(TextStart(record));
    }

    /// The text as an old untagged record of legacy code page bytes.
    std::string Untagged(const std::string& text)
    {
        const std::string body = text.substr(0, Below(2) ? text.size() : Below(text.size()));
        std::string record;
        if (body.size() < 0xFF && Below(2))
            record += static_cast<char>(body.size());
        else
        {
            record += "\xFF";
            record += static_cast<char>(body.size() & 0xFF);
            record += static_cast<char>((body.size() >> 8) & 0xFF);
        }
        return record + body;
    }

    std::string RandomBytes(std::size_t size)
    {
        std::string bytes(size, '\0');
        for (char& b : bytes)
            b = static_cast<char>(Below(256));
        return bytes;
    }

    std::string NotXml(const std::string& text)
    {
        switch (Below(4))
        {
        case 0:
            return "这不是 XML <<< & >>>";
        case 1:
            return text.substr(text.find('\n') + 1); // the declaration's line and the root's
        case 2:
        {
            std::string open = text;
            std::replace(open.begin(), open.end(), '/', ' ');
            return open;
        }
        default:
            return "";
        }
    }

    std::string OtherRoot(const std::string& text, const std::string& other)
    {
        switch (Below(5))
        {
        case 0:
            return other;
        case 1:
            return "<Other>" + text.substr(text.find('<', 1)) + "</Other>";
        case 2:
            return text + "\r\n" + text.substr(text.find('<', 1));
        case 3:
            return "<data/>";
        default:
            return "<p:Data xmlns:p=\"urn:p\"/>";
        }
    }

    /// A tag taken out, an element repeated, or parts put where they do not belong.
    std::string OtherShape(std::string text)
    {
        const std::size_t open = text.find('<', Below(text.size()));
        if (open == std::string::npos)
            return text;
        const std::size_t close = text.find('>', open);
        switch (Below(4))
        {
        case 0:
            return text.erase(open, close - open + 1);
        case 1:
            return text.insert(open, text.substr(open, close - open + 1));
        case 2:
            return text.insert(open, Below(2) ? "<Runs><Run Time=\"1\"/>" : "<Translation>");
        default:
        {
            static const char* const shapes[] = {
                "<Data/>",
                "<Data><Runs>note</Runs></Data>",
                "<Data><Runs><Run>no time</Run><Run Time=\"1\" Count=\"x\" "
                "EndAdjust=\"\"/></Runs></Data>",
                "<Data><Translation>a<b>bold</b>c\n\n7.d</Translation><Runs/></Data>",
                "<Data><Translation><Runs><Run Time=\"1\">inside</Run></Runs></Translation></Data>",
                "<Data><Runs><Run Time=\"1\"><Translation>t</Translation>n</Run></Runs></Data>",
                "<Data><NewWords><![CDATA[a<b]]></NewWords><!-- x --><?pi y?></Data>",
                "<Data xmlns=\"urn:d\"><Runs><Run Time=\"2.5\">ns</Run></Runs></Data>",
            };
            return shapes[Below(std::size(shapes))];
        }
        }
    }

    std::string DuplicateTimes(std::string text)
    {
        const std::size_t start = text.find("<Run ", Below(text.size() / 2));
        if (start == std::string::npos)
            return text;
        std::size_t end = text.find("</Run>", start);
        const std::size_t empty = text.find("/>", start);
        end = end < empty ? end + 6 : empty + 2;
        std::string copy = text.substr(start, end - start);
        const std::size_t close = copy.find('>');
        if (copy[close - 1] != '/')
            copy.insert(close + 1, "later note " + std::to_string(Below(100)) + " ");
        return text.insert(Below(2) ? start : end, copy);
    }

    std::string Entities()
    {
        static const char* const parts[] = {"NewWords", "Translation"};
        switch (Below(5))
        {
        case 0:
            return EntityExpansion(9 + Below(3), 10, parts[Below(2)]);
        case 1:
            return EntityExpansion(1 + Below(3), 1 + Below(4), parts[Below(2)]);
        case 2:
            return "<!DOCTYPE Data [<!ENTITY x SYSTEM \"file:///dev/zero\">]><Data><NewWords>&x;"
                   "</NewWords></Data>";
        case 3:
            return "<!DOCTYPE Data SYSTEM \"file:///dev/zero\"><Data><NewWords>w</NewWords></Data>";
        default:
            return "<!DOCTYPE Data [<!ENTITY % p \"<!ENTITY q 'z'>\"> %p;]><Data><NewWords>"
                   "&q;</NewWords></Data>";
        }
    }

    /// Characters XML cannot hold, raw or as character references.
    std::string ControlCharacters(std::string text)
    {
        static const char* const raw[] = {"\x01", "\x08",         "\x0B",        "\x0C",
                                          "\x1F", "\xEF\xBF\xBE", "\xEF\xBF\xBF"};
        static const char* const references[] = {"&#1;", "&#x8;",    "&#11;", "&#xFFFE;",
                                                 "&#0;", "&#xD800;", "&#13;", "&#9;"};
        for (std::size_t n = 1 + Below(3); n > 0; --n)
        {
            const std::size_t at = AtCharacter(text, Below(text.size()));
            text.insert(at, Below(2) ? raw[Below(std::size(raw))]
                                     : references[Below(std::size(references))]);
        }
        return text;
    }

    std::string Splice(std::string text)
    {
        static const char* const pieces[] = {"<",
                                             ">",
                                             "&",
                                             "&amp;",
                                             "]]>",
                                             "<![CDATA[",
                                             "<!--",
                                             "-->",
                                             "\"",
                                             "'",
                                             "</Run>",
                                             "<Run Time=\"76.23\">spliced</Run>",
                                             "<?xml version=\"1.0\"?>",
                                             "\xEF\xBB\xBF",
                                             " xmlns=\"urn:x\"",
                                             "&#x10FFFF;",
                                             "\xF0\x9F\x98\x80",
                                             "\xED\xA0\x80",
                                             "\\x01",
                                             " Escaped=\"1\"",
                                             "<FolderPath>/new\\x41</FolderPath>",
                                             "?",
                                             "^",
                                             "%3F"};
        for (std::size_t n = 1 + Below(3); n > 0; --n)
            text.insert(AtCharacter(text, Below(text.size() + 1)),
                        pieces[Below(std::size(pieces))]);
        return text;
    }

    /// `at`, moved back to the start of the UTF-8 character it falls in.
    static std::size_t AtCharacter(const std::string& text, std::size_t at)
    {
        while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            --at;
        return at;
    }

    std::mt19937 m_random;
};
} // namespace

class StoredTextsRobustness : public PageFixture
{
protected:
    /// What the host holds after the page has opened a lesson data text and rendered the
    /// lesson, as the lesson view keeps it.
    struct OpenedLesson
    {
        std::string usable;
        CSentenceTable sentences;
        std::string newWords;
        std::string translation;
    };

    void OpenLesson(const std::string& text, OpenedLesson& lesson)
    {
        m_host.calls.clear();
        CLessonPage page(*m_bridge);
        lesson.translation = page.OpenCreateXMLMp3Data(text);
        lesson.usable = Call("LessonDataUsable");
        page.AddRun(Lyric, "");
        for (const ExternalCall& call : m_host.calls)
        {
            const std::vector<std::string>& a = call.args;
            if (call.method == "CreateRun")
                lesson.sentences.CreateRun(a[0], a[1], a[2], a[3], a[4]);
            else if (call.method == "InitialiseRunFromXML")
                lesson.sentences.InitialiseRunFromXML(a[0], a[1], a[2], a[3]);
            else if (call.method == "InitialiseNewWordsFromXML")
                lesson.newWords = a[0];
        }
    }

    /// Each sentence's time and note, as the next opening reads them.
    static std::vector<std::string> Notes(const OpenedLesson& lesson)
    {
        std::vector<std::string> notes;
        lesson.sentences.ForEach(
            [&notes](CRun& run)
            { notes.push_back(run.m_startText + ": " + UnifyLineEnds(run.m_annotation)); });
        std::sort(notes.begin(), notes.end());
        return notes;
    }

    /// Stores as the host does and returns the text the file would hold, read back.
    std::string StoreLesson(const OpenedLesson& lesson)
    {
        CLessonPage page(*m_bridge);
        page.RemoveRuns();
        page.AddAnnotationsToXML(lesson.sentences);
        page.AddNewWordsToXML(lesson.newWords);
        return ThroughFile(page.AddTranslationToXML(lesson.translation));
    }

    /// What the page reports of a configuration text, as the host keeps it.
    struct OpenedConfig
    {
        std::string usable;
        CUserSettings settings;
        std::string lessonKey;
        std::vector<std::string> folders;
    };

    void OpenConfig(const std::string& text, OpenedConfig& config)
    {
        m_host.calls.clear();
        config.usable = Call("OpenCreateXMLConfig", text);
        for (const ExternalCall& call : m_host.calls)
        {
            if (call.method == "InitialiseUserDataFromXML")
                config.settings = CUserSettings::FromReport(call.args);
            else if (call.method == "AddFileNameToTreeView")
            {
                config.folders.push_back(call.args[0]);
                const bool noKey = call.args[1].empty() && call.args[2].empty();
                config.lessonKey = noKey ? "" : call.args[1] + "/" + call.args[2];
            }
        }
    }

    std::string StoreConfig(const OpenedConfig& config)
    {
        CLessonPage page(*m_bridge);
        return ThroughFile(
            page.SetUserDataToXML(config.settings, config.lessonKey, config.folders));
    }

    /// `text` written as a record and read back.
    static std::string ThroughFile(const std::string& text)
    {
        std::string record;
        EXPECT_TRUE(EncodeTextRecord(text, record));
        const TextReadResult read = DecodeTextRecord(record.data(), record.size());
        EXPECT_TRUE(read.ok);
        return read.text;
    }

    /// A lesson data text built by the page: a translation, notes and new words.
    std::string MakeLessonText()
    {
        OpenedLesson lesson;
        OpenLesson("", lesson);
        lesson.sentences.InitialiseRunFromXML("1", "first note <&> \"q\"\nline two", "2", "-200");
        lesson.sentences.InitialiseRunFromXML("2.5", "问候 😀 100% ?^", "5", "0");
        lesson.sentences.InitialiseRunFromXML("76.23", "last", "3", "350");
        lesson.newWords = "morning\nsee you";
        lesson.translation = "1.早上好。\r\n2.你好吗？\r\n\r\n4.再见。";
        return StoreLesson(lesson);
    }

    std::string MakeConfigText()
    {
        OpenedConfig config;
        OpenConfig("", config);
        config.settings.repeatCound = 4;
        config.lessonKey = "Reading?/Lesson 2";
        config.folders = {"/home/me/Reading?", "/home/me/听力", "/data/odd\x01name"};
        return StoreConfig(config);
    }

    /// Opens one damaged lesson text and stores: the page answers, and what it stores is
    /// used as it is by the next opening and comes back unchanged from the next store. A
    /// text that is slow to carry over the bridge, `thorough` false, skips the second store.
    void CheckLesson(const std::string& text, bool thorough = true)
    {
        OpenedLesson first;
        OpenLesson(text, first);
        ASSERT_TRUE(first.usable == "1" || first.usable == "0") << "the page did not answer";
        ++(first.usable == "1" ? m_usable : m_unusable);
        const std::string stored = StoreLesson(first);
        ASSERT_FALSE(stored.empty());

        if (!thorough)
        {
            Call("OpenCreateXMLMp3Data", stored);
            EXPECT_EQ(Call("LessonDataUsable"), "1");
            return;
        }
        OpenedLesson second;
        OpenLesson(stored, second);
        ASSERT_EQ(second.usable, "1") << stored;
        // Nothing the host held is lost, and storing again changes nothing.
        EXPECT_EQ(Notes(second), Notes(first)) << stored;
        EXPECT_EQ(second.newWords, UnifyLineEnds(first.newWords));
        EXPECT_EQ(UnifyLineEnds(StoreLesson(second)), UnifyLineEnds(stored));
    }

    void CheckConfig(const std::string& text)
    {
        OpenedConfig first;
        OpenConfig(text, first);
        ASSERT_TRUE(first.usable == "1" || first.usable == "0") << "the page did not answer";
        ++(first.usable == "1" ? m_usable : m_unusable);
        const std::string stored = StoreConfig(first);
        ASSERT_FALSE(stored.empty());

        OpenedConfig second;
        OpenConfig(stored, second);
        ASSERT_EQ(second.usable, "1") << stored;
        EXPECT_EQ(second.folders, first.folders);
        EXPECT_EQ(second.lessonKey, first.lessonKey);
        EXPECT_EQ(UnifyLineEnds(StoreConfig(second)), UnifyLineEnds(stored));
    }

    /// The damaged texts the page could use, and those it could not.
    int m_usable = 0;
    int m_unusable = 0;
};

TEST_F(StoredTextsRobustness, DamagedFilesNeverLeadToAStoreTheNextOpeningCannotUse)
{
    const std::string lessonText = MakeLessonText();
    const std::string configText = MakeConfigText();
    ASSERT_NE(lessonText.find("<Run Time=\"76.23\" Count=\"3\" EndAdjust=\"350\">last</Run>"),
              std::string::npos)
        << lessonText;
    const std::string lessonRecord = CRecordDamage::Record(lessonText);
    const std::string configRecord = CRecordDamage::Record(configText);

    CRecordDamage damage(20240611);
    const auto started = std::chrono::steady_clock::now();
    const int runs = RunCount();
    int decoded = 0;
    for (int i = 0; i < runs && !HasFatalFailure(); ++i)
    {
        const bool lesson = i % 3 != 2;
        const std::string record = lesson
                                       ? damage.Damage(i / 3, lessonText, lessonRecord, configText)
                                       : damage.Damage(i / 3, configText, configRecord, lessonText);
        const TextReadResult read = DecodeTextRecord(record.data(), record.size());
        if (!read.ok)
            continue;
        ++decoded;
        SCOPED_TRACE("damaged text " + std::to_string(i) + ": " + read.text.substr(0, 300));
        if (lesson)
            CheckLesson(read.text);
        else
            CheckConfig(read.text);
    }
    // A note of ten megabytes, once.
    CheckLesson(damage.LongNote(lessonText, 10 * 1000 * 1000), false);

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("seconds", std::to_string(seconds));
    std::printf("%d damaged files, %d read as text, %d usable, %.1f s\n", runs, decoded, m_usable,
                seconds);
    // The damage must reach the page in both forms, usable and not.
    EXPECT_GT(decoded, runs / 2);
    EXPECT_GT(m_usable, runs / 10);
    EXPECT_GT(m_unusable, runs / 10);
}
