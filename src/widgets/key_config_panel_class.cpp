/*
 * Turns key presses and tree selections into edits of the panel's own profile array. A key pressed
 * in the capture field becomes a stored shortcut plus a text event, on which the panel looks up
 * the command that holds the key now. Tree leaves carry command ids rather than pointers, and
 * SelectedCmd resolves the id in the selected profile at each use, so one tree serves whichever
 * profile is shown. Edits end in FillShortcuts, which rebuilds the list whose positions serve as
 * removal indexes.
 */
#include "widgets/key_config_panel_class.h"

#include <map>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "project/keys/shortcut_profiles.h"

namespace qvn {

// ---------------------------------------------------------------------------
// KeyCaptureCtrlClass
// ---------------------------------------------------------------------------

KeyCaptureCtrlClass::KeyCaptureCtrlClass(wxWindow* parent, wxWindowID id)
    : wxTextCtrl(parent, id, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB) {
    // The Enter and Tab styles set above keep those keys in the field, so that they too can be
    // captured.
    Bind(wxEVT_KEY_DOWN, &KeyCaptureCtrlClass::OnKeyDown, this);
    Bind(wxEVT_CHAR, [](wxKeyEvent&) {});  // nothing is typed into the field
}

void KeyCaptureCtrlClass::SetShortcut(const KeyBindClass& shortcut) {
    // The member is stored before the event goes out, because OnCaptured reads it back through
    // GetShortcut while the event is being processed.
    Shortcut = shortcut;
    ChangeValue(ShortcutToString(shortcut));
    // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, so one is sent by hand. This gives
    // exactly one notification per capture, even when the same key is pressed again and the text
    // does not change.
    wxCommandEvent changed(wxEVT_TEXT, GetId());
    changed.SetEventObject(this);
    ProcessWindowEvent(changed);
}

void KeyCaptureCtrlClass::OnKeyDown(wxKeyEvent& event) {
    // A modifier alone is not a shortcut yet.
    KeyBindClass shortcut;
    // On false the previous shortcut stays: holding Ctrl on the way to Ctrl+S leaves the field as
    // it was until S arrives. The event is not skipped, so the text control does not act on the
    // key itself.
    if (KeyBindFromKeyEvent(event, shortcut)) {
        SetShortcut(shortcut);
    }
}

// ---------------------------------------------------------------------------
// KeyConfigPanelClass
// ---------------------------------------------------------------------------

KeyConfigPanelClass::KeyConfigPanelClass(wxWindow* parent, const KeyProfileArrayClass& profiles, wxWindowID id)
    : wxPanel(parent, id), Profiles(profiles) {
    // Without a selected profile the command tree would start empty, so the first one is chosen.
    // This changes the panel's copy only.
    if (Profiles.GetCount() > 0 && !Profiles.GetSelProfile()) {
        Profiles.SetSelProfile(0);
    }
    // The fill methods use the control pointers, which are unset until CreateControls has run.
    CreateControls();
    FillProfiles();
    FillCommands();
}

void KeyConfigPanelClass::CreateControls() {
    ProfileChoice = new wxChoice(this, wxID_ANY);
    CommandTree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(250, 250),
                                 wxTR_DEFAULT_STYLE | wxTR_SINGLE);
    ShortcutList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(200, 120));
    Description = new wxStaticText(this, wxID_ANY, wxEmptyString);
    Capture = new KeyCaptureCtrlClass(this, wxID_ANY);
    CurrentOwner = new wxStaticText(this, wxID_ANY, wxEmptyString);
    AssignButton = new wxButton(this, wxID_ANY, _("&Assign"));
    RemoveButton = new wxButton(this, wxID_ANY, _("&Remove"));

    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    right->Add(new wxStaticText(this, wxID_ANY, _("Current shortcuts:")), 0, wxBOTTOM, 4);
    right->Add(ShortcutList, 1, wxEXPAND | wxBOTTOM, 4);
    right->Add(RemoveButton, 0, wxBOTTOM, 8);
    right->Add(new wxStaticText(this, wxID_ANY, _("Press the new shortcut:")), 0, wxBOTTOM, 4);
    right->Add(Capture, 0, wxEXPAND | wxBOTTOM, 4);
    right->Add(CurrentOwner, 0, wxEXPAND | wxBOTTOM, 4);
    right->Add(AssignButton, 0);
    wxBoxSizer* lists = new wxBoxSizer(wxHORIZONTAL);
    lists->Add(CommandTree, 1, wxEXPAND | wxRIGHT, 8);
    lists->Add(right, 1, wxEXPAND);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(ProfileChoice, 0, wxEXPAND | wxALL, 6);
    top->Add(lists, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
    top->Add(Description, 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);

    ProfileChoice->Bind(wxEVT_CHOICE, &KeyConfigPanelClass::OnProfileChoice, this);
    CommandTree->Bind(wxEVT_TREE_SEL_CHANGED, &KeyConfigPanelClass::OnCommandSelected, this);
    Capture->Bind(wxEVT_TEXT, &KeyConfigPanelClass::OnCaptured, this);
    AssignButton->Bind(wxEVT_BUTTON, &KeyConfigPanelClass::OnAssign, this);
    RemoveButton->Bind(wxEVT_BUTTON, &KeyConfigPanelClass::OnRemove, this);
}

