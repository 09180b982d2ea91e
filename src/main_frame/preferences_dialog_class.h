// The preferences dialog: a tree book whose first pages are "Keyboard
// Shortcuts" and "Settings Directory"; every view adds its own pages after
// them. OK validates and transfers every page, hands the edited shortcut
// profiles to the preferences and reports whether the settings directory
// changed and whether the change affects PHP tagging; the caller saves.
//
// Threads: GUI thread only. The dialog lives for one showing; its pages
// belong to its book control.
#pragma once

#include <vector>

#include <wx/filename.h>
#include <wx/propdlg.h>

#include "widgets/key_config_panel_class.h"

namespace qvn {

class GlobalsClass;
class PreferencesClass;

// The "Keyboard Shortcuts" page (window name "wxKeyConfigPanel"): the
// shortcut panel over a copy of the profiles.
class KeyboardShortcutsPanelClass : public KeyConfigPanelClass {
public:
    KeyboardShortcutsPanelClass(wxWindow* parent, const KeyProfileArrayClass& profiles, wxWindowID id = wxID_ANY);
    ~KeyboardShortcutsPanelClass() override;
};

// What the dialog compares to decide on re-tagging.
class TaggingSettingsClass {
public:
    // The PHP executable path and version of the environment, and every file
    // type's wildcard list joined into one text.
    static TaggingSettingsClass Of(const GlobalsClass& globals);

    wxString PhpExecutablePath;
    int Version = 0;
    wxString FileExtensions;
};

// True when the wildcard lists changed, or the PHP version changed, or the
// executable path changed while PHP is installed (exact comparisons).
bool NeedsRetag(const TaggingSettingsClass& before, const TaggingSettingsClass& after, bool phpInstalled);

class PreferencesDialogClass : public wxPropertySheetDialog {
public:
    // settingsDir, changedSettingsDir and needsRetag are the caller's and
    // must outlive the dialog; settingsDir receives the chosen directory.
    PreferencesDialogClass(wxWindow* parent, GlobalsClass& globals, PreferencesClass& preferences,
                           wxFileName& settingsDir, bool* changedSettingsDir, bool* needsRetag);

    // Loads every page's values and lays the dialog out, centred.
    void Prepare();

    // Validates and transfers every page (the dialog stays open when one
    // fails), stores the edited profiles, sets the two flags and ends with wxOK.
    void OnOkButton(wxCommandEvent& event);

    KeyboardShortcutsPanelClass* GetKeyboardShortcutsPanel() const { return KeyboardShortcutsPanel; }

private:
    KeyboardShortcutsPanelClass* KeyboardShortcutsPanel;
    PreferencesClass& Preferences;
    GlobalsClass& Globals;
    wxFileName InitialSettingsDir;
    wxFileName* SettingsDir;
    bool* ChangedSettingsDir;
    bool* NeedsRetagFlag;
};

}  // namespace qvn
