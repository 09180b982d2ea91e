/*
 * Keeps the file manager and shell programs that the explorer starts and passes on the source
 * directories of the enabled projects. The constructor sets defaults for the operating system,
 * LoadPreferences overrides them with stored values that are not empty, and the preference events
 * write the current pair back. The source queries go to the application state at each call and
 * keep nothing here.
 */
#include "features/explorer/explorer_feature_class.h"

#include <wx/config.h>

#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/app/app_events.h"

namespace qvn {

const char* const EXPLORER_FILE_MANAGER_KEY = "/Explorer/FileManagerExecutable";
const char* const EXPLORER_SHELL_KEY = "/Explorer/ShellExecutable";

ExplorerProgramsClass DefaultExplorerPrograms(wxOperatingSystemId os) {
    ExplorerProgramsClass programs;
    // The system is compared with one value first and then tested as a bit flag; whatever matches
    // neither gets the Windows programs.
    if (os == wxOS_MAC_OSX_DARWIN) {
        programs.FileManager.Assign("/usr/bin/open");
        programs.Shell.Assign("/Applications/Utilities/Terminal.app/Contents/MacOS/Terminal");
    } else if (os & wxOS_UNIX_LINUX) {
        // The desktop's own terminal, started in the directory, and the
        // desktop's opener, given the directory: both exist on any desktop.
        programs.FileManager.Assign("/usr/bin/xdg-open");
        programs.Shell.Assign("/usr/bin/x-terminal-emulator");
    } else {
        // The explicit format makes the backslashes parse as separators even when this runs on
        // another system, as with an injected os.
        programs.FileManager.Assign("C:\\windows\\system32\\explorer.exe", wxPATH_WIN);
        programs.Shell.Assign("C:\\windows\\system32\\cmd.exe", wxPATH_WIN);
    }
    return programs;
}

ExplorerFeatureClass::ExplorerFeatureClass(AppClass& app, wxOperatingSystemId os) : FeatureClass(app) {
    ExplorerProgramsClass programs = DefaultExplorerPrograms(os);
    FileManager = programs.FileManager;
    Shell = programs.Shell;
    Bind(EVENT_APP_PREFERENCES_SAVED, &ExplorerFeatureClass::OnPreferencesSaved, this);
    // Both events share one handler, so an update stores the programs just as a save does.
    Bind(EVENT_APP_PREFERENCES_UPDATED, &ExplorerFeatureClass::OnPreferencesSaved, this);
}

ExplorerFeatureClass::~ExplorerFeatureClass() {
    Unbind(EVENT_APP_PREFERENCES_SAVED, &ExplorerFeatureClass::OnPreferencesSaved, this);
    Unbind(EVENT_APP_PREFERENCES_UPDATED, &ExplorerFeatureClass::OnPreferencesSaved, this);
}

void ExplorerFeatureClass::LoadPreferences(wxConfigBase* config) {
    if (!config) {
        return;
    }
    // An empty default makes a missing key look like an empty value, and both leave the current
    // program in place.
    wxString fileManager = config->Read(EXPLORER_FILE_MANAGER_KEY, wxString());
    wxString shell = config->Read(EXPLORER_SHELL_KEY, wxString());
    if (!fileManager.empty()) {
        FileManager.Assign(fileManager);
    }
    if (!shell.empty()) {
        Shell.Assign(shell);
    }
}

void ExplorerFeatureClass::OnPreferencesSaved(wxCommandEvent& event) {
    wxConfigBase* config = wxConfigBase::Get(true);
    if (config) {
        // Defaults are written too, so after the first save they count as stored values.
        config->Write(EXPLORER_FILE_MANAGER_KEY, FileManager.GetFullPath());
        config->Write(EXPLORER_SHELL_KEY, Shell.GetFullPath());
    }
    event.Skip();
}

std::vector<wxFileName> ExplorerFeatureClass::SourceDirectories() const {
    return App.AppState.AllEnabledSourceDirectories();
}

std::vector<SourceClass> ExplorerFeatureClass::EnabledSources() const { return App.AppState.AllEnabledSources(); }

}  // namespace qvn
