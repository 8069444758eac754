// Flash cards through the real frame, page, player, decoder and files: F10 makes a card of
// the current sentence with its clip cut at the range the player plays, adding it again
// renews it, the cards dialog lists, plays, deletes and exports the deck, and "发送到 Anki"
// talks to AnkiConnect on a loopback server, or says that nothing answers.
#include "CCardDeck.h"
#include "CCards.h"
#include "CCardsDialog.h"
#include "CClickToReadEngine.h"
#include "CFFmpegDecoder.h"
#include "CLessonLibrary.h"
#include "CLoopbackHttpClient.h"
#include "CLoopbackHttpServer.h"
#include "CMainFrame.h"
#include "COpenLesson.h"
#include "COutputWnd.h"
#include "CStudyTools.h"
#include "CVocarellView.h"
#include "CardClips.h"
#include "FrameFixture.h"
#include "IPlayer.h"
#include "TextRecordFile.h"
#include "WxTest.h"

#include <nlohmann/json.hpp>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/// The lesson's translation, note and new words: the second sentence has all three, and
/// an end correction of its own.
const char* const kLessonData =
    "<Data><Translation>第一句。\r\n第二句。\r\n第三句。\r\n第四句。</Translation>"
    "<Runs><Run Time=\"2.5\" Count=\"0\" EndAdjust=\"-300\">a note on it</Run></Runs>"
    "<NewWords>ticket\r\nline\r\nsecond</NewWords></Data>";

/// What a command line prints.
std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

/// Seconds of sound in the clip at `path`, decoded at the clips' rate.
double ClipSeconds(const std::string& path)
{
    CFFmpegDecoder decoder;
    std::size_t samples = 0;
    std::string error;
    std::atomic<bool> cancel{false};
    EXPECT_TRUE(decoder.Decode(
        path, kClipSampleRate, [&](const float*, std::size_t count) { samples += count; }, {},
        cancel, error))
        << error;
    return double(samples) / kClipSampleRate;
}

class CardsTest : public FrameFixture
{
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        const std::string root = MakeTempDir("vocarell-cards");
        m_course = MakeLessonFolder(root, "Course", {"One", "Two"}, true);
        WriteTextRecordFile(m_course + "/One.run", kLessonData);
        m_deckFolder = root + "/deck";
        m_exports = root + "/exports";
        fs::create_directories(m_exports);
        StartProgram();
        // The translation lines show, so the card's can be compared with the page's.
        m_frame->Settings().Change([](CUserSettings& s) { s.comparison = true; });
        m_frame->Library().AddLessonFolder(m_course, "", "");
        CardsServices services = CCards::ProgramServices(m_frame);
        services.folder = m_deckFolder;
        services.choosePackagePath = [this] { return m_exports + "/deck.apkg"; };
        services.chooseTextFolder = [this] { return m_exports + "/text"; };
        services.anki = [this] { return std::make_unique<CLoopbackHttpClient>(m_ankiPort); };
        Cards().UseServices(services);
    }

    CCards& Cards() { return m_frame->Cards(); }
    CCardDeck& Deck() { return Cards().Deck(); }

    void Press(int key)
    {
        m_frame->View()->WebView()->SetFocus();
        PumpFor(30);
        wxUIActionSimulator simulator;
        simulator.KeyDown(key);
        simulator.KeyUp(key);
        PumpFor(60);
    }

    /// Clicks the sentence keyed `time` ("2.5") and waits until it is current.
    void Click(const std::string& time)
    {
        std::string id = time;
        id.replace(id.find('.'), 1, "n");
        Eval("document.getElementById('Run" + id + "').click(); 0");
        ASSERT_TRUE(PumpUntil(
            [&]
            {
                const CRun* current = m_frame->View()->Engine().CurrentSentence();
                return current && current->m_startText == time;
            }));
    }

    /// Adds the sentence keyed `time` with F10 and waits until its card is in the deck.
    void AddWithKey(const std::string& time)
    {
        Click(time);
        m_frame->SetStatusText("");
        Press(WXK_F10);
        WaitUntilTold();
    }

    /// Waits until adding a card has told what it did.
    void WaitUntilTold()
    {
        ASSERT_TRUE(PumpUntil([&] { return !StatusText().empty() && !Cards().IsBusy(); }));
    }

    /// The same through the command, as the menus run it (the keys belong to the main
    /// window, not to the cards dialog over it).
    void Add(const std::string& time)
    {
        Click(time);
        m_frame->SetStatusText("");
        ASSERT_TRUE(m_frame->Commands().Execute(ID_ADD_CARD));
        WaitUntilTold();
    }

    std::string StatusText() const
    {
        return m_frame->GetStatusBar()->GetStatusText(0).utf8_string();
    }

    const CLessonSentences::Sentence& SentenceAt(const std::string& time)
    {
        for (const auto& sentence : m_frame->Lesson().Sentences().Sentences())
            if (sentence.time == time)
                return sentence;
        throw std::runtime_error("no sentence " + time);
    }

    CCardsDialog& ShowDialog()
    {
        EXPECT_TRUE(m_frame->Commands().Execute(ID_CARDS));
        EXPECT_TRUE(
            PumpUntil([] { return CardsDialogInstance() && CardsDialogInstance()->IsShown(); }));
        return *CardsDialogInstance();
    }

    static void Click(wxButton* button)
    {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsEnabled()) << button->GetLabel();
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    static std::string Row(const CCardsDialog& dialog, long row, int column)
    {
        return dialog.List()->GetItemText(row, column).utf8_string();
    }

    std::string m_course;
    std::string m_deckFolder;
    std::string m_exports;
    int m_ankiPort = CLoopbackHttpClient::kAnkiConnectPort;
};
} // namespace

