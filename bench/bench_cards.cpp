// Exporting cards: 1000 sentences of a 60-minute recording, made here with ffmpeg, written
// to an Anki package by the real program with no display, and how far each clip's length
// is from its sentence's range.
#include "BenchFigures.h"
#include "CFFmpegDecoder.h"
#include "CFFmpegEncoder.h"
#include "CardClips.h"
#include "LessonCards.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main()
{
    char name[] = "/tmp/bench-cards-XXXXXX";
    if (!::mkdtemp(name))
        return 1;
    const std::string folder = name;
    const int kSentences = 1000;
    const double kMinutes = 60;
    const double spacing = kMinutes * 60 / kSentences;
    // A voice-like tone that swells and fades, so every clip holds sound.
    const std::string make =
        "ffmpeg -v error -f lavfi -i \"aevalsrc=0.4*sin(2*PI*(150+40*sin(t))*t)*"
        "abs(sin(PI*t/" +
        std::to_string(spacing) + ")):s=44100:d=" + std::to_string(kMinutes * 60) +
        "\" -ac 1 -b:a 64k '" + folder + "/Hour.mp3'";
    if (std::system(make.c_str()) != 0)
    {
        std::fprintf(stderr, "bench_cards: ffmpeg could not make the recording\n");
        return 1;
    }
    {
        std::ofstream lyric(folder + "/Hour.lrc");
        for (int k = 0; k < kSentences; ++k)
        {
            const double at = k * spacing;
            char line[64];
            std::snprintf(line, sizeof line, "[%02d:%05.2f]Sentence %d\n",
                          static_cast<int>(at / 60), std::fmod(at, 60.0), k + 1);
            lyric << line;
        }
    }

    // The real program, as a learner runs it.
    const std::string package = folder + "/hour.apkg";
    const auto started = std::chrono::steady_clock::now();
    const int status = std::system(("env -u DISPLAY '" VOCARELL_PROGRAM "' --export-cards '" +
                                    folder + "/Hour.lrc' --apkg '" + package + "' >/dev/null 2>&1")
                                       .c_str());
    const double exportMs = Milliseconds(std::chrono::steady_clock::now() - started);
    if (status != 0 || !fs::exists(package))
    {
        std::fprintf(stderr, "bench_cards: the export failed\n");
        return 1;
    }
    std::printf("export_1000_cards_ms: %.0f ms\n", exportMs);

    // The same clips cut here, each decoded again and measured against its range.
    const LessonCards lesson = ReadLessonCards(folder, "Hour");
    fs::create_directory(folder + "/clips");
    std::vector<ClipRequest> requests;
    for (const Card& card : lesson.cards)
        requests.push_back({card.range, folder + "/clips/" + card.id + ".ogg"});
    CFFmpegDecoder decoder;
    CFFmpegEncoder encoder(nullptr, {false, 0});
    const std::atomic<bool> cancel{false};
    const ClipsResult clips = CutClips(decoder, encoder, lesson.recording, requests, cancel);
    double worst = 0;
    for (std::size_t i = 0; i < requests.size(); ++i)
    {
        std::size_t samples = 0;
        std::string error;
        if (!clips.made[i] ||
            !decoder.Decode(
                requests[i].path, kClipSampleRate,
                [&](const float*, std::size_t count) { samples += count; }, {}, cancel, error))
        {
            std::fprintf(stderr, "bench_cards: clip %zu was not made\n", i);
            return 1;
        }
        const double end = std::min(requests[i].range.end, clips.duration);
        const double length = end - std::max(0.0, requests[i].range.start);
        worst = std::max(worst, std::abs(static_cast<double>(samples) / kClipSampleRate - length));
    }
    std::printf("clip_boundary_error_ms: %.2f ms\n", worst * 1000);
    fs::remove_all(folder);
    return 0;
}
