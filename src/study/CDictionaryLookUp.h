#pragma once

#include "DictionaryFolder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CCommandTable;
class CLessonPage;
class COpenLesson;
class COutputWnd;
class CSettingsModel;
class CWorker;
class IGuiThread;
class ISpeechSynthesiser;
class ITakePlayer;
class IWordStemmer;

/// The parts of the program the dictionary popup acts on.
struct DictionaryLookUpParts
{
    CCommandTable& commands;
    CLessonPage& page;
    /// The new words' list, where "设置生词" adds the form found.
    COutputWnd& notes;
    COpenLesson& lesson;
    CSettingsModel& settings;
    std::shared_ptr<IGuiThread> gui;
    /// Runs work once no call to the lesson page is under way.
    std::function<void(std::function<void()>)> post;
    /// Shows a message in the status bar.
    std::function<void(const std::string&)> status;
    /// Whether text was selected in the page when the lesson view's menu last opened.
    std::function<bool()> selected;
};

/// What the popup looks words up with and speaks them with.
struct DictionaryServices
{
    /// The folders to look for dictionaries in, given the folder set in "设置".
    std::function<std::vector<DictionaryFolder>(const std::string& settingFolder)> folders;
    /// Made on the look-up thread at its first use; may give null (no base forms then).
    std::function<std::unique_ptr<IWordStemmer>()> stemmer;
    /// Used on a worker's thread.
    std::function<std::unique_ptr<ISpeechSynthesiser>()> synthesiser;
    /// Made at the first "读音", so a learner who never uses it never connects to the
    /// sound server.
    std::function<std::unique_ptr<ITakePlayer>()> takePlayer;
};

/// The offline dictionary: a double click on a word of the lesson, or "查词典" (F11) on the
/// selection, looks the word up in the dictionaries on the machine and shows what they say
/// in a popup beside it; when the word itself is not a headword, its forms are tried
/// (running → run). From the popup, "设置生词" keeps the form found as a new word of the
/// lesson and "读音" speaks the word.
///
/// The dictionaries are found and opened on a worker once the first lesson is shown, so
/// that the first look-up is quick; look-ups run on another, a newer one superseding an
/// older one still under way. Nothing waits for them.
class CDictionaryLookUp
{
public:
    CDictionaryLookUp(const DictionaryLookUpParts& parts, DictionaryServices services);
    ~CDictionaryLookUp();

    CDictionaryLookUp(const CDictionaryLookUp&) = delete;
    CDictionaryLookUp& operator=(const CDictionaryLookUp&) = delete;

    /// The page's double click: looks `word` up and shows the answer beside `place` (the
    /// word's place as the page sent it).
    void LookUpWord(const std::string& word, const std::string& place);
    /// "设置生词" in the popup: `form` becomes a new word of the open lesson.
    void AddNewWord(const std::string& form);
    /// "读音" in the popup.
    void Speak(const std::string& word);

    /// Looks in `folders` from now on, in place of the program's search folders.
    void UseFolders(std::vector<DictionaryFolder> folders);
    /// Replaces what speaks the words; before the first "读音".
    void UseSound(std::function<std::unique_ptr<ITakePlayer>()> takePlayer);

    /// Told each answer as the page was given it (JSON), once it is shown.
    std::function<void(const std::string& answer)> onShown;
    /// Whether a look-up, opening or speaking is under way.
    bool IsBusy() const;

private:
    struct Shelf;

    /// The shelf for the folders in force, made anew when they change.
    std::shared_ptr<Shelf> CurrentShelf();
    void OpenAhead();
    void TellDamaged(const std::vector<std::string>& damaged);

    DictionaryLookUpParts m_parts;
    DictionaryServices m_services;
    std::vector<DictionaryFolder> m_chosenFolders;
    bool m_foldersChosen = false;
    std::vector<DictionaryFolder> m_folders;
    std::shared_ptr<Shelf> m_shelf;
    std::unique_ptr<CWorker> m_opener;
    std::unique_ptr<CWorker> m_lookUps;
    std::unique_ptr<CWorker> m_speaker;
    std::unique_ptr<ITakePlayer> m_takePlayer;
};
