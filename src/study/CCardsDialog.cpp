/*
 * Builds the window that lists the cards and hands the learner's clicks on through
 * CardsDialogActions; it changes no card itself. ShowCards fills the list and m_ids together, so
 * that a row's number is also its index in m_ids, and SelectedId and Select convert between rows
 * and card ids by that rule. UpdateButtons works out what is enabled from the selection, m_ids and
 * m_busy, and runs again when these change. ShowCardsDialog keeps a single dialog through a weak
 * reference: closing only hides it, and a new one is made when none is left or the parent differs.
 */
#include "CCardsDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/datetime.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <algorithm>

namespace
{
// Each label is also the button's window name, by which Button() finds it.
const char* const kPlay = "播放";
const char* const kDelete = "删除";
const char* const kExportPackage = "导出 Anki 包…";
const char* const kExportText = "导出文本…";
const char* const kSendToAnki = "发送到 Anki";

/// A field in one line of the list: its lines joined by spaces.
wxString OneLine(const std::string& text)
{
    wxString line = wxString::FromUTF8(text);
    // Dropping "\r" first makes "a\r\nb" come out as "a b", with one space.
    line.Replace("\r", "");
    line.Replace("\n", " ");
    return line;
}
} // namespace

// The actions are called without a check, except `closed`; an empty one would throw
// std::bad_function_call at the click.
CCardsDialog::CCardsDialog(wxWindow* parent, CardsDialogActions actions)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8("卡片"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_actions(std::move(actions))
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL);
    m_list->AppendColumn(wxString::FromUTF8("句子"), wxLIST_FORMAT_LEFT, FromDIP(300));
    m_list->AppendColumn(wxString::FromUTF8("译文"), wxLIST_FORMAT_LEFT, FromDIP(200));
    m_list->AppendColumn(wxString::FromUTF8("来源"), wxLIST_FORMAT_LEFT, FromDIP(150));
    m_list->AppendColumn(wxString::FromUTF8("加入日期"), wxLIST_FORMAT_LEFT, FromDIP(100));
    m_empty = new wxStaticText(
        this, wxID_ANY,
        wxString::FromUTF8("还没有卡片。在课文中点选句子，按 F10 或在菜单中选“加入卡片”。"),
        wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    // The list and the notice share the same stretch of the sizer. ShowCards shows one and hides
    // the other, and a hidden window takes no room, so they swap places.
    sizer->Add(m_list, 1, wxEXPAND | wxALL, FromDIP(6));
    sizer->Add(m_empty, 1, wxEXPAND | wxALL, FromDIP(24));

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (const char* label : {kPlay, kDelete, kExportPackage, kExportText, kSendToAnki})
    {
        auto* button = new wxButton(this, wxID_ANY, wxString::FromUTF8(label));
        button->SetName(wxString::FromUTF8(label));
        buttons->Add(button, 0, wxRIGHT, FromDIP(6));
        m_buttons.push_back(button);
    }
    buttons->AddStretchSpacer();
    buttons->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8("声音格式：")), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    m_format = new wxChoice(this, wxID_ANY);
    // The order matters: index 0 is Opus and 1 is MP3, both in the choice handler and in
    // ShowCards.
    m_format->Append("Opus (.ogg)");
    m_format->Append("MP3 (.mp3)");
    m_format->SetSelection(0);
    buttons->Add(m_format, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(6));
    m_status =
        new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END);
    sizer->Add(m_status, 0, wxEXPAND | wxALL, FromDIP(6));
    SetSizer(sizer);
    SetSize(FromDIP(wxSize(820, 480)));

    // Button() gives null for a label not yet in m_buttons, so the binding has to follow the loop
    // that creates them.
    Button(kPlay)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actions.play(SelectedId()); });
    Button(kDelete)->Bind(wxEVT_BUTTON,
                          [this](wxCommandEvent&) { m_actions.remove(SelectedId()); });
    Button(kExportPackage)
        ->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actions.exportPackage(); });
    Button(kExportText)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actions.exportText(); });
    Button(kSendToAnki)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_actions.sendToAnki(); });
    m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { UpdateButtons(); });
    m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { UpdateButtons(); });
    // A double click plays the card, as the button does.
    m_list->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { m_actions.play(SelectedId()); });
    m_format->Bind(wxEVT_CHOICE,
                   [this](wxCommandEvent&)
                   {
                       m_actions.setFormat(m_format->GetSelection() == 1
                                               ? CCardDeck::ClipFormat::Mp3
                                               : CCardDeck::ClipFormat::Opus);
                   });
    // Hiding in place of destroying keeps the list and its selection for the next time the dialog
    // is shown.
    Bind(wxEVT_CLOSE_WINDOW,
         [this](wxCloseEvent&)
         {
             Hide();
             if (m_actions.closed)
                 m_actions.closed();
         });
}

