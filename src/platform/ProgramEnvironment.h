#pragma once

/// Settings common to the program and its tests, made once wx is up: logging that never
/// opens a modal box, the numeric locale libmpv needs, the program's names and the
/// per-user settings store (created in the user's XDG configuration folder).
void PrepareProgramEnvironment();

class wxAppTraits;

/// The application traits of the program and its tests: any log target wx creates on its
/// own writes to stderr instead of showing a box.
wxAppTraits* CreateProgramTraits();
