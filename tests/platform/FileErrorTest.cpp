/*
 * Checks the exact wording of file error messages and the choice of the code page for old files.
 * Both tests work on state that outlives them, the captured messages and the wx configuration, so
 * each clears what it uses before and after.
 */
#include "LegacyCodePage.h"
#include "ReportFileError.h"
#include "WxTest.h"

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/defs.h>

TEST(ReportFileError, NamesTheFileAndTheReasonAndTellsReadFromSave)
{
    ClearMessages();
    ReportFileError("/home/learner/课文/Lesson 1.run", "Permission denied", FileOperation::Read);
    ReportFileError("/home/learner/课文/Lesson 1.run", "No space left on device",
                    FileOperation::Write);

    ASSERT_EQ(ShownMessages().size(), 2u);
    const ShownMessage& read = ShownMessages()[0];
    EXPECT_EQ(read.text, "无法读取文件“/home/learner/课文/Lesson 1.run”：Permission denied");
    EXPECT_EQ(read.caption, "Vocarell");
    // The style is a set of flags, so only the error icon's bit is tested.
    EXPECT_TRUE(read.style & wxICON_ERROR);

    const ShownMessage& write = ShownMessages()[1];
    EXPECT_EQ(write.text, "无法保存文件“/home/learner/课文/Lesson 1.run”：No space left on "
                          "device。原来的文件未被改动。");
    EXPECT_EQ(write.caption, "Vocarell");
    EXPECT_TRUE(write.style & wxICON_ERROR);
    ClearMessages();
}

TEST(LegacyCodePage, ComesFromTheUserStoreWithGb18030AsDefault)
{
    wxConfigBase* config = wxConfigBase::Get();
    config->DeleteEntry("LegacyCodePage");
    EXPECT_EQ(LegacyCodePage(), "GB18030");

    config->Write("LegacyCodePage", "BIG5");
    EXPECT_EQ(LegacyCodePage(), "BIG5");

    // A value of nothing but blanks counts as unset, so the default comes back although the entry
    // exists.
    config->Write("LegacyCodePage", "  ");
    EXPECT_EQ(LegacyCodePage(), "GB18030");
    config->DeleteEntry("LegacyCodePage");
}
