#pragma once

#include <string>

class CClickToReadEngine;
class COpenLesson;
struct CUserSettings;

/// Sounds the last lesson's first sentence at program start while the lesson page is
/// still loading, the way opening the lesson would sound it. What that takes is kept in
/// a snapshot when the program closes; at the next start it plays only if opening would
/// pick the same files and every file it came from (recording, script, lesson data,
/// configuration) is still as it was. The lesson then opens as always, and its engine
/// takes the play over where it has got to. The snapshot lives in the cache folder:
/// without it the start only waits a little longer.
class CQuickStart
{
public:
    /// `snapshotPath` "" keeps and plays nothing.
    explicit CQuickStart(std::string snapshotPath);

    /// Has the player start the play the snapshot describes, when it still holds
    /// (CWMPPlayer4::PlayAhead()).
    void PlayAhead() const;

    /// At close, once the lesson data and the configuration are written (`stored` says
    /// whether both writes that were due succeeded): what opening the open lesson will
    /// sound at the next start. Without such a play, or after a failed write, the
    /// snapshot goes; with no lesson opened at all it stays as it was.
    void Keep(const COpenLesson& lesson, const CClickToReadEngine& engine,
              const CUserSettings& settings, const std::string& configPath, bool stored) const;

private:
    std::string m_path;
};
