// Cards written out for other card programs, read back by Python's own zip and SQLite
// readers rather than by the writer: the Anki package's tables, note type, notes, cards and
// media, the text form with its media folder, and failures that leave nothing behind.
#include "CardPackages.h"
#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;
using nlohmann::json;

// Inside single quotes the shell takes every character as it is except the quote itself. That one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. The test
// paths hold spaces and quotation marks, so they need this.
std::string ShellQuoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

/// Runs the Python `script` with `arguments` and reads the JSON it prints; null when it
/// fails (its error output goes to the test's).
json RunPython(const std::string& script, const std::vector<std::string>& arguments)
{
    // Lives until the function returns, which is after pclose(), so the script file is there for
    // as long as Python runs.
    TempFolder folder;
    const std::string path = folder.Path("reader.py");
    WriteBytes(path, script);
    std::string command = "python3 " + ShellQuoted(path);
    for (const std::string& argument : arguments)
        command += " " + ShellQuoted(argument);
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return nullptr;
    std::string output;
    char buffer[65536];
    std::size_t got;
    // The output is read to its end before pclose(); a script printing more than the pipe holds
    // would otherwise wait forever for a reader.
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    // Any status but 0 counts as failure, which covers an exception in the script as well as a
    // shell that finds no python3.
    if (::pclose(pipe) != 0)
        return nullptr;
    // With false as the third argument a parse error throws nothing and gives a discarded value.
    // Neither that nor null is an object, so callers check is_object() before they index the
    // result.
    return json::parse(output, nullptr, false);
}

/// Reads an Anki package as Anki's importer would meet it.
constexpr char kPackageReader[] = R"PY(
import hashlib, html, json, os, re, sqlite3, sys, tempfile, zipfile

def plain(field):
    return html.unescape(re.sub(r"<[^>]*>", "", field))

out = {}
with zipfile.ZipFile(sys.argv[1]) as package, tempfile.TemporaryDirectory() as work:
    out["entries"] = package.namelist()
    media = json.loads(package.read("media").decode("utf-8"))
    out["media"] = media
    out["mediaBytes"] = {k: package.read(k).hex() for k in media}
    package.extract("collection.anki2", work)
    db = sqlite3.connect(os.path.join(work, "collection.anki2"))
    out["integrity"] = db.execute("PRAGMA integrity_check").fetchone()[0]
    out["tables"] = sorted(r[0] for r in db.execute(
        "SELECT name FROM sqlite_master WHERE type = 'table'"))
    out["indexes"] = sorted(r[0] for r in db.execute(
        "SELECT name FROM sqlite_master WHERE type = 'index'"))
    out["columns"] = {t: [r[1] for r in db.execute("PRAGMA table_info(%s)" % t)]
                      for t in out["tables"]}
    ver, models, decks, dconf, conf = db.execute(
        "SELECT ver, models, decks, dconf, conf FROM col").fetchone()
    out["ver"] = ver
    out["models"] = json.loads(models)
    out["decks"] = json.loads(decks)
    out["dconf"] = json.loads(dconf)
    out["conf"] = json.loads(conf)
    out["notes"] = []
    for nid, guid, mid, flds, sfld, csum in db.execute(
            "SELECT id, guid, mid, flds, sfld, csum FROM notes ORDER BY id"):
        first = plain(flds.split("\x1f")[0])
        out["notes"].append({
            "id": nid, "guid": guid, "mid": str(mid), "fields": flds.split("\x1f"),
            "sfld": str(sfld), "sfldExpected": first, "csum": csum,
            "csumExpected": int(hashlib.sha1(first.encode("utf-8")).hexdigest()[:8], 16)})
    out["cards"] = [dict(zip(("nid", "did", "ord", "type", "queue", "due"), r)) for r in
                    db.execute("SELECT nid, did, ord, type, queue, due FROM cards ORDER BY due")]
    db.close()
print(json.dumps(out))
)PY";