// Rebuilds the choice in array order, so that a position in it is also the profile's index;
// SelectProfile relies on this.
void KeyConfigPanelClass::FillProfiles() {
    ProfileChoice->Clear();
    for (size_t i = 0; i < Profiles.GetCount(); ++i) {
        ProfileChoice->Append(Profiles.Item(i)->GetName());
    }
    ProfileChoice->SetSelection(Profiles.GetSelProfileIdx());
}

// Runs from the constructor only. Switching, adding or removing a profile leaves the tree as it is
// and refreshes just the shortcut list.
void KeyConfigPanelClass::FillCommands() {
    std::vector<std::pair<wxString, int>> commands;
    if (const KeyProfileClass* profile = Profiles.GetSelProfile()) {
        for (size_t i = 0; i < profile->GetCmdCount(); ++i) {
            commands.emplace_back(profile->GetCmd(i)->GetName(), profile->GetCmd(i)->GetId());
        }
    }
    FillCommandTree(commands);
}

// Replaces the whole tree rather than adding to it. A leaf whose id the shown profile does not
// know shows no shortcuts and cannot be assigned one.
void KeyConfigPanelClass::AddDynamicCmds(const std::vector<DynamicCmdClass>& commands) {
    std::vector<std::pair<wxString, int>> list;
    for (const DynamicCmdClass& command : commands) {
        list.emplace_back(command.GetIdentifier(), command.GetCommandId());
    }
    FillCommandTree(list);
}

void KeyConfigPanelClass::FillCommandTree(const std::vector<std::pair<wxString, int>>& commands) {
    // Menu names in character-code order, item names in list order.
    std::map<wxString, std::vector<wxString>> menus;
    for (const auto& command : commands) {
        // The split is at the first "-": "File-Save-As" gives menu "File" and item "Save-As". For
        // "Save", BeforeFirst returns the whole text and AfterFirst an empty one, so the entry is
        // dropped.
        wxString menu = command.first.BeforeFirst('-');
        wxString item = command.first.AfterFirst('-');
        if (!menu.empty() && !item.empty()) {
            menus[menu].push_back(item);
        }
    }
    CommandTree->DeleteAllItems();
    wxTreeItemId root = CommandTree->AddRoot(_("Keyboard Shortcuts"));
    for (const auto& menu : menus) {
        wxTreeItemId menuItem = CommandTree->AppendItem(root, menu.first);
        for (const wxString& item : menu.second) {
            // Joining the two parts restores the original identifier, which is then searched for
            // to recover the id; the first match supplies it.
            wxString identifier = menu.first + "-" + item;
            for (const auto& command : commands) {
                if (command.first == identifier) {
                    // The tree takes ownership of the data object and deletes it with the item.
                    CommandTree->AppendItem(menuItem, item, -1, -1, new KeyTreeItemDataClass(command.second));
                    break;
                }
            }
        }
    }
    CommandTree->Expand(root);
    // The rebuild discarded the earlier selection, so the list and description must be brought up
    // to date with the new tree.
    FillShortcuts();
}

