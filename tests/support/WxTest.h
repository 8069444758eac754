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
/// Captures the message boxes again after a test has shown real ones.
void CaptureMessages();
void ClearMessages();
void SetMessageAnswer(int answer);

class wxDialog;

/// A dialog of the program's own that ran modally: its caption and what it showed.
struct ShownDialog
{
    std::string caption;
    std::string summary;
};

/// The modal dialogs run since the last ClearMessages(). Each is cancelled at once unless
/// a driver is set: `drive` then acts on the real dialog, and what it returns is the
/// dialog's end code.
std::vector<ShownDialog>& ShownDialogs();
void SetDialogDriver(std::function<int(wxDialog&)> drive);

/// A fresh temporary folder, removed when the test program ends.
std::string MakeTempDir(const std::string& prefix);

/// `text` as a JavaScript string literal (single quotes, line breaks escaped), for a
/// script run in the page.
std::string JsString(const std::string& text);
