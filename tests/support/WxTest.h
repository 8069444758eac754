#pragma once

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

/// Starts wx without running its main loop: a settings store of the test's own, the
/// program's environment, and message boxes captured instead of shown.
bool StartWx(int& argc, char** argv);
void StopWx();

/// Runs the GLib and wx event loops until `done` is true or `timeoutMs` has passed;
/// returns whether `done` became true.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 10000);

/// Runs the event loops for `ms` milliseconds.
void PumpFor(int ms);

/// A message box the program would have shown.
struct ShownMessage
{
    std::string text;
    std::string caption;
    long style;
};

/// The message boxes shown since the last ClearMessages(); every test run captures them
/// instead of showing them. `answer` is what the next boxes return (wxOK by default).
std::vector<ShownMessage>& ShownMessages();
void ClearMessages();
void SetMessageAnswer(int answer);

/// A fresh temporary folder, removed when the test program ends.
std::string MakeTempDir(const std::string& prefix);