// Two lowercase digits a byte, the same form as Python's bytes.hex(), so clips can be compared as
// text inside JSON.
std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, because a byte such as 0xff could be negative as a plain char and the shift would
    // then index outside the digits.
    for (unsigned char c : bytes)
    {
        // The high half comes first: 0x4f gives 4, then 15, which is "f".
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

// Leaves the note and the words empty and fixes the lesson and folder, so such a card yields two
// empty fields and the source "Lesson · Book".
Card MakeCard(const std::string& id, const std::string& sentence, const std::string& audio)
{
    Card card;
    card.id = id;
    card.sentence = sentence;
    card.translation = "译文";
    card.lesson = "Lesson";
    card.folder = "Book";
    card.audio = audio;
    return card;
}

class CardPackagesTest : public ::testing::Test
{
protected:
    // Declared before the media path, whose initialiser uses it.
    TempFolder folder;
    std::string media = folder.Path("deck media");

    void SetUp() override { fs::create_directories(media); }
    /// A clip of made-up bytes: what the package must carry is the file, whatever it holds.
    void PutClip(const std::string& name, const std::string& bytes)
    {
        WriteBytes(media + "/" + name, bytes);
    }
};

TEST_F(CardPackagesTest, AnAnkiPackageHoldsACollectionAnkiImportsWithTheCardsAndTheirClips)
{
    // Each odd character meets a rule of the format: quotes and tags need escaping, the line break
    // needs a tag, and \x1f is the character that separates fields in a stored note, so it must
    // not survive inside one.
    Card odd = MakeCard("0123456789abcdef", "He said \"hi\" <b>&</b>\r\nthen 你好 😀\x1f!",
                        "0123456789abcdef.ogg");
    odd.translation = "他说\t“嗨”";
    odd.note = "line one\nline two";
    odd.words = {"hi", "<then>"};
    odd.lesson = "Lesson 'one' \"1\"";
    odd.folder = "课本 📚";
    // The length is given because the bytes hold a zero; without it the string would end after
    // "OggS".
    PutClip(odd.audio, std::string("OggS\0\x01\xff clip one", 15));
    const Card silent = MakeCard("1111", "No clip", "");
    // Names a clip that is never put on disk. Together with the card that has no clip at all it
    // makes the 2 expected in withoutAudio, while all four cards are still written.
    const Card lost = MakeCard("2222", "Clip gone", "2222.ogg");
    // A sentence that looks like a number. SQLite may hand such a sort field back as an integer,
    // which is why the reader turns it into text before comparing.
    const Card second = MakeCard("3333", "12", "3333.mp3");
    PutClip(second.audio, "ID3 clip two");

    const std::string path = folder.Path("导出 “cards” 😀.apkg");
    // Anki reads "::" in a deck name as a deck inside another one; the name has to arrive
    // unchanged, quotes included.
    const std::string deckName = "Vocarell::课本 \"1\" 😀";
    const CardExportResult result =
        WriteAnkiPackage({odd, silent, lost, second}, media, deckName, path);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.cards, 4);
    EXPECT_EQ(result.withoutAudio, 2);

    const json package = RunPython(kPackageReader, {path});
    // Stops here when Python failed, as the lines below index the result as an object.
    ASSERT_TRUE(package.is_object());
    EXPECT_EQ(package["integrity"], "ok");
    EXPECT_EQ(package["tables"], json({"cards", "col", "graves", "notes", "revlog"}));
    EXPECT_EQ(package["indexes"],
              json({"ix_cards_nid", "ix_cards_sched", "ix_cards_usn", "ix_notes_csum",
                    "ix_notes_usn", "ix_revlog_cid", "ix_revlog_usn"}));
    EXPECT_EQ(package["columns"]["notes"], json({"id", "guid", "mid", "mod", "usn", "tags", "flds",
                                                 "sfld", "csum", "flags", "data"}));
    EXPECT_EQ(package["columns"]["cards"].size(), 18u);
    EXPECT_EQ(package["ver"], 11);

    // One note type, with its fields in order and its one card.
    ASSERT_EQ(package["models"].size(), 1u);
    // The note types are keyed by an id the test does not know beforehand, so the single entry is
    // taken by position. The id inside it must match its key, since the notes refer to it.
    const json& model = package["models"].begin().value();
    EXPECT_EQ(model["name"], "Vocarell");
    EXPECT_EQ(std::to_string(model["id"].get<std::int64_t>()), package["models"].begin().key());
    std::vector<std::string> fieldNames;
    for (const json& field : model["flds"])
        fieldNames.push_back(field["name"]);
    // The order matters beyond the names: a note stores its values by position, so index 4 in the
    // checks below is the audio.
    EXPECT_EQ(fieldNames, (std::vector<std::string>{"Sentence", "Translation", "Note", "Words",
                                                    "Audio", "Source"}));
    ASSERT_EQ(model["tmpls"].size(), 1u);
    const std::string front = model["tmpls"][0]["qfmt"];
    const std::string back = model["tmpls"][0]["afmt"];
    for (const char* field : {"{{Sentence}}", "{{Audio}}"})
        EXPECT_NE(front.find(field), std::string::npos) << field;
    for (const char* field :
         {"{{FrontSide}}", "{{Translation}}", "{{Note}}", "{{Words}}", "{{Source}}"})
        EXPECT_NE(back.find(field), std::string::npos) << field;
    EXPECT_FALSE(model["css"].get<std::string>().empty());

    // The default deck and the named one, which the cards are in.
    EXPECT_TRUE(package["decks"].contains("1"));
    ASSERT_EQ(package["decks"].size(), 2u);
    // The named deck's id is not known beforehand either. It is found as the one whose key is not
    // "1", and kept to check that the cards point to it.
    std::int64_t deckId = 0;
    for (const auto& [key, deck] : package["decks"].items())
        if (key != "1")
        {
            EXPECT_EQ(deck["name"], deckName);
            deckId = deck["id"];
        }
    EXPECT_TRUE(package["dconf"].contains("1"));
    // Four cards take the positions 1 to 4, so the next new card gets 5.
    EXPECT_EQ(package["conf"]["nextPos"], 5);

    // A note a card, named after the card, with its fields as HTML.
    const json& notes = package["notes"];
    ASSERT_EQ(notes.size(), 4u);
    // Looks notes up by guid, which is built from the card's id, so the checks do not depend on
    // the numeric ids the writer gives out.
    std::map<std::string, json> byGuid;
    for (const json& note : notes)
    {
        byGuid[note["guid"]] = note;
        // The reader gives mid as text, because the keys of a JSON object are text.
        EXPECT_EQ(note["mid"], package["models"].begin().key());
        EXPECT_EQ(note["sfld"], note["sfldExpected"]);
        // The expected checksum is worked out by the reader itself: the first eight hex digits of
        // the SHA-1 of the first field, with tags removed and entities decoded, taken as a number.
        EXPECT_EQ(note["csum"], note["csumExpected"]);
    }
    ASSERT_TRUE(byGuid.count("vocarell-0123456789abcdef"));
    // Traced for the first field: the quotes, "<", ">" and "&" become entities, the pair \r\n
    // becomes one <br>, and \x1f becomes a space. A tab is kept, as the second field shows. Words
    // are joined with a comma and a space, and lesson and folder with a middle dot.
    EXPECT_EQ(byGuid["vocarell-0123456789abcdef"]["fields"],
              json({"He said &quot;hi&quot; &lt;b&gt;&amp;&lt;/b&gt;<br>then 你好 😀 !",
                    "他说\t“嗨”", "line one<br>line two", "hi, &lt;then&gt;",
                    "[sound:0123456789abcdef.ogg]", "Lesson 'one' &quot;1&quot; · 课本 📚"}));
    // The reader strips tags before it decodes entities. So <br> vanishes, joining "</b>" to
    // "then", while the <b> that belongs to the sentence survives. The other way round it would be
    // lost.
    EXPECT_EQ(byGuid["vocarell-0123456789abcdef"]["sfldExpected"],
              "He said \"hi\" <b>&</b>then 你好 😀 !");
    EXPECT_EQ(byGuid["vocarell-1111"]["fields"][4], "");
    EXPECT_EQ(byGuid["vocarell-2222"]["fields"][4], "") << "a clip that is gone is not named";
    EXPECT_EQ(byGuid["vocarell-3333"]["fields"][4], "[sound:3333.mp3]");

    // A new card a note, in the named deck, due in the cards' order.
    const json& cards = package["cards"];
    ASSERT_EQ(cards.size(), 4u);
    // The order in which the cards were passed in. The reader sorts by due, so position i must
    // lead to the note of the i-th card.
    const std::vector<std::string> order = {"vocarell-0123456789abcdef", "vocarell-1111",
                                            "vocarell-2222", "vocarell-3333"};
    for (std::size_t i = 0; i < cards.size(); ++i)
    {
        EXPECT_EQ(cards[i]["nid"], byGuid[order[i]]["id"]);
        EXPECT_EQ(cards[i]["did"], deckId);
        EXPECT_EQ(cards[i]["ord"], 0);
        EXPECT_EQ(cards[i]["type"], 0);
        EXPECT_EQ(cards[i]["queue"], 0);
        // Positions count from 1, in line with nextPos being 5 after four cards.
        EXPECT_EQ(cards[i]["due"], i + 1);
    }

    // The clips that are there, each once, under the names the notes give them.
    ASSERT_EQ(package["media"].size(), 2u);
    std::set<std::string> entries(package["entries"].begin(), package["entries"].end());
    // The media entry maps the name of a zip entry to the clip's file name. Each key must exist in
    // the zip and hold the bytes of the clip it stands for.
    for (const auto& [index, name] : package["media"].items())
    {
        EXPECT_TRUE(entries.count(index)) << index;
        EXPECT_EQ(package["mediaBytes"][index],
                  Hex(ReadBytes(media + "/" + name.get<std::string>())))
            << name;
    }
    EXPECT_EQ(entries.size(), 4u) << "collection.anki2, media and two clips";

    // Written again, the notes keep their names, so Anki updates them rather than adding more.
    ASSERT_TRUE(WriteAnkiPackage({odd, silent, lost, second}, media, deckName, path).ok);
    // Reads the same path again, so this is the second package, which took the place of the first.
    const json again = RunPython(kPackageReader, {path});
    ASSERT_TRUE(again.is_object());
    std::set<std::string> guids;
    for (const json& note : again["notes"])
        guids.insert(note["guid"].get<std::string>());
    EXPECT_EQ(guids, std::set<std::string>(order.begin(), order.end()));
    // The note type must keep its id too, or the notes of the second package would belong to
    // another type than those already imported.
    EXPECT_EQ(again["models"].begin().key(), package["models"].begin().key());
    // Looking the decks up by the first package's keys checks that their ids stay the same as
    // well.
    for (const auto& [key, deck] : package["decks"].items())
        EXPECT_EQ(again["decks"][key]["name"], deck["name"]);
}