TEST_F(CardsTest, TheKeyMakesACardOfTheCurrentSentenceWithItsExactClipAndAddingAgainRenewsIt)
{
    // No lesson, no card to make; the deck is always there to look at.
    EXPECT_FALSE(m_frame->Commands().IsEnabled(ID_ADD_CARD));
    EXPECT_TRUE(m_frame->Commands().IsEnabled(ID_CARDS));
    Open("One");
    EXPECT_TRUE(m_frame->Commands().IsEnabled(ID_ADD_CARD));

    AddWithKey("2.5");
    ASSERT_EQ(Deck().Cards().size(), 1u);
    const Card card = Deck().Cards()[0];
    const CLessonSentences::Sentence& sentence = SentenceAt("2.5");
    EXPECT_EQ(card.sentence, "Second line.");
    EXPECT_EQ(card.sentence, sentence.text);
    EXPECT_FALSE(sentence.translation.empty());
    // The line as the learner wrote it, without the stored line end.
    EXPECT_EQ(card.translation, "第二句。");
    EXPECT_EQ(card.note, "a note on it");
    EXPECT_EQ(card.words, (std::vector<std::string>{"line", "second"}));
    EXPECT_EQ(card.lesson, "One");
    EXPECT_EQ(card.folder, "Course");
    EXPECT_EQ(card.recording, m_course + "/One.mp3");
    // The range the player plays for it, its end correction included.
    const auto range =
        m_frame->Lesson().Sentences().Range(sentence, m_frame->View()->Player().Duration());
    ASSERT_TRUE(range.has_value());
    EXPECT_EQ(card.range, *range);
    EXPECT_NEAR(card.range.end, 4.5 - kSentenceLeadIn - 0.3, 1e-9);
    EXPECT_EQ(StatusText(), "已加入卡片：Second line.");

    // Its clip is in the deck's media folder and is exactly as long as the range.
    ASSERT_FALSE(card.audio.empty());
    const std::string clip = Deck().ClipPath(card);
    EXPECT_EQ(fs::path(clip).parent_path(), fs::path(Deck().MediaFolder()));
    EXPECT_EQ(fs::path(Deck().MediaFolder()).parent_path(), fs::path(m_deckFolder));
    ASSERT_TRUE(fs::exists(clip));
    EXPECT_NEAR(ClipSeconds(clip), range->end - range->start, 0.03);

    // Adding the same sentence again renews its card; another sentence comes first.
    AddWithKey("2.5");
    ASSERT_EQ(Deck().Cards().size(), 1u);
    EXPECT_GE(Deck().Cards()[0].added, card.added);
    // A note typed a moment ago is on the card.
    Click("4.5");
    m_frame->NotesPane()->SetAnnotationText("written just now");
    m_frame->SetStatusText("");
    Press(WXK_F10);
    WaitUntilTold();
    ASSERT_EQ(Deck().Cards().size(), 2u);
    EXPECT_EQ(Deck().Cards()[0].sentence, "Third line.");
    EXPECT_EQ(Deck().Cards()[0].note, "written just now");
    EXPECT_EQ(Deck().Cards()[1].id, card.id);
    EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(CardsTest, TheMenusOfferTheCardsAndNoSentenceOrNoSoundIsTold)
{
    // The view's menu and the notes pane's menu both offer "加入卡片".
    std::unique_ptr<wxMenu> view = m_frame->StudyTools().CreateContextMenu();
    std::unique_ptr<wxMenu> notes = m_frame->NotesPane()->CreateContextMenu();
    for (wxMenu* menu : {view.get(), notes.get()})
    {
        wxMenuItem* item = menu->FindItem(CCommandTable::MenuId(ID_ADD_CARD));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemLabel().utf8_string(), "加入卡片\tF10");
        EXPECT_FALSE(item->IsEnabled());
    }
    ASSERT_NE(view->FindItem(CCommandTable::MenuId(ID_CARDS)), nullptr);
    EXPECT_TRUE(view->FindItem(CCommandTable::MenuId(ID_CARDS))->IsEnabled());

    Open("Two");
    notes = m_frame->NotesPane()->CreateContextMenu();
    EXPECT_TRUE(notes->FindItem(CCommandTable::MenuId(ID_ADD_CARD))->IsEnabled());
    // A lesson open with no sentence chosen yet.
    m_frame->View()->Engine().ForgetCurrentSentence();
    ASSERT_TRUE(m_frame->Commands().Execute(ID_ADD_CARD));
    EXPECT_EQ(StatusText(), "请先点选要加入卡片的句子。");
    EXPECT_TRUE(Deck().Cards().empty());

    // A recording that cannot be decoded gives a card without sound, and says so.
    WriteFile(m_course + "/Two.mp3", std::string(20000, 'x'));
    Open("One");
    Open("Two");
    AddWithKey("4.5");
    ASSERT_EQ(Deck().Cards().size(), 1u);
    EXPECT_EQ(Deck().Cards()[0].sentence, "Third line.");
    EXPECT_EQ(Deck().Cards()[0].audio, "");
    EXPECT_EQ(StatusText().rfind("已加入卡片，但没有声音", 0), 0u) << StatusText();
    EXPECT_TRUE(fs::is_empty(Deck().MediaFolder()));
}

