/*
 * Edits preferences that stay in the caller's objects. The constructor builds two pages and copies
 * the settings directory as it stands, Prepare fills the pages, and OK moves the values back and
 * compares the state before and after. Prepare has to run after further pages are added and before
 * showing, or those pages miss the loading step.
 */
#include "main_frame/preferences_dialog_class.h"

#include <wx/bookctrl.h>

#include "main_frame/settings_directory_panel_class.h"
#include "project/app/preferences_class.h"
#include "project/state/app_state.h"
#include "project_php/globals_class.h"

namespace qvn {

KeyboardShortcutsPanelClass::KeyboardShortcutsPanelClass(wxWindow* parent, const KeyProfileArrayClass& profiles,
                                                         wxWindowID id)
    : KeyConfigPanelClass(parent, profiles, id) {
    SetName("wxKeyConfigPanel");
}

KeyboardShortcutsPanelClass::~KeyboardShortcutsPanelClass() = default;

TaggingSettingsClass TaggingSettingsClass::Of(const GlobalsClass& globals) {
    TaggingSettingsClass settings;
    settings.PhpExecutablePath = globals.Environment.Php.PhpExecutablePath;
    settings.Version = globals.Environment.Php.Version;
    // With no AppState in either snapshot, the extension text is equal in both and cannot ask for
    // a re-tag.
    if (globals.AppState) {
        settings.FileExtensions = globals.AppState->FileTypes.GetAllSourceFileExtensionsString();
    }
    return settings;
}

bool NeedsRetag(const TaggingSettingsClass& before, const TaggingSettingsClass& after, bool phpInstalled) {
    // With PHP not installed, changing the path from "/usr/bin/php" to "/opt/php" alone gives
    // false, while a version change still gives true.
    return before.FileExtensions != after.FileExtensions ||
           (phpInstalled && before.PhpExecutablePath != after.PhpExecutablePath) || before.Version != after.Version;
}

PreferencesDialogClass::PreferencesDialogClass(wxWindow* parent, GlobalsClass& globals, PreferencesClass& preferences,
                                               wxFileName& settingsDir, bool* changedSettingsDir, bool* needsRetag)
    : KeyboardShortcutsPanel(nullptr),
      Preferences(preferences),
      Globals(globals),
      InitialSettingsDir(settingsDir),
      SettingsDir(&settingsDir),
      ChangedSettingsDir(changedSettingsDir),
      NeedsRetagFlag(needsRetag) {
    // The style comes before Create, because Create builds the book control from it.
    SetSheetStyle(wxPROPSHEET_TREEBOOK);
    Create(parent, wxID_ANY, _("Preferences"));
    CreateButtons(wxOK | wxCANCEL);

    KeyboardShortcutsPanel = new KeyboardShortcutsPanelClass(GetBookCtrl(), Preferences.KeyProfiles);
    KeyboardShortcutsPanel->AddDynamicCmds(Preferences.DefaultShortcuts);
    GetBookCtrl()->AddPage(KeyboardShortcutsPanel, _("Keyboard Shortcuts"), false);
    GetBookCtrl()->AddPage(new SettingsDirectoryPanelClass(GetBookCtrl(), wxID_ANY, settingsDir),
                           _("Settings Directory"), false);
    // OnOkButton does not skip the event, so wxDialog's own OK handling does not run and a failed
    // page can keep the dialog open.
    Bind(wxEVT_BUTTON, &PreferencesDialogClass::OnOkButton, this, wxID_OK);
}

void PreferencesDialogClass::Prepare() {
    GetBookCtrl()->InitDialog();
    LayoutDialog(wxBOTH);
}

void PreferencesDialogClass::OnOkButton(wxCommandEvent&) {
    *ChangedSettingsDir = false;
    *NeedsRetagFlag = false;
    // Taken before the transfer, since pages may write into the state that this snapshot reads.
    TaggingSettingsClass before = TaggingSettingsClass::Of(Globals);
    // Validation and transfer reach every window below the dialog (pages
    // and their controls), once each; a failing page has shown its message.
    if (!Validate() || !TransferDataFromWindow()) {
        return;
    }
    Preferences.KeyProfiles = KeyboardShortcutsPanel->GetProfiles();
    *ChangedSettingsDir = !InitialSettingsDir.SameAs(*SettingsDir);
    *NeedsRetagFlag = NeedsRetag(before, TaggingSettingsClass::Of(Globals), Globals.Environment.Php.Installed);
    // ShowModal therefore returns wxOK, not wxID_OK.
    EndModal(wxOK);
}

}  // namespace qvn
