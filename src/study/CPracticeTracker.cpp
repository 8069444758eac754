/*
 * Turns the engine's events and the learner's dictations and takes into entries of the open
 * lesson's practice record. Entries are made in m_store, which a one-shot timer writes to disk;
 * changed sentences gather in m_changedMarks and reach the page in one posted call. Practice time
 * is a running stretch that CountPracticeTime() adds up and starts afresh, so it runs before the
 * playing state or the open record changes. StoreAtClose() belongs before destruction, as the
 * destructor makes no store call.
 */
#include "CPracticeTracker.h"

#include "CClickToReadEngine.h"
#include "CCommandTable.h"
#include "CLessonLibrary.h"
#include "CLessonPage.h"
#include "CMessageBox.h"
#include "COpenLesson.h"
#include "CPracticeChartDialog.h"
#include "CTakeStore.h"
#include "CommandIds.h"
#include "LegacyCodePage.h"
#include "LessonFolder.h"
#include "PracticeCharts.h"
#include "PracticeRecordFile.h"

#include <cmath>

CPracticeTracker::CPracticeTracker(const PracticeTrackerParts& parts) : m_parts(parts)
{
    // Both ids are kept because the destructor needs them to detach from the engine.
    m_eventListener =
        m_parts.engine.Events().Add([this](const EngineEvent& event) { OnEvent(event); });
    m_statusListener =
        m_parts.engine.FollowStatus([this](const PlaybackStatus& status)
                                    { OnPlaying(status.state == PlaybackStatus::State::Playing); });
    m_parts.lesson.WhenOpened([this] { OpenLessonRecord(); });
    m_parts.lesson.WhenClosed([this] { CloseLessonRecord(); });
    m_parts.commands.Add(ID_PRACTICE_RECORD, [this] { ShowProgress(); });
    m_storeTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Store(); });
}

CPracticeTracker::~CPracticeTracker()
{
    // The timer and the engine's listeners call into this object, so they are stopped before its
    // members go.
    m_storeTimer.Stop();
    m_parts.engine.Events().Remove(m_eventListener);
    m_parts.engine.StopFollowingStatus(m_statusListener);
    delete PracticeChartDialogInstance();
}

std::int64_t CPracticeTracker::Now()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void CPracticeTracker::OnEvent(const EngineEvent& event)
{
    if (event.kind != EngineEvent::Kind::PassEnded || !m_store.IsOpen())
        return;
    m_store.Change().RecordHeard(event.startText, Now());
    Changed(event.startText);
}

void CPracticeTracker::RecordDictation(const std::string& startText, double score)
{
    if (!m_store.IsOpen())
        return;
    m_store.Change().RecordDictation(startText, score, Now());
    Changed(startText);
}

void CPracticeTracker::RecordTake(const std::string& startText)
{
    if (!m_store.IsOpen())
        return;
    m_store.Change().RecordTake(startText, Now());
    Changed(startText);
}

void CPracticeTracker::ListKeptTakes(const std::string& startTextToo)
{
    if (!m_store.IsOpen())
        return;
    // A take kept may have pushed older ones out, of this sentence or, under the size
    // limit, of any; a lesson opening finds what went while it was closed.
    std::vector<std::string> sentences;
    // The sentences are copied out first, because SetTakeFiles() below changes the record this
    // loop walks through.
    for (const auto& [startText, practice] : m_store.Record().Sentences())
    {
        if (practice.takes > 0 || !practice.takeFiles.empty())
            sentences.push_back(startText);
    }
    if (!startTextToo.empty())
        sentences.push_back(startTextToo);
    bool changed = false;
    for (const std::string& startText : sentences)
    {
        std::vector<std::string> names;
        // Only the file name is listed: "a/b.wav" gives "b.wav". Without a slash, npos + 1 wraps
        // to 0 and the whole path is kept.
        for (const std::string& path :
             CTakeStore::TakesOf(m_parts.lesson.RecordingPath(), startText))
            names.push_back(path.substr(path.find_last_of('/') + 1));
        const SentencePractice* practice = m_store.Record().Find(startText);
        // A sentence with neither an entry nor files is passed over, so no empty entry is made for
        // it. SetTakeFiles() stands left of the || so that it still runs once `changed` is true.
        if (practice ? practice->takeFiles != names : !names.empty())
            changed = m_store.Change().SetTakeFiles(startText, std::move(names)) || changed;
    }
    if (changed && !m_storeTimer.IsRunning())
        m_storeTimer.StartOnce(kStoreDelayMs);
}

void CPracticeTracker::ClearTakes()
{
    if (!m_store.IsOpen())
        return;
    // Markers show the times heard and the best score, not takes, so this starts the store timer
    // without going through Changed().
    m_store.Change().ClearTakes();
    if (!m_storeTimer.IsRunning())
        m_storeTimer.StartOnce(kStoreDelayMs);
}

void CPracticeTracker::OnPlaying(bool playing)
{
    // A status that repeats the current state must not cut the stretch under way.
    if (playing == m_playing)
        return;
    // Comes before m_playing changes, since the count depends on the old state: on a stop it adds
    // the stretch just played, on a start it merely sets the starting point.
    CountPracticeTime();
    m_playing = playing;
    // The time of a play that stopped reaches the disk as a pass does; while the engine
    // plays, it goes with the passes that end.
    if (!playing && m_store.HasChanges() && !m_storeTimer.IsRunning())
        m_storeTimer.StartOnce(kStoreDelayMs);
}

