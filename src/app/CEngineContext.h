#pragma once

#include "CClickToReadEngine.h"
#include "CEngineTimers.h"
#include "IPlayer.h"

#include <functional>
#include <memory>

class CLessonPage;
class COutputWnd;
class CSentenceTable;
class CSettingsModel;
class CWebBridge;

/// What plays the open lesson, built together: the media player of its recording, the
/// engine's timers (their ticks enter through the page bridge's queue) and the
/// click-to-read engine, which follows the settings from then on.
class CEngineContext
{
public:
    /// The engine shows the current sentence's notes in `notes` and gives the page the
    /// focus through `focusPage`.
    CEngineContext(CSentenceTable& sentences, CLessonPage& page, CWebBridge& bridge,
                   COutputWnd& notes, CSettingsModel& settings, std::function<void()> focusPage);
    ~CEngineContext();

    IPlayer& Player() { return *m_player; }
    CClickToReadEngine& Engine() { return *m_engine; }

private:
    void FollowSettings(CSettingsModel& settings, CLessonPage& page);

    std::unique_ptr<IPlayer> m_player;
    std::unique_ptr<CEngineTimers> m_timers;
    std::unique_ptr<CClickToReadEngine> m_engine;
};
