#pragma once

#include <string>
#include <vector>

class CLessonPage;
class CSettingsModel;
class wxWindow;

/// The configuration file "Config.dt" in the program directory: the settings, the lesson
/// key of the loaded recording and the library's folders. The page reads and writes its
/// document; this reads the file for it at start and writes what it makes at close. A file
/// the program cannot use is kept aside under another name, and the program starts from
/// the defaults.
class CConfigFile
{
public:
    /// Message boxes open over `parent`.
    CConfigFile(CLessonPage& page, CSettingsModel& settings, wxWindow* parent);

    /// The configuration file's path.
    static std::string Path();

    /// Hands the stored configuration to the page, which reports the settings and the
    /// folders back; a file it cannot use is kept aside, and the page takes the defaults.
    void Load();
    /// Hands the stored configuration to a page loaded anew, which holds it again; nothing
    /// is kept aside, and what the page reports is for the caller to drop.
    void LoadAgain();
    /// The settings the page reported of the stored configuration (the arguments of
    /// InitialiseUserDataFromXML) become the program's.
    void TakeSettings(const std::vector<std::string>& report);

    /// Has the page put the settings, `lessonKey` and `folders` into the configuration
    /// document and writes it. Nothing is written while the page has not loaded the
    /// configuration, nor over a file that could not be used nor kept aside. False when
    /// the file should have been written and was not.
    bool Save(const std::string& lessonKey, const std::vector<std::string>& folders);

private:
    void SetAside(const std::string& path, const std::string& problem);

    CLessonPage& m_page;
    CSettingsModel& m_settings;
    wxWindow* m_parent;
    /// False when an unusable configuration file could not be moved aside: it is then left
    /// alone rather than replaced.
    bool m_writable = true;
};
