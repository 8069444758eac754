// Finding a text across the lessons of a folder through the real frame, dialog, page and
// files: the lesson found opens with the text coloured, the ends of the folder are told,
// and closing the dialog ends the colouring and brings automatic playback back until it is
// shown again.
#include "CFileView.h"
#include "CFind.h"
#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "COpenLesson.h"
#include "CSettingsModel.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "FrameFixture.h"
#include "IPlayer.h"
#include "WxTest.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
/// A lyric text with one timed line per sentence, two seconds apart.
std::string Lyric(const std::string& title, const std::vector<std::string>& sentences)
{
    std::string text = "[ti:" + title + "]\n";
    int second = 0;
    for (const std::string& sentence : sentences)
    {
        char tag[32];
        std::snprintf(tag, sizeof tag, "[00:%02d.50]", second);
        text += tag + sentence + "\n";
        second += 2;
    }
    return text;
}

class FindTest : public FrameFixture
{
protected:
    /// Starts the program with a folder "Course" whose lessons have the sentences given.
    void StartWith(const std::vector<std::pair<std::string, std::vector<std::string>>>& lessons)
    {
        std::vector<std::string> titles;
        for (const auto& lesson : lessons)
            titles.push_back(lesson.first);
        m_course = MakeLessonFolder(MakeTempDir("vocarell-find"), "Course", titles, true);
        for (const auto& [title, sentences] : lessons)
            WriteFile(m_course + "/" + title + ".lrc", Lyric(title, sentences));
        StartProgram();
        m_frame->Library().AddLessonFolder(m_course, "", "");
    }

    std::string Title() { return m_frame->GetTitle().utf8_string(); }

    CFind& ShowFind()
    {
        EXPECT_TRUE(m_frame->Commands().Execute(ID_FIND));
        PumpUntil([&] { return FindDialogInstance() && FindDialogInstance()->IsShown(); });
        return *FindDialogInstance();
    }

    wxTextCtrl& Edit() { return *static_cast<wxTextCtrl*>(FindDialogInstance()->FindWindow(CFind::ID_EDIT)); }

    /// Clicks a button of the dialog as the learner does and waits for the search to end.
    void Click(int id)
    {
        auto* button = static_cast<wxButton*>(FindDialogInstance()->FindWindow(id));
        gtk_button_clicked(GTK_BUTTON(button->GetHandle()));
        PumpUntil([&] { return !FindDialogInstance()->Searching(); });
        PumpFor(50);
    }

    void Find(const std::string& text, int button)
    {
        Edit().ChangeValue(wxString::FromUTF8(text));
        Click(button);
    }

    /// The coloured find matches of the page, then "/" and the selected text.
    std::string Coloured()
    {
        return Eval("Array.prototype.map.call(document.querySelectorAll('font[color=\"blue\"]'),"
                    " function (f) { return f.textContent; }).join('|') + '/' + "
                    "window.getSelection().toString()");
    }

    std::vector<std::string> Messages()
    {
        std::vector<std::string> texts;
        for (const ShownMessage& message : ShownMessages())
            texts.push_back(message.text);
        ClearMessages();
        return texts;
    }

    bool Playing()
    {
        const int state = m_frame->View()->Player().PlayState();
        return state != IPlayer::kStopped && state != IPlayer::kPaused && state != IPlayer::kReady;
    }

    std::string m_course;
};

using Strings = std::vector<std::string>;

TEST_F(FindTest, ForwardsOpensTheNearerLessonThenTheOtherThenSaysItReachedTheLast)
{
    StartWith({{"A", {"A train.", "Nothing."}},
               {"B", {"Nothing here."}},
               {"C", {"The TRAIN is late.", "Take the train!"}},
               {"D", {"Trains are not it."}},
               {"E", {"One more train."}}});
    Open("A");
    ShowFind();
    Find("train", CFind::ID_NEXT);
    EXPECT_EQ(Title(), "C");
    EXPECT_EQ(Coloured(), "TRAIN|train/train");
    Click(CFind::ID_NEXT);
    EXPECT_EQ(Title(), "E");
    EXPECT_EQ(Coloured(), "train/train");
    EXPECT_TRUE(Messages().empty());

    // Nothing after the last lesson: it is rendered again, still coloured.
    Click(CFind::ID_NEXT);
    EXPECT_EQ(Title(), "E");
    EXPECT_EQ(Messages(), Strings{"已查找到最后一课!"});
    EXPECT_EQ(Coloured(), "train/train");
    // "返回到当前课" goes back to the lesson the dialog was opened over.
    Click(CFind::ID_RETURN);
    EXPECT_EQ(Title(), "A");
}

TEST_F(FindTest, TextOnlyInTheOpenLessonEndsBothWaysWithTheOpenLessonColoured)
{
    StartWith({{"A", {"Nothing."}}, {"B", {"A rare word: zebra."}}, {"C", {"Nothing."}}});
    Open("B");
    ShowFind();
    Find("Zebra", CFind::ID_PREVIOUS);
    EXPECT_EQ(Messages(), Strings{"已查找到第一课!"});
    EXPECT_EQ(Title(), "B");
    EXPECT_EQ(Coloured(), "zebra/zebra");
    Click(CFind::ID_NEXT);
    EXPECT_EQ(Messages(), Strings{"已查找到最后一课!"});
    EXPECT_EQ(Coloured(), "zebra/zebra");
}