TEST_F(CardsTest, TheDialogListsPlaysDeletesAndExportsTheDeck)
{
    CCardsDialog& dialog = ShowDialog();
    EXPECT_EQ(dialog.GetTitle().utf8_string(), "卡片");
    // An empty deck: a notice in place of the list, nothing to export.
    EXPECT_TRUE(dialog.EmptyNotice()->IsShown());
    EXPECT_FALSE(dialog.List()->IsShown());
    EXPECT_FALSE(dialog.Button("导出 Anki 包…")->IsEnabled());

    Open("One");
    Add("0.5");
    Add("2.5");
    // The list follows the deck, newest first.
    EXPECT_FALSE(dialog.EmptyNotice()->IsShown());
    EXPECT_TRUE(dialog.List()->IsShown());
    ASSERT_EQ(dialog.List()->GetItemCount(), 2);
    EXPECT_EQ(Row(dialog, 0, 0), "Second line.");
    EXPECT_NE(Row(dialog, 0, 1).find("第二句"), std::string::npos);
    EXPECT_EQ(Row(dialog, 0, 2), "One · Course");
    EXPECT_EQ(Row(dialog, 0, 3), wxDateTime::Now().FormatISODate().utf8_string());
    EXPECT_EQ(Row(dialog, 1, 0), "First line of One.");

    // A card plays through a player of its own; the lesson halts and stays loaded.
    const Card second = Deck().Cards()[0];
    Click("4.5");
    dialog.Select(second.id);
    Click(dialog.Button("播放"));
    IPlayer* clips = Cards().ClipPlayer();
    ASSERT_NE(clips, nullptr);
    EXPECT_NEAR(clips->Duration(), second.range.end - second.range.start, 0.05);
    EXPECT_TRUE(PumpUntil([&] { return clips->PlayState() == IPlayer::kPlaying; }, 3000));
    EXPECT_NE(m_frame->View()->Player().PlayState(), IPlayer::kPlaying);
    EXPECT_GT(m_frame->View()->Player().Duration(), 0);

    // Deleting asks first; a no keeps the card, a yes takes it and its clip away.
    const std::string clip = Deck().ClipPath(second);
    SetMessageAnswer(wxNO);
    Click(dialog.Button("删除"));
    EXPECT_EQ(Deck().Cards().size(), 2u);
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(ShownMessages()[0].text, "删除这张卡片吗？删除后无法恢复。");
    SetMessageAnswer(wxYES);
    Click(dialog.Button("删除"));
    ASSERT_EQ(Deck().Cards().size(), 1u);
    EXPECT_FALSE(fs::exists(clip));
    ASSERT_EQ(dialog.List()->GetItemCount(), 1);
    EXPECT_EQ(Row(dialog, 0, 0), "First line of One.");

    // The package is written on a worker and read back by Python's zipfile.
    Click(dialog.Button("导出 Anki 包…"));
    ASSERT_TRUE(PumpUntil([&] { return !Cards().IsBusy(); }));
    const std::string package = m_exports + "/deck.apkg";
    EXPECT_EQ(dialog.Status()->GetLabel().utf8_string(), "已导出 1 张卡片到“" + package + "”。");
    const std::string entries = Output("python3 -c \"import sys, zipfile; print(' '.join(sorted("
                                       "zipfile.ZipFile(sys.argv[1]).namelist())))\" '" +
                                       package + "'");
    EXPECT_NE(entries.find("collection.anki2"), std::string::npos) << entries;
    EXPECT_NE(entries.find("media"), std::string::npos) << entries;
    EXPECT_NE(entries.find("0"), std::string::npos) << entries;

    // The text form, with the clip beside it.
    Click(dialog.Button("导出文本…"));
    ASSERT_TRUE(PumpUntil([&] { return !Cards().IsBusy(); }));
    EXPECT_TRUE(fs::exists(m_exports + "/text/cards.txt"));
    EXPECT_TRUE(fs::exists(m_exports + "/text/media/" + Deck().Cards()[0].audio));
    EXPECT_EQ(dialog.Status()->GetLabel().utf8_string(),
              "已导出 1 张卡片到“" + m_exports + "/text/cards.txt”。");

    // The clip format is the deck's, and new clips follow it.
    dialog.FormatChoice()->SetSelection(1);
    wxCommandEvent choose(wxEVT_CHOICE, dialog.FormatChoice()->GetId());
    choose.SetInt(1);
    dialog.FormatChoice()->ProcessWindowEvent(choose);
    EXPECT_EQ(Deck().Format(), CCardDeck::ClipFormat::Mp3);
    Add("4.5");
    EXPECT_EQ(fs::path(Deck().Cards()[0].audio).extension(), ".mp3");
    EXPECT_NEAR(ClipSeconds(Deck().ClipPath(Deck().Cards()[0])),
                Deck().Cards()[0].range.end - Deck().Cards()[0].range.start, 0.03);
}

