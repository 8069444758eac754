#include "CEngineContext.h"

#include "CLessonPage.h"
#include "COutputWnd.h"
#include "CSettingsModel.h"
#include "CWMPPlayer4.h"
#include "CWebBridge.h"
#include "PassSpeeds.h"

CEngineContext::CEngineContext(CSentenceTable& sentences, CLessonPage& page, CWebBridge& bridge,
                               COutputWnd& notes, CSettingsModel& settings,
                               std::function<void()> focusPage)
{
    auto player = std::make_unique<CWMPPlayer4>();
    // mpv starts while the page loads rather than when the first lesson opens.
    player->Start();
    m_player = std::move(player);

    m_timers = std::make_unique<CEngineTimers>([&bridge](std::function<void()> work)
                                               { bridge.Post(std::move(work)); },
                                               [this](int id) { m_engine->OnTimer(id); });
    m_engine = std::make_unique<CClickToReadEngine>(sentences, *m_player, page, notes, *m_timers);
    m_engine->SetFocusViewCallback(std::move(focusPage));
    FollowSettings(settings, page);
}

CEngineContext::~CEngineContext()
{
    // The engine goes before the timers and the player it drives.
    m_engine.reset();
    m_timers.reset();
}

void CEngineContext::FollowSettings(CSettingsModel& settings, CLessonPage& page)
{
    settings.Follow(
        [this, &page](const CUserSettings& values, SettingSet changed)
        {
            if (changed.Has(Setting::RepeatCound))
                m_engine->SetRepeatCount(values.repeatCound);
            if (changed.Has(Setting::Span))
                m_engine->SetSpan(values.span);
            if (changed.Has(Setting::AutoNext))
                m_engine->SetAutoNext(values.autoNext);
            if (changed.Has(Setting::AutoPlay))
                m_engine->SetAutoPlay(values.autoPlay);
            // A stored list that does not read plays as no list; it stays stored as it is.
            if (changed.Has(Setting::PassSpeeds))
                m_engine->SetPassSpeeds(ReadPassSpeeds(values.passSpeeds).speeds);
            if (changed.Has(Setting::PauseFactor))
                m_engine->SetPauseFactor(values.pauseFactorTenths / 10.0);
            if (changed.Has(Setting::BgColor))
                page.SetBackgroundColor(values.bgColor);
            // The player takes the volume as it is, also beyond the slider's end.
            if (changed.Has(Setting::Volume))
                m_player->SetVolume(values.volume);
            if (changed.Has(Setting::ContentFont))
                page.SetContentFontSize(values.contentFont);
        });
}
