/*
 * Puts the browser commands into the PHP menu and carries the user from a menu click to a started
 * browser. The browser name and the URL last chosen live in the shared globals, so the menu, the
 * chooser and the launch all read the same values. Saving a PHP file only marks the known URLs as
 * stale; the cost of detecting them again is paid at the next "Open a URL..." click. That click
 * then returns at once, and the completion event closes the progress dialog and opens the chooser.
 */
#include "features/run_browser/run_browser_view_class.h"

#include <wx/intl.h>
#include <wx/menu.h>

#include "features/detector/detector_actions.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/state/errors.h"
#include "project/app/app_events.h"
#include "project/code_control/editor_events.h"
#include "project/tasks/task_events.h"
#include "project/files/projects.h"
#include "project/tasks/sequence_class.h"
#include "project_php/globals_class.h"
#include "features/detector/choose_url_dialog_class.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

namespace {
// Bounds the check items so that their ids stay below ID_MENU_OPEN_URL: 17109 - 17099 + 1 = 11,
// and a twelfth item would take 17110, the id of the URL command.
const int MAX_BROWSERS = ID_MENU_BROWSER_LAST - ID_MENU_BROWSER_FIRST + 1;
}

RunBrowserViewClass::RunBrowserViewClass(RunBrowserFeatureClass& feature)
    : Feature(feature), UrlDetectionGauge(nullptr), NeedsUrlDetection(false), UrlDetectionRunning(false) {
    Bind(wxEVT_MENU, &RunBrowserViewClass::OnBrowserMenu, this, ID_MENU_BROWSER_FIRST, ID_MENU_BROWSER_LAST);
    Bind(wxEVT_MENU, &RunBrowserViewClass::OnOpenUrlMenu, this, ID_MENU_OPEN_URL);
    Bind(EVENT_APP_PREFERENCES_SAVED, &RunBrowserViewClass::OnPreferencesSaved, this);
    Bind(EVENT_APP_FILE_SAVED, &RunBrowserViewClass::OnAppFileSaved, this);
    Bind(EVENT_ACTION_COMPLETE, &RunBrowserViewClass::OnUrlDetectionComplete, this, ID_EVENT_ACTION_URL_DETECTOR);
}

// Each Unbind repeats the arguments of its Bind, because wxWidgets removes a binding only when
// event type, handler, sink and ids all match.
RunBrowserViewClass::~RunBrowserViewClass() {
    Unbind(wxEVT_MENU, &RunBrowserViewClass::OnBrowserMenu, this, ID_MENU_BROWSER_FIRST, ID_MENU_BROWSER_LAST);
    Unbind(wxEVT_MENU, &RunBrowserViewClass::OnOpenUrlMenu, this, ID_MENU_OPEN_URL);
    Unbind(EVENT_APP_PREFERENCES_SAVED, &RunBrowserViewClass::OnPreferencesSaved, this);
    Unbind(EVENT_APP_FILE_SAVED, &RunBrowserViewClass::OnAppFileSaved, this);
    Unbind(EVENT_ACTION_COMPLETE, &RunBrowserViewClass::OnUrlDetectionComplete, this, ID_EVENT_ACTION_URL_DETECTOR);
}

void RunBrowserViewClass::AddPhpMenuItems(wxMenu* phpMenu) {
    GlobalsClass& globals = Feature.Globals;
    phpMenu->Append(ID_MENU_OPEN_URL, _("Open a URL in a web browser..."),
                    _("Sets the URL that will be opened by \"Run In Web Browser\" "));
    const std::vector<wxString> names = globals.Environment.BrowserNames();
    bool found = false;
    // The position in the name list is the item's offset from ID_MENU_BROWSER_FIRST; OnBrowserMenu
    // turns the id back into a name by the same rule, so both must read the list in the same
    // order.
    for (size_t i = 0; i < names.size() && static_cast<int>(i) < MAX_BROWSERS; ++i) {
        wxMenuItem* item = phpMenu->AppendCheckItem(ID_MENU_BROWSER_FIRST + static_cast<int>(i),
                                                    _("Open In ") + names[i], "Opens an instance of " + names[i]);
        if (names[i] == globals.ChosenBrowser) {
            item->Check(true);
            found = true;
        }
    }
    // Also reached when the chosen browser is configured but lies beyond the eleven items: with it
    // twelfth in the list, the loop ends before its name and the choice falls back to the first
    // browser.
    if (!names.empty() && !found) {
        globals.ChosenBrowser = names.front();
        phpMenu->Check(ID_MENU_BROWSER_FIRST, true);
    }
}

