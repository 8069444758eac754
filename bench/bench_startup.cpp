// Start-up figures of the real program: from exec to the first sentence of the last
// lesson sounding (the first samples reaching the PCM output), on a fresh program
// directory and again on a stored one, with the share of each start-up step; and the
// memory of the program and its web processes while the lesson plays.
#include "BenchFigures.h"
#include "ProcessTable.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace
{
double MonotonicMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

/// The parent of each process.
std::map<int, int> Parents()
{
    std::map<int, int> parents;
    for (const ProcessEntry& process : RunningProcesses())
        parents[process.pid] = process.parent;
    return parents;
}

/// The proportional set size of a process and all its descendants, in megabytes.
double FamilyPssMb(int root)
{
    const std::map<int, int> parents = Parents();
    double kb = 0;
    for (const auto& [pid, parent] : parents)
    {
        bool inFamily = false;
        for (int p = pid; p > 1 && !inFamily; p = parents.count(p) ? parents.at(p) : 0)
            inFamily = p == root;
        if (!inFamily)
            continue;
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        for (std::string line; std::getline(rollup, line);)
            if (line.rfind("Pss:", 0) == 0)
                kb += std::stod(line.substr(4));
    }
    return kb / 1024;
}

struct StartRun
{
    double soundMs = -1;
    std::map<std::string, double> steps;
    double memoryMb = 0;
};

StartRun RunOnce(const std::string& program, const std::string& appDir, bool measureMemory)
{
    const std::string sound = appDir + "/sound.pcm";
    const std::string trace = appDir + "/start.trace";
    fs::remove(sound);
    fs::remove(trace);
    StartRun run;
    const double start = MonotonicMs();
    const pid_t child = fork();
    if (child == 0)
    {
        setenv("VOCARELL_APP_DIR", appDir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (appDir + "/config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (appDir + "/cache").c_str(), 1);
        setenv("VOCARELL_AUDIO", ("pcm:" + sound).c_str(), 1);
        setenv("VOCARELL_MESSAGE_LOG", (appDir + "/messages.log").c_str(), 1);
        setenv("VOCARELL_START_TRACE", trace.c_str(), 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    for (int i = 0; i < 20000; ++i)
    {
        std::error_code error;
        if (fs::file_size(sound, error) > 0 && !error)
        {
            run.soundMs = MonotonicMs() - start;
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    if (measureMemory)
    {
        // While the sentence plays, the web processes at work.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        run.memoryMb = FamilyPssMb(child);
    }
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);

    std::ifstream steps(trace);
    std::string name;
    double at = 0;
    while (steps >> name >> at)
        run.steps[name] = at - start;
    return run;
}
} // namespace

int main()
{
    const std::string program = VOCARELL_PROGRAM;
    const std::string sample = fs::path(program).parent_path() / "示例";
    const int runs = 5;
    std::vector<double> fresh, stored, memory;
    std::map<std::string, std::vector<double>> steps;
    for (int i = 0; i < runs; ++i)
    {
        char pattern[] = "/tmp/vocarell-start-XXXXXX";
        const std::string appDir = mkdtemp(pattern);
        fs::copy(sample, appDir + "/示例", fs::copy_options::recursive);
        // A fresh program directory: the first start on the sample lesson.
        fresh.push_back(RunOnce(program, appDir, false).soundMs);
        // The configuration is stored now: the start a learner has every day.
        const StartRun again = RunOnce(program, appDir, true);
        stored.push_back(again.soundMs);
        memory.push_back(again.memoryMb);
        for (const auto& [name, at] : again.steps)
            steps[name].push_back(at);
        steps["sound"].push_back(again.soundMs);
        fs::remove_all(appDir);
    }
    std::printf("startup_ms: %.0f ms (stored configuration)\n", Median(stored));
    std::printf("startup_fresh_ms: %.0f ms (fresh program directory)\n", Median(fresh));
    // The steps in the order they are reached: on a stored configuration the first
    // sentence sounds before the page has loaded.
    std::vector<std::pair<double, std::string>> reached;
    for (const auto& [name, times] : steps)
        reached.emplace_back(Median(times), name);
    std::sort(reached.begin(), reached.end());
    for (const auto& [at, name] : reached)
        std::printf("startup_step_%s_ms: %.0f ms after exec\n", name.c_str(), at);
    std::printf("memory_mb: %.0f MB (proportional set size, program and web processes)\n",
                Median(memory));
    return 0;
}
