/*
 * Locates, reads and replaces a lesson's practice record file, telling an absent file from one
 * that is there but cannot be used.
 */
#include "PracticeRecordFile.h"

#include "LessonFolder.h"
#include "ReadWholeFile.h"
#include "WriteFileAtomically.h"

#include <filesystem>

std::string PracticeRecordPath(const std::string& folder, const std::string& title)
{
    return LessonFilePath(folder, title, ".practice");
}

PracticeRecordRead ReadPracticeRecordFile(const std::string& path)
{
    PracticeRecordRead read;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    // Tested before `error`, which may be set for a missing path too. The link itself is looked
    // at, not its target, so a dangling link is not taken for "nothing practised yet" but fails in
    // the read below.
    if (status.type() == std::filesystem::file_type::not_found)
        return read;
    std::string bytes;
    std::string problem;
    if (error)
        problem = error.message();
    else if (!ReadWholeFile(path, bytes, problem))
        ;
    else if (CPracticeRecord::FromText(bytes, read.record, problem))
    {
        read.state = PracticeRecordRead::State::Read;
        return read;
    }
    read.state = PracticeRecordRead::State::Unusable;
    read.problem = problem;
    return read;
}

FileWriteResult WritePracticeRecordFile(const std::string& path, const CPracticeRecord& record)
{
    return WriteFileAtomically(path, record.ToText());
}
