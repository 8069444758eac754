/*
 * Takes a snapshot of /proc and picks one parent's web page processes out of such a snapshot. A
 * later change shows only in a new call of RunningProcesses.
 */
#include "ProcessTable.h"

#include <filesystem>
#include <fstream>
#include <sstream>

std::vector<ProcessEntry> RunningProcesses()
{
    std::vector<ProcessEntry> processes;
    std::error_code error;
    // With an error code, a /proc that can't be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
    {
        const std::string id = entry.path().filename().string();
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        // A process that has ended since it was listed leaves the line empty, and the parenthesis
        // check skips it.
        std::getline(stat, line);
        const auto open = line.find('(');
        // Searching from the end keeps "7 (a) b) S 1" whole: name "a) b", parent 1.
        const auto close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        ProcessEntry process;
        process.pid = std::stoi(id);
        process.name = line.substr(open + 1, close - open - 1);
        char state = 0;
        std::istringstream(line.substr(close + 1)) >> state >> process.parent;
        processes.push_back(std::move(process));
    }
    return processes;
}

std::vector<int> WebProcessesOf(const std::vector<ProcessEntry>& processes, int parent)
{
    std::vector<int> found;
    // The literal is "WebKitWebProcess" cut to the kernel's 15 characters.
    for (const ProcessEntry& process : processes)
        if (process.parent == parent && process.name == "WebKitWebProces")
            found.push_back(process.pid);
    return found;
}
