#pragma once

#include "CCardDeck.h"
#include "Card.h"

#include <wx/dialog.h>

#include <functional>
#include <string>
#include <vector>

class wxButton;
class wxChoice;
class wxListCtrl;
class wxStaticText;

/// What the cards dialog's buttons ask for.
struct CardsDialogActions
{
    std::function<void(const std::string& id)> play;
    std::function<void(const std::string& id)> remove;
    std::function<void()> exportPackage;
    std::function<void()> exportText;
    std::function<void()> sendToAnki;
    std::function<void(CCardDeck::ClipFormat format)> setFormat;
    /// The dialog was closed (hidden).
    std::function<void()> closed;
};

/// "卡片": the learner's cards, newest first (sentence, translation, source, date added),
/// with buttons to play a card's clip, delete a card, export the deck and send it to Anki,
/// and the format new clips are made in. An empty deck shows a notice in place of the
/// list. Closing it hides it.
class CCardsDialog : public wxDialog
{
public:
    CCardsDialog(wxWindow* parent, CardsDialogActions actions);

    /// Shows `cards` in the list, keeping the selected card selected when it is still there.
    void ShowCards(const std::vector<Card>& cards, CCardDeck::ClipFormat format);
    /// The line under the list: what the last action did.
    void SetStatus(const std::string& text);
    /// While a job runs, the exports and sending wait.
    void SetBusy(bool busy);

    wxListCtrl* List() const { return m_list; }
    /// The notice an empty deck shows in place of the list.
    wxStaticText* EmptyNotice() const { return m_empty; }
    wxStaticText* Status() const { return m_status; }
    wxChoice* FormatChoice() const { return m_format; }
    /// The button of `label` ("播放", "删除", "导出 Anki 包…", "导出文本…", "发送到 Anki").
    wxButton* Button(const std::string& label) const;
    /// The card of the list's selected row; "" with none.
    std::string SelectedId() const;
    /// Selects the row of the card `id`.
    void Select(const std::string& id);

private:
    void UpdateButtons();

    CardsDialogActions m_actions;
    wxListCtrl* m_list = nullptr;
    wxStaticText* m_empty = nullptr;
    wxStaticText* m_status = nullptr;
    wxChoice* m_format = nullptr;
    std::vector<wxButton*> m_buttons;
    std::vector<std::string> m_ids;
    bool m_busy = false;
};

/// Shows the program's one cards dialog, creating it over `parent` the first time; it goes
/// with `parent`.
CCardsDialog& ShowCardsDialog(wxWindow* parent, const CardsDialogActions& actions);
/// The cards dialog, once it has been shown; none after it went with its parent.
CCardsDialog* CardsDialogInstance();
