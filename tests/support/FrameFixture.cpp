/*
 * Gives each test a real main frame on a fresh program directory, and writes lesson folders for it
 * to import. SetUp prepares the environment before a test creates the frame; CreateFrame,
 * ShowFrame and StartProgram then carry it further, from built to shown to page loaded. The other
 * helpers reach the frame through m_frame, so they need one of these calls first. TearDown closes
 * a frame that is still open and clears the stored layout again.
 */
#include "FrameFixture.h"
#include "CLessonLibrary.h"
#include "COpenLesson.h"

#include "CFileView.h"
#include "COutputList.h"
#include "COutputWnd.h"
#include "CViewTree.h"
#include "CVocarellView.h"
#include "SampleLesson.h"
#include "WxTest.h"

#include <wx/app.h>
#include <wx/config.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

void FrameFixture::SetUp()
{
    setenv("VOCARELL_APP_DIR", MakeTempDir("vocarell-frame").c_str(), 1);
    ForgetStoredLayout();
}

void FrameFixture::TearDown()
{
    // The weak reference turns null once the frame is destroyed, so a test that has closed its
    // frame itself gets no second close.
    if (m_frame)
        CloseFrame();
    ForgetStoredLayout();
    unsetenv("VOCARELL_APP_DIR");
}

CMainFrame* FrameFixture::CreateFrame()
{
    // Not owned here: wx destroys a closed top-level window itself, and m_frame only watches it.
    m_frame = new CMainFrame();
    // No folder browser in an unattended run: an import is answered with "cancel".
    m_frame->Library().chooseFolder = [this](const std::string&)
    {
        ++m_folderPrompts;
        return std::string();
    };
    return m_frame;
}

void FrameFixture::ShowFrame()
{
    m_frame->Show();
    EXPECT_TRUE(PumpUntil(
        [&]
        { return m_frame->NotesPane()->TranslationEditor()->GetClientSize().GetWidth() > 50; }));
    PumpFor(100);
}

CMainFrame* FrameFixture::OpenFrame()
{
    CreateFrame();
    ShowFrame();
    return m_frame;
}

CMainFrame* FrameFixture::StartProgram()
{
    CMainFrame* frame = OpenFrame();
    EXPECT_TRUE(PumpUntil([&] { return frame->View()->Bridge().IsPageLoaded(); }));
    PumpFor(300);
    ClearMessages();
    return frame;
}

void FrameFixture::CloseFrame()
{
    m_frame->Close();
    // Close() only queues the frame for deletion; idle processing does the deleting, so the
    // condition runs it on each check.
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            wxTheApp->ProcessIdle();
            return !m_frame;
        }));
}

void FrameFixture::ForgetStoredLayout()
{
    wxConfigBase* config = wxConfigBase::Get();
    config->DeleteGroup("MainFrame");
    config->DeleteEntry("ApplicationLook");
    config->Flush();
}

std::string FrameFixture::LessonLyric(const std::string& title)
{
    return "[ti:" + title + "]\r\n[00:00.50]First line of " + title +
           ".\r\n[00:02.50]Second line.\r\n[00:04.50]Third line.\r\n[00:06.50]Last line.\r\n";
}

void FrameFixture::WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string FrameFixture::MakeLessonFolder(const std::string& parent, const std::string& name,
                                           const std::vector<std::string>& titles,
                                           bool withRecordings)
{
    const std::string folder = parent + "/" + name;
    std::filesystem::create_directories(folder);
    for (const std::string& title : titles)
    {
        WriteFile(folder + "/" + title + ".lrc", LessonLyric(title));
        if (withRecordings)
            std::filesystem::copy_file(ReadSampleLesson().mp3Path, folder + "/" + title + ".mp3");
    }
    return folder;
}

std::string FrameFixture::MakeLongLessonFolder(const std::string& parent, const std::string& name,
                                               const std::vector<std::string>& titles)
{
    std::string lyric;
    // Adding 10 keeps the seconds at two digits without padding, and the times still rise evenly:
    // 59 gives 0:69.50 (69.5 s) and 60 gives 1:10.50 (70.5 s).
    for (int second = 0; second < 3000; ++second)
        lyric += "[" + std::to_string(second / 60) + ":" + std::to_string(second % 60 + 10) +
                 ".50]A line of a long lesson that says nothing in particular.\n";
    const std::string longLyric = parent + "/" + name + " long.lrc";
    // Written before any folder is created, so `parent` must exist already.
    WriteFile(longLyric, lyric);
    const std::string folder = MakeLessonFolder(parent, name, {titles.front()}, false);
    // A link's relative target is resolved from the link's own folder, so `parent` should be
    // absolute.
    for (std::size_t k = 1; k < titles.size(); ++k)
        std::filesystem::create_symlink(longLyric, folder + "/" + titles[k] + ".lrc");
    return folder;
}

void FrameFixture::Open(const std::string& title)
{
    CViewTree* tree = m_frame->LibraryPane()->Tree();
    tree->SelectItem(FindItem(tree->GetLastChild(tree->GetRootItem()), title));
    // A failed ASSERT leaves only this method; the calling test runs on.
    ASSERT_EQ(m_frame->GetTitle().utf8_string(), title);
}

std::string FrameFixture::Eval(const std::string& expression)
{
    return m_frame->View()->CallScript(expression, "", "eval");
}

wxTreeItemId FrameFixture::FindItem(const wxTreeItemId& parent, const std::string& text)
{
    CViewTree* tree = m_frame->LibraryPane()->Tree();
    wxTreeItemIdValue cookie;
    // Looks at direct children only; the first match wins, and no match gives an invalid item.
    for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
         item = tree->GetNextChild(parent, cookie))
        if (tree->GetItemText(item).utf8_string() == text)
            return item;
    return {};
}
