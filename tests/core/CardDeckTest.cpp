// The learner's deck of cards on disk: adding, renewing and deleting cards with their clips,
// the clip format, a deck file that is not a deck, and writes that fail.
#include "CCardDeck.h"
#include "FileSizeLimit.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// Gives each field that ExpectSameCard() compares a value, mostly with characters that JSON must
// escape or that take several bytes in UTF-8, so a fault in writing or reading the deck file
// shows. Only the id, the clip name and the time differ from call to call.
Card MakeCard(const std::string& id, const std::string& audio, std::int64_t added)
{
    Card card;
    card.id = id;
    card.sentence = "She said \"hello\" <twice>\n第二行 😀";
    card.translation = "她说了两遍“你好”";
    card.note = "tab\there & there";
    card.words = {"hello", "twice"};
    card.lesson = "Lesson 1 'quoted'";
    card.folder = "课本 1";
    card.recording = "/music/课本 1/Lesson 1 'quoted'.mp3";
    // Both ends are exact in binary, so they can be compared for equality after going through JSON
    // text.
    card.range = {12.25, 15.5};
    card.audio = audio;
    card.added = added;
    return card;
}

// Compares field by field, so a failure names the field that was lost. A field added to Card needs
// a line here and a value in MakeCard(), or its loss goes unnoticed.
void ExpectSameCard(const Card& actual, const Card& expected)
{
    EXPECT_EQ(actual.id, expected.id);
    EXPECT_EQ(actual.sentence, expected.sentence);
    EXPECT_EQ(actual.translation, expected.translation);
    EXPECT_EQ(actual.note, expected.note);
    EXPECT_EQ(actual.words, expected.words);
    EXPECT_EQ(actual.lesson, expected.lesson);
    EXPECT_EQ(actual.folder, expected.folder);
    EXPECT_EQ(actual.recording, expected.recording);
    EXPECT_EQ(actual.range, expected.range);
    EXPECT_EQ(actual.audio, expected.audio);
    EXPECT_EQ(actual.added, expected.added);
}

// Keeps the deck's own order, which the tests rely on to check that the newest card comes first.
std::vector<std::string> IdsOf(const CCardDeck& deck)
{
    std::vector<std::string> ids;
    for (const Card& card : deck.Cards())
        ids.push_back(card.id);
    return ids;
}

class CardDeckTest : public ::testing::Test
{
protected:
    // Must stay declared before the folder path, whose initialiser calls it: members are
    // initialised in the order they are declared.
    TempFolder data;
    std::string folder = data.Path("vocarell/cards");
    // Not opened by the fixture. Each test opens it itself, and has to do so before PutClip() or
    // HasClip(), which ask it for the media folder.
    CCardDeck deck;

    /// Puts a clip in the media folder, as making a card does before adding it.
    void PutClip(const std::string& name, const std::string& bytes = "clip")
    {
        WriteBytes(deck.MediaFolder() + "/" + name, bytes);
    }
    bool HasClip(const std::string& name) const
    {
        return fs::exists(deck.MediaFolder() + "/" + name);
    }
    std::string DeckFile() const { return folder + "/cards.json"; }
};