TEST_F(CardPackagesTest, AThousandCardsMakeAThousandNotesWithTheirClips)
{
    std::vector<Card> cards;
    for (int i = 0; i < 1000; ++i)
    {
        const std::string id = "card" + std::to_string(i);
        cards.push_back(MakeCard(id, "Sentence number " + std::to_string(i), id + ".ogg"));
        // Each clip says its own number, so a clip stored under another card's name would show.
        PutClip(id + ".ogg", "clip " + std::to_string(i));
    }
    const std::string path = folder.Path("big.apkg");
    const CardExportResult result = WriteAnkiPackage(cards, media, "Big", path);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.cards, 1000);
    EXPECT_EQ(result.withoutAudio, 0);

    // A shorter reader that counts in SQL. The distinct counts show that no two notes share a guid
    // and no two cards a position. The last clip is found by its name, which checks the pairing at
    // the far end of the list.
    const json package = RunPython(R"PY(
import json, os, sqlite3, sys, tempfile, zipfile
with zipfile.ZipFile(sys.argv[1]) as package, tempfile.TemporaryDirectory() as work:
    media = json.loads(package.read("media"))
    package.extract("collection.anki2", work)
    db = sqlite3.connect(os.path.join(work, "collection.anki2"))
    print(json.dumps({
        "notes": db.execute("SELECT count(*) FROM notes").fetchone()[0],
        "guids": db.execute("SELECT count(DISTINCT guid) FROM notes").fetchone()[0],
        "cards": db.execute("SELECT count(*) FROM cards").fetchone()[0],
        "dues": db.execute("SELECT count(DISTINCT due) FROM cards").fetchone()[0],
        "media": len(media),
        "last": package.read(next(k for k, v in media.items() if v == "card999.ogg")).decode()}))
    db.close()
)PY",
                                   {path});
    ASSERT_TRUE(package.is_object());
    EXPECT_EQ(package["notes"], 1000);
    EXPECT_EQ(package["guids"], 1000);
    EXPECT_EQ(package["cards"], 1000);
    EXPECT_EQ(package["dues"], 1000);
    EXPECT_EQ(package["media"], 1000);
    EXPECT_EQ(package["last"], "clip 999");
}