void CPracticeTracker::CountPracticeTime()
{
    // The length comes from the steady clock, so setting the system time does not distort it; the
    // day comes from the system clock. A stretch from 23:59:50 to 00:00:05 counted at its end adds
    // 15 seconds to the new day.
    const auto now = std::chrono::steady_clock::now();
    if (m_playing && m_store.IsOpen())
    {
        const double seconds = std::chrono::duration<double>(now - m_playingSince).count();
        if (seconds > 0)
            m_store.Change().AddPracticeSeconds(LocalDay(Now()), seconds);
    }
    // Moved on even when nothing was added, so idle time is not counted later.
    m_playingSince = now;
}

void CPracticeTracker::Changed(const std::string& startText)
{
    // Counted from the first change, so steady practice cannot put the store off.
    if (!m_storeTimer.IsRunning())
        m_storeTimer.StartOnce(kStoreDelayMs);
    // Further changes before the posted call runs just join the set, which holds each sentence
    // once.
    m_changedMarks.insert(startText);
    if (m_marksPosted)
        return;
    m_marksPosted = true;
    m_parts.post([this] { ShowMarks(false); });
}

void CPracticeTracker::ShowMarks(bool all)
{
    // Reset first, so a change after this call posts a new one.
    m_marksPosted = false;
    std::string marks;
    const auto add = [&marks](const std::string& startText, const SentencePractice& practice)
    {
        const double best = practice.BestScore();
        // Marks are joined by "?", their fields by "^". The best score goes as a whole percentage,
        // 0.876 as 88, and a negative one as -1: a sentence heard 3 times with that score ends in
        // "^3^88".
        marks += (marks.empty() ? "" : "?") + startText + "^" + std::to_string(practice.heard) +
                 "^" + std::to_string(best < 0 ? -1 : int(std::lround(best * 100)));
    };
    if (all)
        for (const auto& [startText, practice] : m_store.Record().Sentences())
            add(startText, practice);
    else
        for (const std::string& startText : m_changedMarks)
            if (const SentencePractice* practice = m_store.Record().Find(startText))
                add(startText, *practice);
    m_changedMarks.clear();
    if (!marks.empty())
        m_parts.page.ShowPracticeMarks(marks);
}

void CPracticeTracker::OpenLessonRecord()
{
    // Counted before the new record opens, so that time played earlier is not credited to it.
    CountPracticeTime();
    const std::string message =
        m_store.Open(PracticeRecordPath(m_parts.lesson.FolderPath(), m_parts.lesson.Title()));
    m_failureReported = false;
    // Sentences noted for the lesson before have no place in this one; a posted call still waiting
    // finds them gone.
    m_changedMarks.clear();
    ShowMarks(true);
    ListKeptTakes({});
    if (!message.empty())
        CMessageBox::Show(wxString::FromUTF8(message), "提示", wxOK | wxICON_WARNING,
                          m_parts.parent);
}

void CPracticeTracker::CloseLessonRecord()
{
    // Comes before Close(), because practice time is added to an open record only.
    Store();
    m_store.Close();
}

bool CPracticeTracker::Store(bool reportAgain)
{
    // This store covers whatever the timer was waiting to write.
    m_storeTimer.Stop();
    CountPracticeTime();
    const FileWriteResult written = m_store.Store();
    if (written.ok)
    {
        m_failureReported = false;
        return true;
    }
    // The flag keeps the repeated attempts from opening a box each time; a successful store or a
    // newly opened lesson clears it.
    if (!m_failureReported || reportAgain)
    {
        const std::string text = "无法保存练习记录文件“" + m_store.Path() + "”：" + written.error +
                                 "。" +
                                 (reportAgain ? "程序关闭后，这次的练习记录将无法保留。"
                                              : "练习记录仍在程序中，稍后会再次保存。");
        CMessageBox::Show(wxString::FromUTF8(text), CMessageBox::AppTitle(),
                          wxOK | wxICON_ERROR | wxCENTRE, m_parts.parent);
    }
    m_failureReported = true;
    // Tried again a moment later, as long as the program runs.
    if (!reportAgain && !m_store.KeepsFile())
        m_storeTimer.StartOnce(kStoreDelayMs * 10);
    return false;
}

bool CPracticeTracker::StoreAtClose()
{
    // Ends the stretch under way, so later counts add nothing. Any timer this starts is stopped
    // again at once by Store().
    OnPlaying(false);
    return Store(true);
}

std::string CPracticeTracker::ChartData()
{
    // Brings the open record up to the moment, so the charts include a play still going on.
    CountPracticeTime();
    std::vector<LessonPractice> lessons;
    const std::string openPath = m_store.IsOpen() ? m_store.Path() : std::string();
    bool openListed = false;
    for (const std::string& folder : m_parts.library.FolderPaths())
    {
        for (const std::string& title : ListLessonFolder(folder).titles)
        {
            const std::string path = PracticeRecordPath(folder, title);
            LessonPractice lesson;
            lesson.name = DisplayFileName(title, LegacyCodePage());
            // The open lesson is taken from memory, as its file can lag behind by the store delay.
            if (path == openPath)
            {
                lesson.record = m_store.Record();
                openListed = true;
            }
            else
            {
                PracticeRecordRead read = ReadPracticeRecordFile(path);
                // A lesson whose record file was not read is left out of the charts rather than
                // shown as empty.
                if (read.state != PracticeRecordRead::State::Read)
                    continue;
                lesson.record = std::move(read.record);
            }
            lessons.push_back(std::move(lesson));
        }
    }
    // The open lesson counts even when its folder has left the library.
    if (!openPath.empty() && !openListed)
        lessons.push_back(
            {DisplayFileName(m_parts.lesson.Title(), LegacyCodePage()), m_store.Record()});
    return PracticeChartData(lessons, Now());
}

void CPracticeTracker::ShowProgress()
{
    ShowPracticeChartDialog(m_parts.parent, ChartData());
}