TEST_F(CardDeckTest, CardsAreAddedRenewedAndDeletedWithTheirClipsAndKeptAcrossOpening)
{
    // Open() answers with a message for the learner; an empty one means there is nothing to tell.
    ASSERT_EQ(deck.Open(folder), "");
    EXPECT_TRUE(fs::is_directory(folder + "/media"));
    EXPECT_EQ(deck.MediaFolder(), folder + "/media");
    EXPECT_TRUE(deck.Cards().empty());
    EXPECT_FALSE(fs::exists(DeckFile())) << "opening alone writes nothing";

    EXPECT_EQ(deck.ClipName("a1"), "a1.ogg");
    // The clip's name comes from the deck, because its ending follows the format set at that
    // moment. The file is put in place before Add() is called.
    const Card first = MakeCard("a1", deck.ClipName("a1"), 100);
    PutClip(first.audio);
    ASSERT_TRUE(deck.Add(first).ok);
    const Card second = MakeCard("b2", "", 200);
    ASSERT_TRUE(deck.Add(second).ok);
    // The newest card stands first, so index 0 below is b2, which has no clip and thus an empty
    // path, and index 1 is a1.
    EXPECT_EQ(IdsOf(deck), (std::vector<std::string>{"b2", "a1"}));
    EXPECT_EQ(deck.ClipPath(deck.Cards()[1]), folder + "/media/a1.ogg");
    EXPECT_EQ(deck.ClipPath(deck.Cards()[0]), "");

    // Mp3 from now on: adding the first sentence again renews its card as the newest, with a
    // clip of the new name, and its old clip goes.
    ASSERT_TRUE(deck.SetFormat(CCardDeck::ClipFormat::Mp3).ok);
    // Changing the format changes only the names given out from here on. The card already in the
    // deck keeps a1.ogg until it is renewed.
    EXPECT_EQ(deck.ClipName("a1"), "a1.mp3");
    Card renewed = MakeCard("a1", deck.ClipName("a1"), 300);
    renewed.note = "a newer note";
    PutClip(renewed.audio);
    ASSERT_TRUE(deck.Add(renewed).ok);
    // The id decides what is a renewal: a1 is replaced rather than doubled, and moves from the
    // second place to the first.
    EXPECT_EQ(IdsOf(deck), (std::vector<std::string>{"a1", "b2"}));
    EXPECT_FALSE(HasClip("a1.ogg"));
    EXPECT_TRUE(HasClip("a1.mp3"));

    // A second deck object knows only what is on disk, so these checks prove what was written and
    // not what the first one still holds in memory.
    CCardDeck reopened;
    ASSERT_EQ(reopened.Open(folder), "");
    ASSERT_EQ(reopened.Cards().size(), 2u);
    ExpectSameCard(reopened.Cards()[0], renewed);
    ExpectSameCard(reopened.Cards()[1], second);
    EXPECT_EQ(reopened.Format(), CCardDeck::ClipFormat::Mp3);

    // Renewing with a clip of the same name keeps the clip the card was given.
    PutClip("a1.mp3", "newer clip");
    // The old and the new clip share one name here. Deleting the old card's clip without comparing
    // the names would delete the file just put in place.
    ASSERT_TRUE(reopened.Add(MakeCard("a1", "a1.mp3", 400)).ok);
    EXPECT_EQ(ReadBytes(reopened.MediaFolder() + "/a1.mp3"), "newer clip");

    ASSERT_TRUE(reopened.Remove("a1").ok);
    EXPECT_FALSE(HasClip("a1.mp3"));
    EXPECT_EQ(IdsOf(reopened), std::vector<std::string>{"b2"});
    // Removing an id the deck does not hold counts as success, since nothing is left to do.
    EXPECT_TRUE(reopened.Remove("not there").ok);
    // This object still holds the cards from before the other one changed the file; opening again
    // replaces them with what is on disk.
    ASSERT_EQ(deck.Open(folder), "");
    EXPECT_EQ(IdsOf(deck), std::vector<std::string>{"b2"});
}

TEST_F(CardDeckTest, WhatALaterVersionAddedToTheDeckFileIsKept)
{
    fs::create_directories(folder);
    // The card leaves out its translation, words, range and clip, so this also shows that absent
    // fields are accepted. The keys "shared" and "reviewed" stand for ones this code does not
    // know.
    WriteBytes(DeckFile(), R"({"version":1,"format":"ogg","shared":{"by":"later"},
        "cards":[{"id":"c3","sentence":"Hi","reviewed":[1,2],"added":5}]})");
    ASSERT_EQ(deck.Open(folder), "");
    ASSERT_EQ(deck.Cards().size(), 1u);
    EXPECT_EQ(deck.Cards()[0].sentence, "Hi");
    ASSERT_TRUE(deck.Add(MakeCard("d4", "", 6)).ok);
    // Renews c3 with a card that cannot carry "reviewed", as Card has no such field. The unknown
    // key has to come from the stored card of the same id.
    ASSERT_TRUE(deck.Add(MakeCard("c3", "", 7)).ok);

    const nlohmann::json stored = nlohmann::json::parse(ReadBytes(DeckFile()));
    EXPECT_EQ(stored["version"], 1);
    EXPECT_EQ(stored["shared"]["by"], "later");
    // After d4 was added and c3 renewed, the order is c3, d4.
    EXPECT_EQ(stored["cards"][0]["id"], "c3");
    EXPECT_EQ(stored["cards"][0]["reviewed"], nlohmann::json::array({1, 2}));
    // An unknown key stays with its own card and does not spread to the others.
    EXPECT_FALSE(stored["cards"][1].contains("reviewed"));
}