// Id 17101 gives index 2 and so the third name. An index past the current list leaves the choice
// as it was.
void RunBrowserViewClass::OnBrowserMenu(wxCommandEvent& event) {
    const std::vector<wxString> names = Feature.Globals.Environment.BrowserNames();
    const int index = event.GetId() - ID_MENU_BROWSER_FIRST;
    if (index >= 0 && static_cast<size_t>(index) < names.size()) {
        Feature.Globals.ChosenBrowser = names[index];
    }
    MenuBarClass* menuBar = MenuBar;
    // Check items toggle on their own, so each one is set here to make them act as a group with a
    // single mark. This also re-checks an item that was clicked while already checked.
    for (size_t i = 0; menuBar && i < names.size() && static_cast<int>(i) < MAX_BROWSERS; ++i) {
        menuBar->Check(ID_MENU_BROWSER_FIRST + static_cast<int>(i), static_cast<int>(i) == index);
    }
    event.Skip();
}

// The saved preferences may have renamed or removed the chosen browser, so the choice restarts at
// the first name, or at none when no browser is configured.
void RunBrowserViewClass::OnPreferencesSaved(wxCommandEvent& event) {
    const std::vector<wxString> names = Feature.Globals.Environment.BrowserNames();
    Feature.Globals.ChosenBrowser = names.empty() ? wxString() : names.front();
    event.Skip();
}

void RunBrowserViewClass::OnAppFileSaved(CodeControlEventClass& event) {
    event.Skip();
    // Once the flag is set, further saves need no search through the projects.
    if (NeedsUrlDetection || !event.GetCodeControl()) {
        return;
    }
    const wxString path = event.GetCodeControl()->GetFileName();
    const AppStateClass& appState = Feature.App.AppState;
    for (const ProjectClass& project : appState.Projects) {
        if (project.IsEnabled && project.IsAPhpSourceFile(path, appState.FileTypes.PhpFileExtensions)) {
            NeedsUrlDetection = true;
            return;
        }
    }
}

// Works in one of two ways: stale URLs start a detection and leave the chooser to
// OnUrlDetectionComplete; otherwise the tags already stored decide between a warning and the
// chooser.
void RunBrowserViewClass::OnOpenUrlMenu(wxCommandEvent&) {
    const std::vector<wxFileName> sourceDirs = Feature.App.AppState.AllEnabledSourceDirectories();
    if (NeedsUrlDetection) {
        // Marks the detection as asked for from this menu, which is what lets the completion
        // handler open the chooser.
        UrlDetectionRunning = true;
        auto* action = new UrlTagDetectorActionClass(Feature.App.SequenceRunningThreads, ID_EVENT_ACTION_URL_DETECTOR);
        action->Init(Feature.Globals);
        Feature.App.SequenceRunner.Build({action});
        if (UrlDetectionGauge) {
            UrlDetectionGauge->Destroy();
        }
        UrlDetectionGauge = new GaugeDialogClass(GetMainWindow(), _("URL Detection"), _("Running URL Detection"));
        UrlDetectionGauge->Show();
        UrlDetectionGauge->Start();
        return;
    }
    if (Feature.Globals.UrlTagFinder.Count(sourceDirs) < 1) {
        EditorLogWarningFix(_("Could not determine URL routes."),
                            _("URL detector is not working. Are you using an unsupported framework?"));
        return;
    }
    ShowUrlChooser();
}

void RunBrowserViewClass::OnUrlDetectionComplete(ActionEventClass& event) {
    event.Skip();
    // Cleared for every completed detection with this id, including one that this menu did not
    // start; the check below then keeps the chooser from opening unasked.
    NeedsUrlDetection = false;
    if (!UrlDetectionRunning) {
        return;
    }
    if (UrlDetectionGauge) {
        UrlDetectionGauge->Destroy();
        UrlDetectionGauge = nullptr;
    }
    UrlDetectionRunning = false;
    ShowUrlChooser();
}

void RunBrowserViewClass::ShowUrlChooser() {
    GlobalsClass& globals = Feature.Globals;
    const AppStateClass& appState = Feature.App.AppState;
    ChooseUrlDialogClass dialog(GetMainWindow(), globals.UrlTagFinder, appState.Projects,
                                appState.FileTypes.PhpFileExtensions, globals.CurrentUrl);
    if (dialog.ShowModal() == wxOK && !globals.CurrentUrl.Url.BuildURI().empty() && !globals.ChosenBrowser.empty()) {
        Feature.ExternalBrowser(globals.ChosenBrowser, globals.CurrentUrl.Url);
    }
}

}  // namespace qvn
