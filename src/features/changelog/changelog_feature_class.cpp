/*
 * Compares the text of the version file with the version remembered in the configuration and opens
 * the change log when they differ. LoadPreferences has to run before the ready event, as the
 * comparison uses the value it reads. The new version is written back at once, so the next start
 * with the same version stays quiet.
 */
#include "features/changelog/changelog_feature_class.h"

#include <wx/config.h>
#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/log.h>

#include "project/app/app_class.h"
#include "project/files/assets.h"
#include "project/app/app_events.h"
#include "project/app/command_events.h"

namespace qvn {

namespace {

// The version file's text; empty when it cannot be read.
wxString ReadVersionFile() {
    wxString text;
    // While this object lives, wxWidgets log messages are suppressed, so a missing file causes no
    // error dialog.
    wxLogNull quiet;
    wxFFile file(VersionFileAsset().GetFullPath(), "r");
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvAuto())) {
        return wxString();
    }
    return text;
}

}  // namespace

wxBEGIN_EVENT_TABLE(ChangelogFeatureClass, FeatureClass)
    EVT_COMMAND(wxID_ANY, EVENT_APP_READY, ChangelogFeatureClass::OnAppReady)
wxEND_EVENT_TABLE()

ChangelogFeatureClass::ChangelogFeatureClass(AppClass& app) : FeatureClass(app) {}

void ChangelogFeatureClass::LoadPreferences(wxConfigBase* config) {
    if (config) {
        config->Read("Changelog/LastVersion", &LastVersion);
    }
}

void ChangelogFeatureClass::ShowChangelog() {
    OpenFileCommandEventClass open(ChangeLogFileAsset().GetFullPath());
    App.EventSink.Publish(open);
}

void ChangelogFeatureClass::OnAppReady(wxCommandEvent& event) {
    event.Skip();
    wxString version = ReadVersionFile();
    // Both ends are trimmed, so a file holding "1.2" and a line break equals a stored "1.2".
    version.Trim(true).Trim(false);
    LastVersion.Trim(true).Trim(false);
    if (version.IsSameAs(LastVersion, false)) {
        return;
    }
    ShowChangelog();
    LastVersion = version;
    wxConfigBase* config = wxConfigBase::Get(true);
    if (!config) {
        return;
    }
    config->Write("Changelog/LastVersion", LastVersion);
    // The flush comes before the modified time is updated, so that the recorded time covers this
    // write.
    config->Flush();
    // The program's own write must not be taken for an outside change.
    App.UpdateConfigModifiedTime();
}

}  // namespace qvn