TEST_F(CardDeckTest, ADeckFileThatIsNotADeckIsSetAsideAndNeverWrittenOver)
{
    // Each row breaks one rule of the format, so a check dropped from the reader fails under its
    // own name. The bytes are kept to be compared with the file that was set aside.
    const struct
    {
        const char* what;
        std::string bytes;
    } broken[] = {
        {"empty", ""},
        {"not JSON", "{\"version\":1,\"cards\":["},
        {"not UTF-8", "{\"version\":1,\"cards\":[{\"id\":\"a\",\"sentence\":\"\xff\"}]}"},
        {"not an object", "[1,2]"},
        {"no version", R"({"cards":[]})"},
        {"a later version", R"({"version":2,"format":"ogg","cards":[]})"},
        {"an unknown format", R"({"version":1,"format":"flac","cards":[]})"},
        {"cards not a list", R"({"version":1,"cards":{}})"},
        {"a card not an object", R"({"version":1,"cards":["a"]})"},
        {"a card without its name", R"({"version":1,"cards":[{"sentence":"x"}]})"},
        {"a sentence of numbers", R"({"version":1,"cards":[{"id":"a","sentence":5}]})"},
        {"a word not text", R"({"version":1,"cards":[{"id":"a","words":["x",1]}]})"},
        {"a time not whole", R"({"version":1,"cards":[{"id":"a","added":1.5}]})"},
        {"a range not numbers", R"({"version":1,"cards":[{"id":"a","start":"1"}]})"},
        {"a clip outside the media folder",
         R"({"version":1,"cards":[{"id":"a","audio":"../../notes.txt"}]})"},
        {"a name that is a path", R"({"version":1,"cards":[{"id":"x/y"}]})"},
        {"the same card twice", R"({"version":1,"cards":[{"id":"a"},{"id":"a"}]})"},
    };
    for (const auto& file : broken)
    {
        SCOPED_TRACE(file.what);
        // Starts each row from a bare folder; otherwise the .broken file of the row before would
        // still be there.
        fs::remove_all(folder);
        fs::create_directories(folder + "/media");
        WriteBytes(DeckFile(), file.bytes);
        WriteBytes(folder + "/notes.txt", "the learner's own file");

        // The message is a notice here and not a refusal: the deck stays usable, as the Add()
        // further down shows. It has to name the new file, so the learner can find the old cards.
        const std::string message = deck.Open(folder);
        EXPECT_NE(message.find("已改名为"), std::string::npos) << message;
        EXPECT_NE(message.find("cards.json.broken"), std::string::npos) << message;
        // From the second row on, the deck object still holds card "a" of the row before, so this
        // also checks that opening drops the earlier cards.
        EXPECT_TRUE(deck.Cards().empty());
        EXPECT_EQ(ReadBytes(DeckFile() + ".broken"), file.bytes);
        EXPECT_FALSE(fs::exists(DeckFile()));

        ASSERT_TRUE(deck.Add(MakeCard("a", "", 1)).ok);
        EXPECT_EQ(ReadBytes(DeckFile() + ".broken"), file.bytes);
        EXPECT_EQ(ReadBytes(folder + "/notes.txt"), "the learner's own file");
        // Opening without a message shows that Add() wrote a whole new deck file in place of the
        // one moved away.
        CCardDeck reopened;
        EXPECT_EQ(reopened.Open(folder), "");
        EXPECT_EQ(IdsOf(reopened), std::vector<std::string>{"a"});
    }
}

