/*
 * Gets a recording playing in the background and hands the running mpv instance over once. Begin()
 * checks its arguments and starts StartPlay() on another thread; Take() waits for the result and
 * passes it on. The lock guards the flag and the future that the two share.
 */
#include "CPlayAhead.h"

#include "CMpvLibrary.h"
#include "CWMPPlayer4.h"

#include <wx/string.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>
#include <utility>

namespace
{
std::mutex g_lock;
bool g_begun = false;
std::future<std::optional<CPlayAhead::Play>> g_play;

std::optional<CPlayAhead::Play> StartPlay(std::string file, double start,
                                          std::optional<double> end, int volume)
{
    const CMpvLibrary* lib = CMpvLibrary::Get();
    mpv_handle* mpv = lib ? CWMPPlayer4::CreateInstance(*lib) : nullptr;
    if (!mpv)
        return std::nullopt;
    CPlayAhead::Play play{lib, mpv, std::move(file), start, end};
    // As the player's own load of a recording does it, with the start and the halt set
    // before mpv opens the file, and no pause.
    double level = volume;
    lib->set_property(mpv, "volume", MPV_FORMAT_DOUBLE, &level);
    // The first sentence may begin a little before 0, which means the very start.
    const std::string from = wxString::FromCDouble(std::max(start, 0.0), 6).utf8_string();
    // FromCDouble() writes a decimal point in every locale, as mpv expects; a start of -0.2 is
    // sent as "0.000000".
    lib->set_property_string(mpv, "start", from.c_str());
    if (end)
    {
        const std::string to = wxString::FromCDouble(*end, 6).utf8_string();
        lib->set_property_string(mpv, "end", to.c_str());
    }
    int paused = 0;
    lib->set_property(mpv, "pause", MPV_FORMAT_FLAG, &paused);
    const char* load[] = {"loadfile", play.file.c_str(), "replace", nullptr};
    if (lib->command(mpv, load) < 0)
    {
        // No one else has the instance yet, so it must be destroyed here.
        lib->terminate_destroy(mpv);
        return std::nullopt;
    }
    return play;
}
} // namespace

void CPlayAhead::Begin(const std::string& recording, double start, std::optional<double> end,
                       int volume)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_begun)
        return;
    const std::string file = CWMPPlayer4::RecordingFile(recording);
    // Returns before g_begun is set, so a later call with usable values can still start the play.
    if (file.empty() || !std::isfinite(start) || (end && !std::isfinite(*end)))
        return;
    g_begun = true;
    // launch::async makes it run at once; the default policy could put it off until Take().
    g_play = std::async(std::launch::async, StartPlay, file, start, end, volume);
}

std::optional<CPlayAhead::Play> CPlayAhead::Take()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_play.valid())
        return std::nullopt;
    // get() leaves the future invalid, which is why a second call ends at the check above.
    return g_play.get();
}
