// Removing a library folder while the find dialog holds its lessons: the lesson to go back
// to and the search under way. The folder's tree items are freed with it; a dialog that
// kept them hands freed items to the tree, which the sanitizer build turns into a certain
// crash.
#include "CFileView.h"
#include "CFind.h"
#include "CLessonLibrary.h"
#include "CMainFrame.h"
#include "CViewTree.h"
#include "FrameFixture.h"
#include "WxTest.h"

#include <gtk/gtk.h>
#include <wx/textctrl.h>

#include <string>
#include <vector>

namespace
{
class FindFolderRemovalTest : public FrameFixture
{
protected:
    CViewTree& Tree() { return *m_frame->LibraryPane()->Tree(); }

    void Press(CFind& find, int id)
    {
        gtk_button_clicked(GTK_BUTTON(find.FindWindow(id)->GetHandle()));
    }

    /// Removes a folder from the library as the learner does, answering "yes".
    void Remove(const std::string& name)
    {
        const wxTreeItemId folder = FindItem(Tree().GetRootItem(), name);
        Tree().SelectItem(folder);
        SetMessageAnswer(wxYES);
        m_frame->Commands().Execute(ID_REMOVE);
        EXPECT_TRUE(PumpUntil([&] { return !FindItem(Tree().GetRootItem(), name).IsOk(); }));
        SetMessageAnswer(wxOK);
        ClearMessages();
    }
};

TEST_F(FindFolderRemovalTest, FindLetsGoOfTheLessonsOfARemovedFolder)
{
    // Enough long lessons that the search is still going when the folders go.
    std::vector<std::string> titles;
    for (int k = 0; k < 1500; ++k)
        titles.push_back("L" + std::to_string(10000 + k));
    const std::string root = MakeTempDir("vocarell-find-remove");
    const std::string other = MakeLessonFolder(root, "Other", {"One", "Two"}, false);
    const std::string course = MakeLongLessonFolder(root, "Course", titles);
    StartProgram();
    m_frame->Library().AddLessonFolder(course, "", "");
    m_frame->Library().AddLessonFolder(other, "", "");

    // Shown over a lesson of "Other", which "返回到当前课" goes back to.
    Open("Two");
    const wxTreeItemId two = Tree().GetSelection();
    ASSERT_TRUE(m_frame->Commands().Execute(ID_FIND));
    ASSERT_TRUE(
        PumpUntil([&] { return FindDialogInstance() && FindDialogInstance()->IsShown(); }));
    CFind& find = *FindDialogInstance();
    // A search from the first lesson of "Course".
    Tree().SelectItem(FindItem(FindItem(Tree().GetRootItem(), "Course"), titles[0]));
    ASSERT_TRUE(PumpUntil([&] { return m_frame->GetTitle().utf8_string() == titles[0]; }));
    static_cast<wxTextCtrl*>(find.FindWindow(CFind::ID_EDIT))->ChangeValue("nowhere to be found");
    Press(find, CFind::ID_NEXT);
    ASSERT_TRUE(find.Searching());

    // The folder of the lesson to go back to goes: there is nothing to go back to, and the
    // search in the other folder goes on.
    Remove("Other");
    EXPECT_TRUE(find.Searching());
    Press(find, CFind::ID_RETURN);
    PumpFor(100);
    // (Compared by id only: the item itself is gone.)
    EXPECT_NE(Tree().GetSelection(), two);
    EXPECT_NE(Tree().GetFocusedItem(), two);
    EXPECT_EQ(m_frame->GetTitle().utf8_string(), titles[0]);
    EXPECT_TRUE(find.Searching());

    // The searched folder goes: the search stops and uses nothing of it afterwards.
    Remove("Course");
    EXPECT_FALSE(find.Searching());
    PumpFor(300);
    EXPECT_TRUE(ShownMessages().empty());
    EXPECT_EQ(m_frame->GetTitle().utf8_string(), titles[0]);

    // A new search has no folder to look in.
    Press(find, CFind::ID_PREVIOUS);
    EXPECT_TRUE(PumpUntil([&] { return !find.Searching() && !ShownMessages().empty(); }));
    EXPECT_EQ(ShownMessages()[0].text, "已查找到第一课!");
}
} // namespace