void CCardsDialog::ShowCards(const std::vector<Card>& cards, CCardDeck::ClipFormat format)
{
    // The id is remembered, not the row, because rows shift: when a new card goes in at the top,
    // the selected card of row 0 is found in row 1.
    const std::string selected = SelectedId();
    // Holds back repainting until Thaw, so the list does not flicker while it is emptied and
    // refilled.
    m_list->Freeze();
    m_list->DeleteAllItems();
    m_ids.clear();
    for (const Card& card : cards)
    {
        // Inserting at the current count appends, so row n shows cards[n] and the push_back below
        // puts its id at m_ids[n].
        const long row = m_list->InsertItem(m_list->GetItemCount(), OneLine(card.sentence));
        m_list->SetItem(row, 1, OneLine(card.translation));
        m_list->SetItem(row, 2, OneLine(card.Source()));
        m_list->SetItem(row, 3, wxDateTime(static_cast<time_t>(card.added)).FormatISODate());
        m_ids.push_back(card.id);
    }
    m_list->Thaw();
    // If the card is gone nothing is selected, and UpdateButtons below turns off playing and
    // deleting.
    if (!selected.empty())
        Select(selected);
    const bool empty = cards.empty();
    m_list->Show(!empty);
    m_empty->Show(empty);
    // SetSelection sends no wxEVT_CHOICE, so showing the deck's format does not call setFormat
    // back.
    m_format->SetSelection(format == CCardDeck::ClipFormat::Mp3 ? 1 : 0);
    // Needed after the Show calls, to give the visible one of the two its room.
    Layout();
    UpdateButtons();
}

void CCardsDialog::SetStatus(const std::string& text)
{
    m_status->SetLabel(wxString::FromUTF8(text));
}

void CCardsDialog::SetBusy(bool busy)
{
    m_busy = busy;
    UpdateButtons();
}

wxButton* CCardsDialog::Button(const std::string& label) const
{
    for (wxButton* button : m_buttons)
        if (button->GetName().utf8_string() == label)
            return button;
    return nullptr;
}

std::string CCardsDialog::SelectedId() const
{
    // GetNextItem gives -1 when no row is selected. The upper bound covers the moment in ShowCards
    // when a row is already inserted but its id is not yet in m_ids.
    const long row = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row >= 0 && static_cast<std::size_t>(row) < m_ids.size() ? m_ids[row] : std::string();
}

void CCardsDialog::Select(const std::string& id)
{
    const auto at = std::find(m_ids.begin(), m_ids.end(), id);
    // An unknown id leaves the present selection alone.
    if (at == m_ids.end())
        return;
    const long row = static_cast<long>(at - m_ids.begin());
    // The first set of flags is the new state, the second the mask of flags to change. Focus moves
    // too, so the arrow keys go on from this row.
    m_list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    m_list->EnsureVisible(row);
    UpdateButtons();
}

void CCardsDialog::UpdateButtons()
{
    const bool selected = !SelectedId().empty();
    const bool any = !m_ids.empty();
    Button(kPlay)->Enable(selected);
    Button(kDelete)->Enable(selected);
    // Exports and sending need at least one card and no running job; playing and deleting stay
    // possible during a job.
    for (const char* label : {kExportPackage, kExportText, kSendToAnki})
        Button(label)->Enable(any && !m_busy);
    m_format->Enable(!m_busy);
}

namespace
{
// The weak reference empties itself when the window is destroyed, by its parent too, so no stale
// pointer is left.
wxWeakRef<CCardsDialog>& Instance()
{
    static wxWeakRef<CCardsDialog> instance;
    return instance;
}
} // namespace

CCardsDialog& ShowCardsDialog(wxWindow* parent, const CardsDialogActions& actions)
{
    wxWeakRef<CCardsDialog>& instance = Instance();
    // Deleting the dialog of another parent empties the reference, so the next test creates a new
    // one.
    if (instance && instance->GetParent() != parent)
        delete instance.get();
    if (!instance)
        instance = new CCardsDialog(parent, actions);
    instance->Show();
    instance->Raise();
    return *instance;
}

CCardsDialog* CardsDialogInstance()
{
    // Null before the first showing, but not for a dialog that is merely hidden.
    return Instance().get();
}
