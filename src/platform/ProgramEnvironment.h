#pragma once

/// Settings common to the program and its tests, made once wx is up: logging that never
/// opens a modal box, the numeric locale libmpv needs, the program's names and the
/// per-user settings store (created in the user's XDG configuration folder).
void PrepareProgramEnvironment();

/// The program's one name wherever the desktop sees it: the window's class (which the
/// desktop entry's StartupWMClass names), the application's name, and the folders the web
/// engine keeps in the user's cache and data folders.
constexpr const char* kProgramId = "vocarell";

/// Gives the process the program's name; called before the toolkit starts, and again by
/// PrepareProgramEnvironment(). The toolkit takes the window class as its option
/// "--class", which the program passes it.
void PrepareProgramIdentity();

/// Settings of the process environment that the web engine's processes inherit; called
/// first thing, before any thread starts. A list of sentences needs no GPU compositing:
/// without it the web process starts sooner and needs far less memory (no GL driver, no
/// compositing buffers). A value the user set is kept.
void PrepareWebEngineEnvironment();

class wxAppTraits;

/// The application traits of the program and its tests: any log target wx creates on its
/// own writes to stderr instead of showing a box.
wxAppTraits* CreateProgramTraits();
