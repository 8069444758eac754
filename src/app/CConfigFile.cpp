/*
 * Carries the configuration between its file and the lesson page. Load reads the text and hands it
 * to the page, whose report comes back through TakeSettings into the settings model. At close,
 * Save asks the page for the finished document and writes it. One flag joins the two ends: when an
 * unusable file cannot be moved aside, Save leaves it alone.
 */
#include "CConfigFile.h"

#include "AppDir.h"
#include "CLessonPage.h"
#include "CMessageBox.h"
#include "CSettingsModel.h"
#include "LegacyCodePage.h"
#include "SetAsideFile.h"
#include "StartTrace.h"
#include "StoredDocument.h"
#include "WriteStoredDocument.h"

CConfigFile::CConfigFile(CLessonPage& page, CSettingsModel& settings, wxWindow* parent)
    : m_page(page), m_settings(settings), m_parent(parent)
{
}

std::string CConfigFile::Path()
{
    return GetConfigPath();
}

void CConfigFile::Load()
{
    const std::string path = Path();
    const StoredDocument stored = ReadStoredDocument(path, LegacyCodePage());
    std::string problem = stored.problem;
    // The page has taken the defaults when it cannot use the text.
    if (!m_page.OpenCreateXMLConfig(stored.text))
        problem = "内容已损坏";
    if (!problem.empty())
        SetAside(path, problem);
}

void CConfigFile::LoadAgain()
{
    m_page.OpenCreateXMLConfig(ReadStoredDocument(Path(), LegacyCodePage()).text);
}

void CConfigFile::SetAside(const std::string& path, const std::string& problem)
{
    // The learner's file is kept under another name; the next close writes a fresh one.
    const SetAsideResult moved = SetAsideFile(path);
    // Load sets this through SetAside and nothing here sets it back, so after a failed rename each
    // Save on a loaded page answers false.
    m_writable = moved.ok;
    const std::string text =
        moved.ok ? "配置文件“" + path + "”无法使用（" + problem + "），已改名为“" + moved.newPath +
                       "”保留。本次使用默认设置。"
                 : "配置文件“" + path + "”无法使用（" + problem + "），也无法改名保留（" +
                       moved.error + "）。本次使用默认设置，退出时不会改写该文件。";
    CMessageBox::Show(wxString::FromUTF8(text), "提示", wxOK | wxICON_WARNING, m_parent);
}

void CConfigFile::TakeSettings(const std::vector<std::string>& report)
{
    m_settings.Load(CUserSettings::FromReport(report));
    MarkStartStep("configuration");
}

bool CConfigFile::Save(const std::string& lessonKey, const std::vector<std::string>& folders)
{
    // With no loaded page there is nothing due, so this counts as success. After that m_writable
    // is tested first, and a false value means the page is not even asked for its document.
    if (!m_page.IsLoaded())
        return true;
    return m_writable &&
           WriteStoredDocument(
               Path(), m_page.SetUserDataToXML(m_settings.Values().AsStored(), lessonKey, folders),
               m_parent);
}
