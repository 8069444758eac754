#pragma once

#include <string>
#include <vector>

/// A process as /proc shows it.
struct ProcessEntry
{
    int pid = 0;
    int parent = 0;
    /// The executable's name as the kernel keeps it (at most 15 characters).
    std::string name;
};

/// The processes running now.
std::vector<ProcessEntry> RunningProcesses();

/// The web engine's page processes among `processes` started by process `parent`.
std::vector<int> WebProcessesOf(const std::vector<ProcessEntry>& processes, int parent);
