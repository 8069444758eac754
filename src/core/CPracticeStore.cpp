/*
 * Ties one practice record in memory to its path: Open() reads it, Change() marks it changed and
 * Store() writes it back. Two flags steer Store(): an unchanged record succeeds without touching
 * the disk, and a file that must be kept fails before the write.
 */
#include "CPracticeStore.h"

#include "PracticeRecordFile.h"
#include "SetAsideFile.h"

std::string CPracticeStore::Open(const std::string& path)
{
    // Also clears m_keepFile, which the successful path below does not set.
    Close();
    m_path = path;
    PracticeRecordRead read = ReadPracticeRecordFile(path);
    if (read.state != PracticeRecordRead::State::Unusable)
    {
        m_record = std::move(read.record);
        return "";
    }
    const SetAsideResult moved = SetAsideFile(path);
    m_keepFile = !moved.ok;
    return moved.ok
               ? "练习记录文件“" + path + "”无法使用（" + read.problem + "），已改名为“" +
                     moved.newPath + "”保留。本课的练习记录从空白开始。"
               : "练习记录文件“" + path + "”无法使用（" + read.problem + "），也无法改名保留（" +
                     moved.error + "）。本课的练习记录不会写入该文件。";
}

void CPracticeStore::Close()
{
    m_path.clear();
    m_record = CPracticeRecord();
    m_changed = false;
    m_keepFile = false;
}

FileWriteResult CPracticeStore::Store()
{
    if (m_path.empty() || !m_changed)
        return FileWriteResult::Success();
    if (m_keepFile)
        return FileWriteResult::Failure("该文件无法使用，为保留它而不写入");
    const FileWriteResult written = WritePracticeRecordFile(m_path, m_record);
    if (written.ok)
        m_changed = false;
    return written;
}
