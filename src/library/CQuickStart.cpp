#include "CQuickStart.h"

#include "CClickToReadEngine.h"
#include "COpenLesson.h"
#include "CStartSnapshot.h"
#include "CWMPPlayer4.h"
#include "ReadWholeFile.h"
#include "WriteFileAtomically.h"

#include <wx/log.h>

#include <filesystem>
#include <system_error>
#include <utility>

CQuickStart::CQuickStart(std::string snapshotPath) : m_path(std::move(snapshotPath)) {}

void CQuickStart::PlayAhead() const
{
    if (m_path.empty())
        return;
    std::string text;
    std::string error;
    if (!ReadWholeFile(m_path, text, error))
        return;
    const std::optional<CStartSnapshot> snapshot = CStartSnapshot::FromText(text);
    if (!snapshot || !snapshot->StillHolds())
        return;
    CWMPPlayer4::PlayAhead(snapshot->recording, snapshot->start, snapshot->end, snapshot->volume);
}

void CQuickStart::Keep(const COpenLesson& lesson, const CClickToReadEngine& engine,
                       const CUserSettings& settings, const std::string& configPath,
                       bool stored) const
{
    if (m_path.empty())
        return;
    // A window closed before any lesson opened leaves the snapshot as it is: whether it
    // still holds is for the files to say. After a failed write the files are not what
    // the program held, and no snapshot may vouch for them.
    if (stored && !lesson.IsOpen())
        return;
    std::string text;
    const std::optional<CClickToReadEngine::OpeningPlay> play = engine.FirstSentencePlay();
    if (stored && play && !lesson.RecordingPath().empty() && engine.HasRecording())
    {
        const CStartSnapshot snapshot = CStartSnapshot::Take(
            lesson.FolderPath(), lesson.Title(), play->start, play->limit, settings, configPath);
        // Files put beside the lesson's since it opened are not what it plays.
        if (snapshot.recording == lesson.RecordingPath() &&
            snapshot.script == lesson.ScriptPath() && snapshot.data == lesson.DataPath())
            text = snapshot.ToText();
    }
    std::error_code ignored;
    if (text.empty())
    {
        std::filesystem::remove(m_path, ignored);
        return;
    }
    std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ignored);
    const FileWriteResult written = WriteFileAtomically(m_path, text);
    if (!written.ok)
    {
        wxLogDebug("The start snapshot could not be kept: %s", written.error);
        std::filesystem::remove(m_path, ignored);
    }
}