TEST_F(CardsTest, SendingToAnkiSetsUpStoresTheClipsAndAddsTheNotesOrSaysNothingAnswers)
{
    Open("One");
    Add("0.5");
    Add("2.5");
    CCardsDialog& dialog = ShowDialog();

    // Nothing listening.
    m_ankiPort = std::stoi(CLoopbackHttpServer::ClosedUrl().substr(17));
    Click(dialog.Button("发送到 Anki"));
    ASSERT_TRUE(PumpUntil([&] { return !Cards().IsBusy(); }));
    EXPECT_EQ(StatusText(), "没有连接到 Anki：请打开 Anki 并安装 AnkiConnect 插件。");
    EXPECT_EQ(dialog.Status()->GetLabel().utf8_string(), StatusText());

    // AnkiConnect answering: the deck and the note type first, then each clip, then the notes.
    CLoopbackHttpServer anki;
    std::mutex mutex;
    std::vector<nlohmann::json> requests;
    nlohmann::json addable = {true, true};
    anki.AnswerPosts("/",
                     [&](const CLoopbackHttpServer::Request& request)
                     {
                         const nlohmann::json json = nlohmann::json::parse(request.body);
                         {
                             std::lock_guard<std::mutex> lock(mutex);
                             requests.push_back(json);
                         }
                         const std::string action = json.value("action", "");
                         nlohmann::json result = nullptr;
                         if (action == "modelNames")
                             result = {"Basic", "Cloze"};
                         else if (action == "createDeck")
                             result = 1;
                         else if (action == "storeMediaFile")
                             result = json["params"]["filename"];
                         else if (action == "canAddNotes")
                         {
                             std::lock_guard<std::mutex> lock(mutex);
                             result = addable;
                         }
                         else if (action == "addNotes")
                         {
                             result = nlohmann::json::array();
                             for (std::size_t k = 0; k < json["params"]["notes"].size(); ++k)
                                 result.push_back(11 + k);
                         }
                         else if (action == "createModel")
                             result = nlohmann::json::object();
                         return nlohmann::json{{"result", result}, {"error", nullptr}}.dump();
                     });
    m_ankiPort = anki.Port();
    Click(dialog.Button("发送到 Anki"));
    ASSERT_TRUE(PumpUntil([&] { return !Cards().IsBusy(); }));
    std::vector<std::string> actions;
    for (const auto& request : requests)
    {
        EXPECT_EQ(request.value("version", 0), 6);
        actions.push_back(request.value("action", ""));
    }
    ASSERT_GE(actions.size(), 5u);
    EXPECT_EQ(actions.back(), "addNotes");
    const auto firstStore = std::find(actions.begin(), actions.end(), "storeMediaFile");
    ASSERT_NE(firstStore, actions.end());
    const std::vector<std::string> setup(actions.begin(), firstStore);
    EXPECT_NE(std::find(setup.begin(), setup.end(), "createDeck"), setup.end());
    EXPECT_NE(std::find(setup.begin(), setup.end(), "createModel"), setup.end());
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "storeMediaFile"), 2);
    // Each clip goes with its own name and data; the notes name them.
    std::vector<std::string> stored;
    for (const auto& request : requests)
        if (request["action"] == "storeMediaFile")
        {
            stored.push_back(request["params"]["filename"]);
            EXPECT_FALSE(request["params"]["data"].get<std::string>().empty());
        }
    for (const Card& card : Deck().Cards())
        EXPECT_NE(std::find(stored.begin(), stored.end(), card.audio), stored.end()) << card.audio;
    const nlohmann::json& notes = requests.back()["params"]["notes"];
    ASSERT_EQ(notes.size(), 2u);
    const std::string fields = notes.dump();
    EXPECT_NE(fields.find("Second line."), std::string::npos);
    EXPECT_NE(fields.find("[sound:" + Deck().Cards()[0].audio + "]"), std::string::npos);
    EXPECT_NE(fields.find("a note on it"), std::string::npos);
    EXPECT_NE(StatusText().find("2"), std::string::npos) << StatusText();
    EXPECT_EQ(StatusText().find("没有连接"), std::string::npos) << StatusText();

    // A note Anki has already is neither stored nor sent again: a newer AnkiConnect would
    // refuse the whole batch for it.
    {
        std::lock_guard<std::mutex> lock(mutex);
        requests.clear();
        addable = {false, true};
    }
    Click(dialog.Button("发送到 Anki"));
    ASSERT_TRUE(PumpUntil([&] { return !Cards().IsBusy(); }));
    {
        std::lock_guard<std::mutex> lock(mutex);
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back()["action"], "addNotes");
        ASSERT_EQ(requests.back()["params"]["notes"].size(), 1u);
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [](const nlohmann::json& r)
                                { return r["action"] == "storeMediaFile"; }),
                  1);
        const auto ask =
            std::find_if(requests.begin(), requests.end(),
                         [](const nlohmann::json& r) { return r["action"] == "canAddNotes"; });
        ASSERT_NE(ask, requests.end());
        EXPECT_EQ((*ask)["params"]["notes"].size(), 2u);
    }
    EXPECT_NE(StatusText().find("其中 1 张 Anki 中已经有了"), std::string::npos) << StatusText();

    // An error AnkiConnect answers is told as it is.
    CLoopbackHttpServer failing;
    failing.AnswerPosts("/", [](const CLoopbackHttpServer::Request&)
                        { return R"({"result":null,"error":"collection is not available"})"; });
    m_ankiPort = failing.Port();
    Click(dialog.Button("发送到 Anki"));
    ASSERT_TRUE(PumpUntil([&] { return !Cards().IsBusy(); }));
    EXPECT_NE(StatusText().find("collection is not available"), std::string::npos) << StatusText();
}

TEST_F(CardsTest, ADeckFileThatCannotBeReadIsSetAsideAndToldOnce)
{
    fs::create_directories(m_deckFolder);
    WriteFile(m_deckFolder + "/cards.json", "{ not a deck");
    ShowDialog();
    ASSERT_EQ(ShownMessages().size(), 1u);
    EXPECT_TRUE(Deck().Cards().empty());
    ShowDialog();
    Open("One");
    Add("0.5");
    EXPECT_EQ(ShownMessages().size(), 1u);
    EXPECT_EQ(Deck().Cards().size(), 1u);
    // The unreadable file was kept aside, not written over.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(m_deckFolder))
        kept += entry.path().filename() != "cards.json" && entry.path().filename() != "media";
    EXPECT_EQ(kept, 1);
}
