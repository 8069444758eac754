#pragma once

#include "CPracticeRecord.h"
#include "FileWriteResult.h"

#include <string>

/// The practice record of the open lesson and its file, kept by the program's rules for
/// what the learner made: a file that cannot be used is moved aside and never written
/// over, and a store replaces the file in one step or leaves it as it was.
class CPracticeStore
{
public:
    /// Reads the record at `path` (none there: an empty record). A file that cannot be used
    /// is renamed to keep it (see SetAsideFile) and the record starts empty; when it cannot
    /// be renamed either, nothing is ever written to the path. Returns what to tell the
    /// learner then, "" when all is well.
    std::string Open(const std::string& path);
    /// Forgets the record: nothing is open.
    void Close();

    const std::string& Path() const { return m_path; }
    bool IsOpen() const { return !m_path.empty(); }
    const CPracticeRecord& Record() const { return m_record; }
    /// The record, to change; the change is stored by the next Store().
    CPracticeRecord& Change()
    {
        m_changed = true;
        return m_record;
    }
    bool HasChanges() const { return m_changed; }
    /// Whether the file at the path is one that must never be written over.
    bool KeepsFile() const { return m_keepFile; }

    /// Writes the record when it changed since it was read or last stored. Fails, with the
    /// record kept in memory for the next store, when the file cannot be written or must
    /// be kept.
    FileWriteResult Store();

private:
    std::string m_path;
    CPracticeRecord m_record;
    bool m_changed = false;
    bool m_keepFile = false;
};
