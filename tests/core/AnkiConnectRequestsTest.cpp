// The requests that send cards to Anki through AnkiConnect, and the reading of its answers.
#include "AnkiConnectRequests.h"
#include "TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace
{
using nlohmann::json;

// Parses without exceptions: malformed text becomes a discarded value, so the object check fails
// and prints the request. The default of 0 makes a request without a version fail the comparison
// with 6. Each request below that is expected to be non-empty goes through here before its fields
// are read.
json Parsed(const std::string& request)
{
    const json parsed = json::parse(request, nullptr, false);
    EXPECT_TRUE(parsed.is_object()) << request;
    EXPECT_EQ(parsed.value("version", 0), 6) << request;
    return parsed;
}

TEST(AnkiConnectRequests, MakeTheDeckAndTheNoteTypeOfThePackage)
{
    // The name mixes a deck separator, quotes, Chinese text and an emoji. Comparing it after
    // parsing checks that it survives the JSON, however the characters were escaped.
    const json deck = Parsed(AnkiConnectCreateDeck("Vocarell::课本 \"1\" 😀"));
    EXPECT_EQ(deck["action"], "createDeck");
    EXPECT_EQ(deck["params"]["deck"], "Vocarell::课本 \"1\" 😀");

    EXPECT_EQ(Parsed(AnkiConnectModelNames())["action"], "modelNames");

    const json model = Parsed(AnkiConnectCreateModel());
    EXPECT_EQ(model["action"], "createModel");
    EXPECT_EQ(model["params"]["modelName"], "Vocarell");
    // Array comparison fixes the order and the number of the fields as well as their names.
    EXPECT_EQ(model["params"]["inOrderFields"],
              json({"Sentence", "Translation", "Note", "Words", "Audio", "Source"}));
    EXPECT_EQ(model["params"]["isCloze"], false);
    // Stops the test on a wrong count, since indexing a const array past its end is undefined.
    ASSERT_EQ(model["params"]["cardTemplates"].size(), 1u);
    const json& card = model["params"]["cardTemplates"][0];
    EXPECT_NE(card["Front"].get<std::string>().find("{{Audio}}"), std::string::npos);
    // In Anki, FrontSide repeats the front on the back, so the back shows the audio field too.
    EXPECT_NE(card["Back"].get<std::string>().find("{{FrontSide}}"), std::string::npos);
    EXPECT_FALSE(model["params"]["css"].get<std::string>().empty());
}

TEST(AnkiConnectRequests, SendEachClipAsBase64AndTheNotesNamingOnlyClipsThatAreThere)
{
    // The test vectors of RFC 4648, and bytes that are not text.
    const struct
    {
        // A std::string with a given length, because the last case begins with a zero byte that
        // would end a C string. Its bytes 00 ff fe 80 give "AP/+" for the first three and "gA=="
        // for the one left over, covering both characters that are neither letters nor digits.
        std::string bytes;
        std::string base64;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"},
                 {std::string("\0\xff\xfe\x80", 4), "AP/+gA=="}};
    for (const auto& c : cases)
    {
        const json store = Parsed(AnkiConnectStoreMedia("a b.ogg", c.bytes));
        EXPECT_EQ(store["action"], "storeMediaFile");
        EXPECT_EQ(store["params"]["filename"], "a b.ogg");
        EXPECT_EQ(store["params"]["data"], c.base64) << c.bytes;
    }

    TempFolder media;
    // Only c1.ogg is written. The second card names a file that does not exist and the third names
    // none, while the rest of their fields are copies of the first card's.
    WriteBytes(media.Path("c1.ogg"), "foobar");
    Card withClip;
    withClip.id = "c1";
    withClip.sentence = "Say <it> \"again\"\nplease";
    withClip.note = "note";
    withClip.words = {"again"};
    withClip.lesson = "L";
    withClip.audio = "c1.ogg";
    Card clipGone = withClip;
    clipGone.id = "c2";
    clipGone.audio = "c2.ogg";
    Card noClip = withClip;
    noClip.id = "c3";
    noClip.audio = "";

    EXPECT_EQ(Parsed(AnkiConnectStoreClip(withClip, media.Path()))["params"]["data"], "Zm9vYmFy");
    // An empty string instead of a request means there is nothing to upload, whether the file is
    // gone or the card never had one.
    EXPECT_EQ(AnkiConnectStoreClip(clipGone, media.Path()), "");
    EXPECT_EQ(AnkiConnectStoreClip(noClip, media.Path()), "");

    const json add =
        Parsed(AnkiConnectAddNotes({withClip, clipGone, noClip}, media.Path(), "课本 1"));
    EXPECT_EQ(add["action"], "addNotes");
    const json& notes = add["params"]["notes"];
    // A lost clip does not cost the learner the card: all three notes are sent, and in the order
    // of the cards.
    ASSERT_EQ(notes.size(), 3u);
    for (const json& note : notes)
    {
        EXPECT_EQ(note["deckName"], "课本 1");
        EXPECT_EQ(note["modelName"], "Vocarell");
        EXPECT_EQ(note["options"]["allowDuplicate"], false);
    }
    // Pairs make this a JSON object, so field order is ignored but a missing or extra field fails.
    // Markup and quotes in the sentence are escaped and its newline becomes a break. The
    // translation, never set on the card, is still sent as an empty field.
    EXPECT_EQ(notes[0]["fields"], json({{"Sentence", "Say &lt;it&gt; &quot;again&quot;<br>please"},
                                        {"Translation", ""},
                                        {"Note", "note"},
                                        {"Words", "again"},
                                        {"Audio", "[sound:c1.ogg]"},
                                        {"Source", "L"}}));
    EXPECT_EQ(notes[1]["fields"]["Audio"], "");
    EXPECT_EQ(notes[2]["fields"]["Audio"], "");
    // Whether Anki would take them is asked about exactly the notes that would be added.
    const json ask =
        Parsed(AnkiConnectCanAddNotes({withClip, clipGone, noClip}, media.Path(), "课本 1"));
    EXPECT_EQ(ask["action"], "canAddNotes");
    // Same notes in the same order, so entry i of Anki's answer speaks for card i.
    EXPECT_EQ(ask["params"]["notes"], notes);
}

// The answer is used only when it holds one entry for each note asked about. Two entries for three
// notes cannot be matched to them, so that answer counts as no answer.
TEST(AnkiConnectRequests, OnlyTheNotesAnkiWouldTakeAreAddedUnlessItCannotSay)
{
    const struct
    {
        const char* answer;
        std::vector<bool> addable;
    } cases[] = {
        {R"({"result":[true,false,true],"error":null})", {true, false, true}},
        {R"({"result":[false,false,false],"error":null})", {false, false, false}},
        // An AnkiConnect that does not know the question, or answers something else.
        {R"({"result":null,"error":"unsupported action"})", {true, true, true}},
        {R"({"result":[true,false],"error":null})", {true, true, true}},
        {R"({"result":{"a":1},"error":null})", {true, true, true}},
        {"not json", {true, true, true}},
    };
    // The 3 is the number of notes asked about. It also sets the length of the fallback, in which
    // each note is tried.
    for (const auto& c : cases)
        EXPECT_EQ(AnkiConnectAddable(ReadAnkiConnectAnswer(c.answer), 3), c.addable) << c.answer;
}

// Both keys must be present: a result without an error key, or the reverse, is unreadable. A null
// result beside a null error is still a success.
TEST(AnkiConnectRequests, AnAnswerIsAResultOrAFailureInWordsForTheLearner)
{
    const struct
    {
        const char* text;
        bool ok;
        const char* result; ///< the result's JSON when ok, else a part of the error
    } cases[] = {
        {R"({"result": ["Basic", "Vocarell"], "error": null})", true, R"(["Basic","Vocarell"])"},
        {R"({"result": null, "error": null})", true, "null"},
        {R"({"result": 1519323742721, "error": null})", true, "1519323742721"},
        {R"({"result": null, "error": "model was not found: Vocarell"})", false,
         "model was not found: Vocarell"},
        {R"({"result": null, "error": ["cannot create note because it is a duplicate"]})", false,
         "duplicate"},
        {R"({"result": [1]})", false, "无法读取"},
        {R"({"error": null})", false, "无法读取"},
        {R"([1, 2])", false, "无法读取"},
        {"<html>Not Found</html>", false, "无法读取"},
        {"", false, "无法读取"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const AnkiConnectAnswer answer = ReadAnkiConnectAnswer(c.text);
        EXPECT_EQ(answer.ok, c.ok);
        if (c.ok)
        {
            // The result is kept as compact JSON text, so the spaces of the first case are gone.
            // The long id must come back digit for digit; it does not fit in 32 bits.
            EXPECT_EQ(answer.result, c.result);
            EXPECT_EQ(answer.error, "");
        }
        else
            EXPECT_NE(answer.error.find(c.result), std::string::npos) << answer.error;
    }

    EXPECT_TRUE(AnkiConnectHasNoteType(ReadAnkiConnectAnswer(cases[0].text)));
    // The name is matched with its case: "vocarell" is not the note type "Vocarell".
    EXPECT_FALSE(AnkiConnectHasNoteType(
        ReadAnkiConnectAnswer(R"({"result": ["Basic", "vocarell"], "error": null})")));
    // A failed answer has no note type, even though its error text contains the name.
    EXPECT_FALSE(AnkiConnectHasNoteType(ReadAnkiConnectAnswer(cases[3].text)));

    // Anki puts null where it added no note, so two ids and one null count as 2.
    EXPECT_EQ(AnkiConnectNotesAdded(
                  ReadAnkiConnectAnswer(R"({"result": [1496198395707, null, 7], "error": null})")),
              2);
    EXPECT_EQ(AnkiConnectNotesAdded(ReadAnkiConnectAnswer(cases[4].text)), 0);
    // A successful answer whose result is null rather than a list counts as no notes.
    EXPECT_EQ(AnkiConnectNotesAdded(ReadAnkiConnectAnswer(cases[1].text)), 0);
}
} // namespace