TEST_F(FindTest, LessonsAreReadAsThePageShowsThemWhateverTheirTagForm)
{
    StartWith({{"A", {"Start."}}, {"B", {}}, {"C", {}}});
    WriteFile(m_course + "/B.lrc", "[ti:B]\n[00:01]Nothing <00:01.50>here.\n");
    WriteFile(m_course + "/C.lrc",
              "[ti:C]\n[00:01:20][00:03]The <00:01.40> night <00:01.80>train\n");
    Open("A");
    ShowFind();
    Find("night train", CFind::ID_NEXT);
    EXPECT_EQ(Title(), "C");
    EXPECT_EQ(Coloured(), "night train|night train/night train");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FindTest, WholeWordFollowsTheCheckBoxAndTheSetting)
{
    StartWith({{"A", {"Start."}}, {"B", {"Another one."}}, {"C", {"At the end."}}});
    Open("A");
    ShowFind();
    auto* box = static_cast<wxCheckBox*>(FindDialogInstance()->FindWindow(CFind::ID_WHOLE_WORD));
    ASSERT_TRUE(box->GetValue());
    Find("the", CFind::ID_NEXT);
    EXPECT_EQ(Title(), "C");

    Open("A");
    gtk_button_clicked(GTK_BUTTON(box->GetHandle()));
    PumpFor(20);
    EXPECT_FALSE(m_frame->Settings().Values().isAllMate);
    Click(CFind::ID_NEXT);
    EXPECT_EQ(Title(), "B");
    EXPECT_EQ(Coloured(), "the/the");
}

TEST_F(FindTest, AnUnreadableLessonIsSkippedAndToldOnce)
{
    StartWith({{"A", {"Start."}}, {"B", {"Nothing."}}, {"C", {"Nothing."}}, {"D", {"Goal (1+1)*2?"}}});
    Open("A");
    for (const char* title : {"B", "C"})
    {
        fs::remove(m_course + "/" + title + ".lrc");
        fs::create_directory(m_course + "/" + title + ".lrc");
    }
    ShowFind();
    Find("(1+1)*2?", CFind::ID_NEXT);
    EXPECT_EQ(Title(), "D");
    const Strings messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("B.lrc"), std::string::npos) << messages[0];
    EXPECT_EQ(Coloured(), "(1+1)*2?/(1+1)*2?");
}

TEST_F(FindTest, WhileOpenNoLessonPlaysByItselfAndClosingEndsTheColouring)
{
    StartWith({{"A", {"Start."}}, {"B", {"Train one."}}, {"C", {"Train two."}}});
    Open("A");
    EXPECT_TRUE(PumpUntil([&] { return Playing(); }));
    CFind& find = ShowFind();
    Find("train", CFind::ID_NEXT);
    EXPECT_EQ(Title(), "B");
    PumpFor(300);
    EXPECT_FALSE(Playing());

    find.Close();
    PumpFor(50);
    EXPECT_FALSE(find.IsShown());
    EXPECT_EQ(find.SearchText(), "");
    EXPECT_EQ(Coloured(), "/");
    Open("C");
    EXPECT_EQ(Coloured(), "/");
    EXPECT_TRUE(PumpUntil([&] { return Playing(); }));

    // Shown again, it keeps lessons opened by hand from playing by themselves again.
    ShowFind();
    Open("A");
    PumpFor(300);
    EXPECT_FALSE(Playing());
}

TEST_F(FindTest, EnterSearchesBackwards)
{
    StartWith({{"A", {"Goal."}}, {"B", {"Nothing."}}, {"C", {"Goal."}}});
    Open("B");
    CFind& find = ShowFind();
    Edit().ChangeValue("goal");
    // The default button is "查找上一课".
    gtk_widget_activate(Edit().GetHandle());
    PumpUntil([&] { return !find.Searching() && Title() == "A"; });
    EXPECT_EQ(Title(), "A");
}
} // namespace

namespace
{
TEST_F(FindTest, ASearchThroughALargeFolderShowsItsProgressAndStopsOnEscapeOrClose)
{
    std::vector<std::string> titles;
    for (int k = 0; k < 1500; ++k)
        titles.push_back("L" + std::to_string(10000 + k));
    m_course = MakeLongLessonFolder(MakeTempDir("vocarell-find"), "Course", titles);
    StartProgram();
    m_frame->Library().AddLessonFolder(m_course, "", "");
    Open(titles[0]);

    // (Made before a search starts: making it runs the window's events.)
    wxUIActionSimulator keys;
    for (bool byClose : {false, true})
    {
        CFind& find = ShowFind();
        // The keys go to the dialog, as they do once the window manager has brought it up.
        find.Raise();
        ASSERT_TRUE(PumpUntil([&] { return find.IsActive(); }));
        Edit().ChangeValue("nowhere to be found");
        // The search goes on a slice at a time between the window's events.
        auto* next = static_cast<wxButton*>(find.FindWindow(CFind::ID_NEXT));
        gtk_button_clicked(GTK_BUTTON(next->GetHandle()));
        ASSERT_TRUE(find.Searching());
        EXPECT_NE(find.Progress().utf8_string().find("共 1499 课"), std::string::npos)
            << find.Progress().utf8_string();
        if (byClose)
        {
            find.Close();
            EXPECT_FALSE(find.IsShown());
            EXPECT_EQ(find.SearchText(), "");
        }
        else
        {
            // A real Escape: the search stops and the dialog hides, keeping its text for
            // the colouring.
            keys.Char(WXK_ESCAPE);
            EXPECT_TRUE(PumpUntil([&] { return !find.IsShown(); }, 3000));
            EXPECT_EQ(find.SearchText(), "nowhere to be found");
        }
        EXPECT_FALSE(find.Searching());
        PumpFor(100);
        EXPECT_EQ(Title(), titles[0]);
        EXPECT_TRUE(Messages().empty());
    }
}
} // namespace