TEST_F(CardPackagesTest, APackageThatCannotBeWrittenLeavesNothingBehindAndTheOldOneAsItWas)
{
    // Temporary files of the package go here, to be counted.
    TempFolder temporary;
    // The value is copied before setenv() runs, as changing the environment may invalidate the
    // pointer. Afterwards the pointer only tells whether the variable was set at all.
    const char* before = std::getenv("TMPDIR");
    const std::string previousTemporary = before ? before : "";
    ::setenv("TMPDIR", temporary.Path().c_str(), 1);

    std::vector<Card> cards;
    for (int i = 0; i < 20; ++i)
    {
        const std::string id = "c" + std::to_string(i);
        cards.push_back(MakeCard(id, "Sentence " + std::to_string(i), id + ".ogg"));
        // Twenty clips of 8192 bytes make 163840, well above the limit of 102400 used below. Since
        // each is a run of one letter, a package that compressed its clips could slip under that
        // limit and the case would no longer fail.
        PutClip(id + ".ogg", std::string(8192, static_cast<char>('a' + i)));
    }
    const std::string target = folder.Path("out/kept.apkg");
    fs::create_directories(folder.Path("out"));
    WriteBytes(target, "the package made last week");
    ::chmod(target.c_str(), 0640);

    // One set of checks for each failure: an error text saying that something could not be done,
    // the old package byte for byte, no other entry beside it and no temporary file left. It needs
    // the output folder to hold nothing but kept.apkg when it is called.
    const auto expectUntouched = [&](const char* what, const CardExportResult& result)
    {
        SCOPED_TRACE(what);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("无法"), std::string::npos) << result.error;
        EXPECT_EQ(ReadBytes(target), "the package made last week");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(folder.Path("out")))
            left.push_back(entry.path().filename());
        EXPECT_EQ(left, std::vector<std::string>{"kept.apkg"});
        EXPECT_TRUE(temporary.Entries().empty());
    };
    {
        // The collection itself finds no room.
        CFileSizeLimit full(4096);
        // The limit is still in force while the package is written, as the object lives to the end
        // of the block.
        expectUntouched("no room for the collection", WriteAnkiPackage(cards, media, "D", target));
    }
    {
        // The collection fits; the zip with its clips does not.
        CFileSizeLimit full(100 * 1024);
        expectUntouched("no room for the clips", WriteAnkiPackage(cards, media, "D", target));
    }
    // The missing folder must not be created either: it would show up as a second entry in the
    // output folder.
    expectUntouched("a folder that is not there",
                    WriteAnkiPackage(cards, media, "D", folder.Path("out/none/x.apkg")));
    // Checked apart from the others, because this folder is itself a second entry. It is removed
    // again before the shared checks are used once more.
    fs::create_directory(folder.Path("out/dir.apkg"));
    const CardExportResult onFolder =
        WriteAnkiPackage(cards, media, "D", folder.Path("out/dir.apkg"));
    EXPECT_FALSE(onFolder.ok);
    EXPECT_TRUE(fs::is_empty(folder.Path("out/dir.apkg")));
    fs::remove(folder.Path("out/dir.apkg"));
    // Root may write whatever the permission bits say, so the case would not fail for that user.
    if (::geteuid() != 0)
    {
        // kept.apkg stays writable for its owner; what is refused is creating or renaming a file
        // beside it.
        fs::permissions(folder.Path("out"), fs::perms::owner_write, fs::perm_options::remove);
        expectUntouched("a folder that cannot be written",
                        WriteAnkiPackage(cards, media, "D", target));
        // The packages written below go into this folder, so the permission has to be back by
        // then.
        fs::permissions(folder.Path("out"), fs::perms::owner_write, fs::perm_options::add);
    }

    // With room, the package replaces the old one, keeping its permissions.
    const CardExportResult written = WriteAnkiPackage(cards, media, "D", target);
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_NE(ReadBytes(target), "the package made last week");
    // The word struct is needed because stat is also the name of the function called below.
    struct stat info
    {
    };
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // The mask drops the file type bits. A mode of 0640 differs from the 0644 that the common
    // umask 022 gives, so it can be told apart from the mode of a newly made file.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_TRUE(temporary.Entries().empty());
    EXPECT_EQ(RunPython(kPackageReader, {target})["notes"].size(), 20u);

    // A new package gets the permissions of any new file.
    const std::string fresh = folder.Path("out/fresh.apkg");
    ASSERT_TRUE(WriteAnkiPackage(cards, media, "D", fresh).ok);
    // The umask can only be read by setting another one, so it is put back at once. It belongs to
    // the whole process.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    // With a umask of 022 this is 0644. A package that kept the narrow 0600 usual for temporary
    // files would fail here.
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);

    // A variable that was not set before is removed and not left empty, so later tests find the
    // environment as it was.
    if (before)
        ::setenv("TMPDIR", previousTemporary.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST_F(CardPackagesTest, TheTextFormHasALineACardAndItsClipsInAMediaFolder)
{
    // In this form a tab ends a field and a line break ends a card, so neither may remain inside a
    // value: the tab becomes a space and the line break a <br>.
    Card odd = MakeCard("abc", "Tab\there, \"quoted\"\nnext line", "abc.ogg");
    odd.note = "a <note> & more";
    odd.words = {"here"};
    odd.folder = "书 📚";
    PutClip("abc.ogg", "ogg bytes");
    // Its clip is never put on disk, so the card is still written, but with an empty audio field
    // and no file in the media folder.
    const Card lost = MakeCard("def", "Lost", "def.ogg");

    const std::string out = folder.Path("导出 text");
    const CardExportResult result = WriteCardsText({odd, lost}, media, out);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.cards, 2);
    EXPECT_EQ(result.withoutAudio, 1);
    EXPECT_EQ(ReadBytes(out + "/media/abc.ogg"), "ogg bytes");
    EXPECT_FALSE(fs::exists(out + "/media/def.ogg"));

    std::istringstream text(ReadBytes(out + "/cards.txt"));
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(text, line);)
    {
        std::vector<std::string> fields;
        std::size_t from = 0;
        // Cuts at each tab and moves on to the character after it, so two tabs in a row give an
        // empty field.
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        // What follows the last tab is a field too, even when empty. A line without tabs, such as
        // the two headers, gives exactly one.
        fields.push_back(line.substr(from));
        lines.push_back(fields);
    }
    // Two header lines and one line for each of the two cards; a line break left inside a sentence
    // would make it five.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], std::vector<std::string>{"#separator:tab"});
    EXPECT_EQ(lines[1], std::vector<std::string>{"#html:true"});
    EXPECT_EQ(lines[2], (std::vector<std::string>{"Tab here, &quot;quoted&quot;<br>next line",
                                                  "译文", "a &lt;note&gt; &amp; more", "here",
                                                  "[sound:abc.ogg]", "Lesson · 书 📚"}));
    // The three empty values keep their places, so the source stays in the sixth column.
    EXPECT_EQ(lines[3], (std::vector<std::string>{"Lost", "译文", "", "", "", "Lesson · Book"}));

    // A folder that cannot be made: nothing written, and said why.
    WriteBytes(folder.Path("a file"), "x");
    // The parent is an ordinary file, so no folder can be made under it, whatever rights the user
    // has.
    const CardExportResult blocked = WriteCardsText({odd}, media, folder.Path("a file/sub"));
    EXPECT_FALSE(blocked.ok);
    EXPECT_FALSE(blocked.error.empty());
}
} // namespace
