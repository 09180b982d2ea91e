// A panel that edits a copy of the shortcut profiles: choose a profile (or
// add a copy of it, or remove it), choose a command in the command tree
// (menu names, then the items of each menu), see its shortcuts,
// press a key in the capture field, and assign or remove shortcuts. The
// profiles given to the constructor are copied; GetProfiles returns the
// edited copy, which the caller stores when the user confirms.
//
// Threads: GUI thread only. The panel's controls belong to the panel.
#pragma once

#include <vector>

#include <wx/panel.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "project/keys/key_bind.h"

class wxButton;
class wxChoice;
class wxListBox;
class wxStaticText;

namespace qvn {

class DynamicCmdClass;

// The data of a leaf of the command tree: the command's id.
class KeyTreeItemDataClass : public wxTreeItemData {
public:
    explicit KeyTreeItemDataClass(int id) : Id(id) {}
    int GetId() const { return Id; }

private:
    int Id;
};

// A text field that shows the shortcut of the last key pressed in it
// instead of inserting text.
class KeyCaptureCtrlClass : public wxTextCtrl {
public:
    KeyCaptureCtrlClass(wxWindow* parent, wxWindowID id);

    // The captured shortcut; key code 0 when none.
    const KeyBindClass& GetShortcut() const { return Shortcut; }
    void SetShortcut(const KeyBindClass& shortcut);

    void OnKeyDown(wxKeyEvent& event);

private:
    KeyBindClass Shortcut;
};

class KeyConfigPanelClass : public wxPanel {
public:
    KeyConfigPanelClass(wxWindow* parent, const KeyProfileArrayClass& profiles, wxWindowID id = wxID_ANY);

    // The edited copy; the selected profile is the one shown.
    const KeyProfileArrayClass& GetProfiles() const { return Profiles; }

    // Fills the command tree: the root "Keyboard Shortcuts", one child per
    // menu name (the identifier before its first "-") in character-code
    // order, and under each the item names (after the "-") in list order,
    // each leaf holding its command's id. An identifier with an empty part,
    // or without "-", is not shown. The constructor fills the tree from the
    // command names of the shown profile.
    void AddDynamicCmds(const std::vector<DynamicCmdClass>& commands);

    void SelectProfile(int index);
    // Selects the leaf of that command; false when the tree has none.
    bool SelectCommandById(int id);
    // Adds a copy of the shown profile under the name and shows it.
    void AddProfileCopy(const wxString& name);
    // Removes the shown profile unless it is the last one.
    bool RemoveSelectedProfile();
    // Gives the captured shortcut to the shown command, taking it away from
    // any other command of the profile first. False without a command or key.
    bool AssignCapturedShortcut();
    // Removes the command's shortcut at that index of the shortcut list.
    bool RemoveShortcut(int index);
    // The command of the shown profile that holds the shortcut; empty when none.
    wxString CommandBoundTo(const KeyBindClass& shortcut) const;

    KeyCaptureCtrlClass* GetCaptureCtrl() const { return Capture; }
    wxTreeCtrl* GetCommandTree() const { return CommandTree; }
    wxListBox* GetShortcutList() const { return ShortcutList; }

    void OnProfileChoice(wxCommandEvent& event);
    void OnCommandSelected(wxTreeEvent& event);
    void OnCaptured(wxCommandEvent& event);
    void OnAssign(wxCommandEvent& event);
    void OnRemove(wxCommandEvent& event);

private:
    void CreateControls();
    void FillProfiles();
    void FillCommands();
    // Identifier and id of each command, in order.
    void FillCommandTree(const std::vector<std::pair<wxString, int>>& commands);
    void FillShortcuts();
    KeyCmdClass* SelectedCmd() const;

    KeyProfileArrayClass Profiles;
    wxChoice* ProfileChoice;
    wxTreeCtrl* CommandTree;
    wxListBox* ShortcutList;
    wxStaticText* Description;
    KeyCaptureCtrlClass* Capture;
    wxStaticText* CurrentOwner;
    wxButton* AssignButton;
    wxButton* RemoveButton;
};

}  // namespace qvn