// Null when there is no profile, no selection, or the selection is the root or a menu name, since
// those items carry no data. The returned command belongs to the selected profile, so it should
// not be kept across a profile change or removal.
KeyCmdClass* KeyConfigPanelClass::SelectedCmd() const {
    const KeyProfileClass* profile = Profiles.GetSelProfile();
    wxTreeItemId selected = CommandTree->GetSelection();
    if (!profile || !selected.IsOk()) {
        return nullptr;
    }
    auto* data = dynamic_cast<KeyTreeItemDataClass*>(CommandTree->GetItemData(selected));
    return data ? profile->GetCmdById(data->GetId()) : nullptr;
}

// Shows the shortcuts in the command's own order, which makes a list position equal to the index
// RemoveShortcut takes. Without a command both the list and the description are cleared.
void KeyConfigPanelClass::FillShortcuts() {
    ShortcutList->Clear();
    KeyCmdClass* cmd = SelectedCmd();
    Description->SetLabel(cmd ? cmd->GetDescription() : wxString());
    if (cmd) {
        for (const KeyBindClass& shortcut : cmd->GetShortcuts()) {
            ShortcutList->Append(ShortcutToString(shortcut));
        }
    }
}

void KeyConfigPanelClass::SelectProfile(int index) {
    // The sign is tested first, because a negative index cast to size_t would become a huge
    // number.
    if (index < 0 || static_cast<size_t>(index) >= Profiles.GetCount()) {
        return;
    }
    Profiles.SetSelProfile(index);
    // Setting the selection from code sends no wxEVT_CHOICE, so this does not call back into
    // OnProfileChoice.
    ProfileChoice->SetSelection(index);
    FillShortcuts();
}

bool KeyConfigPanelClass::SelectCommandById(int id) {
    wxTreeItemId root = CommandTree->GetRootItem();
    if (!root.IsOk()) {
        return false;
    }
    wxTreeItemIdValue menuCookie;
    for (wxTreeItemId menu = CommandTree->GetFirstChild(root, menuCookie); menu.IsOk();
         menu = CommandTree->GetNextChild(root, menuCookie)) {
        // Each level needs its own cookie; sharing one would make the inner walk lose the outer
        // loop's place.
        wxTreeItemIdValue leafCookie;
        for (wxTreeItemId leaf = CommandTree->GetFirstChild(menu, leafCookie); leaf.IsOk();
             leaf = CommandTree->GetNextChild(menu, leafCookie)) {
            auto* data = dynamic_cast<KeyTreeItemDataClass*>(CommandTree->GetItemData(leaf));
            if (data && data->GetId() == id) {
                CommandTree->SelectItem(leaf);
                // Called directly because selecting a leaf that is already selected may send no
                // change event.
                FillShortcuts();
                return true;
            }
        }
    }
    return false;
}

void KeyConfigPanelClass::AddProfileCopy(const wxString& name) {
    const KeyProfileClass* shown = Profiles.GetSelProfile();
    // Copies the shown profile with any edits made so far, or starts from an empty one when none
    // is selected.
    auto copy = shown ? std::make_unique<KeyProfileClass>(*shown) : std::make_unique<KeyProfileClass>();
    copy->SetName(name);
    Profiles.Add(std::move(copy));
    // The new profile was added last: with 2 profiles before, the count is now 3 and its index 2.
    Profiles.SetSelProfile(static_cast<int>(Profiles.GetCount()) - 1);
    FillProfiles();
    FillShortcuts();
}