TEST_F(CardDeckTest, AFailedWriteLeavesTheDeckAsItIsOnDisk)
{
    ASSERT_EQ(deck.Open(folder), "");
    PutClip("a1.ogg");
    ASSERT_TRUE(deck.Add(MakeCard("a1", "a1.ogg", 1)).ok);
    const std::string onDisk = ReadBytes(DeckFile());

    {
        // No room for a file of the deck's size: every write fails, as on a full disk.
        CFileSizeLimit full(16);
        // The clip is four bytes and fits under the limit of 16, so it is really there. Only the
        // larger deck file fails, and the clip then has to be cleaned up.
        PutClip("b2.ogg");
        const FileWriteResult added = deck.Add(MakeCard("b2", "b2.ogg", 2));
        EXPECT_FALSE(added.ok);
        EXPECT_FALSE(added.error.empty());
        EXPECT_FALSE(deck.SetFormat(CCardDeck::ClipFormat::Mp3).ok);
        // A failed renewal must undo everything: the old card, its time of 1 and its clip a1.ogg
        // all stay, as checked below.
        EXPECT_FALSE(deck.Add(MakeCard("a1", "a1.mp3", 3)).ok);
    }
    EXPECT_EQ(IdsOf(deck), std::vector<std::string>{"a1"});
    EXPECT_EQ(deck.Cards()[0].added, 1);
    EXPECT_EQ(deck.Format(), CCardDeck::ClipFormat::Opus);
    EXPECT_EQ(ReadBytes(DeckFile()), onDisk);
    EXPECT_TRUE(HasClip("a1.ogg")) << "the kept card's clip stays";
    EXPECT_FALSE(HasClip("b2.ogg")) << "the clip of a card not added goes";
    // Nothing but the deck file and the media folder may remain, so a half-written temporary file
    // would be caught here.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_TRUE(entry.path().filename() == "cards.json" || entry.path().filename() == "media")
            << entry.path();

    // A deck file that cannot be replaced: removing a card fails and keeps it and its clip.
    ASSERT_TRUE(fs::remove(DeckFile()));
    // A folder in the deck file's place cannot be replaced by a file whatever the user's rights,
    // so this failure also happens for root.
    ASSERT_TRUE(fs::create_directory(DeckFile()));
    EXPECT_FALSE(deck.Remove("a1").ok);
    EXPECT_EQ(IdsOf(deck), std::vector<std::string>{"a1"});
    EXPECT_TRUE(HasClip("a1.ogg"));
}

TEST_F(CardDeckTest, ADeckFileInAFolderThatCannotBeWrittenStaysAsItWas)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write in a folder it cannot write";
    ASSERT_EQ(deck.Open(folder), "");
    ASSERT_TRUE(deck.Add(MakeCard("a1", "", 1)).ok);
    const std::string onDisk = ReadBytes(DeckFile());
    // Without write permission on the folder no file can be created or renamed in it, even where
    // cards.json itself may be written.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_FALSE(deck.Add(MakeCard("b2", "", 2)).ok);
    EXPECT_FALSE(deck.Remove("a1").ok);
    // Given back before the remaining checks. The two expectations above do not end the test when
    // they fail, so this line is reached either way.
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(IdsOf(deck), std::vector<std::string>{"a1"});
    EXPECT_EQ(ReadBytes(DeckFile()), onDisk);
}

TEST_F(CardDeckTest, ACardWhoseNameOrClipIsNotAPlainFileNameIsRefused)
{
    ASSERT_EQ(deck.Open(folder), "");
    // An id becomes a file name through ClipName(), so an empty one or one with a path in it is
    // refused just like a clip name that leads out of the media folder.
    for (const Card& card :
         {MakeCard("", "", 1), MakeCard("../a", "", 1), MakeCard("a", "../../x.ogg", 1)})
        EXPECT_FALSE(deck.Add(card).ok) << card.id << " " << card.audio;
    EXPECT_TRUE(deck.Cards().empty());
}
} // namespace
