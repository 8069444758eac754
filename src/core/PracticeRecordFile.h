#pragma once

#include "CPracticeRecord.h"
#include "FileWriteResult.h"

#include <string>

/// The practice record file of a lesson: beside its lesson data file, named as it is,
/// with the extension ".practice" (found in another letter case as LessonFilePath finds
/// it).
std::string PracticeRecordPath(const std::string& folder, const std::string& title);

/// What reading a practice record file gave.
struct PracticeRecordRead
{
    enum class State
    {
        Missing,  ///< no file: nothing practised yet
        Unusable, ///< a file the program cannot read or take: it must not be written over
        Read,     ///< `record` holds the file's record
    };
    State state = State::Missing;
    CPracticeRecord record;
    /// Why the file cannot be used, in words fit for a message box.
    std::string problem;
};

PracticeRecordRead ReadPracticeRecordFile(const std::string& path);

/// Replaces the file with the record in one step (see WriteFileAtomically).
FileWriteResult WritePracticeRecordFile(const std::string& path, const CPracticeRecord& record);