bool KeyConfigPanelClass::RemoveSelectedProfile() {
    // At least one profile is kept, so the panel has something to show after the removal.
    if (Profiles.GetCount() < 2 || !Profiles.GetSelProfile()) {
        return false;
    }
    Profiles.Remove(static_cast<size_t>(Profiles.GetSelProfileIdx()));
    FillProfiles();
    FillShortcuts();
    return true;
}

wxString KeyConfigPanelClass::CommandBoundTo(const KeyBindClass& shortcut) const {
    const KeyProfileClass* profile = Profiles.GetSelProfile();
    const KeyCmdClass* cmd = profile ? profile->FindCmdBoundTo(shortcut.GetModifiers(), shortcut.GetKeyCode()) : nullptr;
    return cmd ? cmd->GetName() : wxString();
}

bool KeyConfigPanelClass::AssignCapturedShortcut() {
    KeyCmdClass* cmd = SelectedCmd();
    // This refers to the capture field's own member; nothing below changes that field, so the
    // value holds through the loop.
    const KeyBindClass& shortcut = Capture->GetShortcut();
    if (!cmd || shortcut.GetKeyCode() == 0) {
        return false;
    }
    // One key fires one command: take it from whichever command holds it.
    KeyProfileClass* profile = Profiles.GetSelProfile();
    // The sweep includes the selected command, so assigning a key it already has leaves one entry,
    // not two. The profile is not null here, because SelectedCmd found a command in it.
    for (size_t i = 0; i < profile->GetCmdCount(); ++i) {
        KeyCmdClass* other = profile->GetCmd(i);
        const auto& shortcuts = other->GetShortcuts();
        // Counting down keeps the remaining lower indexes valid after a removal. With 3 shortcuts
        // s takes 2, 1, 0; with none the loop ends at once.
        for (size_t s = shortcuts.size(); s-- > 0;) {
            if (shortcuts[s].Matches(shortcut.GetModifiers(), shortcut.GetKeyCode())) {
                other->RemoveShortcut(s);
            }
        }
    }
    // Added only after the sweep, which would otherwise remove it again.
    cmd->AddShortcut(shortcut);
    FillShortcuts();
    CurrentOwner->SetLabel(wxString::Format(_("Assigned to: %s"), cmd->GetName()));
    return true;
}

bool KeyConfigPanelClass::RemoveShortcut(int index) {
    KeyCmdClass* cmd = SelectedCmd();
    // A list box without a selection gives -1, so pressing Remove then does nothing.
    if (!cmd || index < 0 || static_cast<size_t>(index) >= cmd->GetShortcuts().size()) {
        return false;
    }
    cmd->RemoveShortcut(static_cast<size_t>(index));
    FillShortcuts();
    return true;
}

void KeyConfigPanelClass::OnProfileChoice(wxCommandEvent& event) {
    SelectProfile(event.GetSelection());
}

void KeyConfigPanelClass::OnCommandSelected(wxTreeEvent&) {
    FillShortcuts();
}

void KeyConfigPanelClass::OnCaptured(wxCommandEvent&) {
    // The shortcut is read from the field because the event does not carry it. The label is
    // cleared when the key is free.
    wxString owner = CommandBoundTo(Capture->GetShortcut());
    CurrentOwner->SetLabel(owner.empty() ? wxString() : wxString::Format(_("Currently assigned to: %s"), owner));
}

void KeyConfigPanelClass::OnAssign(wxCommandEvent&) {
    AssignCapturedShortcut();
}

void KeyConfigPanelClass::OnRemove(wxCommandEvent&) {
    RemoveShortcut(ShortcutList->GetSelection());
}

}  // namespace qvn
