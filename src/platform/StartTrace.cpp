/*
 * Appends start-up timings to a file named by the environment, which is looked up once, at the
 * first call.
 */
#include "StartTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

void MarkStartStep(const char* step)
{
    static const char* const path = std::getenv("VOCARELL_START_TRACE");
    static std::set<std::string> marked;
    if (!path || !*path || !marked.insert(step).second)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (FILE* trace = std::fopen(path, "a"))
    {
        // For example, 12 s and 345600000 ns are written as 12345.6.
        std::fprintf(trace, "%s %.1f\n", step, now.tv_sec * 1000.0 + now.tv_nsec / 1e6);
        std::fclose(trace);
    }
}
