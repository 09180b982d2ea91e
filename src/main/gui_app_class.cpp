/*
 * Takes the program from its command line to shutdown. CommandLineExitCode parses the arguments
 * before the toolkit starts and decides whether the process ends there; OnInit parses them again
 * from the toolkit's argv, then builds the features, the frame and the views, in that order
 * because views are made from features. The timer's first tick announces that the application is
 * ready; later ticks queue a settings-file check whose result returns to the timer and may reload
 * the preferences. Features and views are registered with the hub, App, and events go out through
 * its EventSink. Destruction quiets the timer and the pools before features are deleted.
 */
#include "main/gui_app_class.h"

#include <cstring>
#include <memory>

#include <sqlite3.h>
#include <unicode/uclean.h>
#include <wx/cmdline.h>
#include <wx/config.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/msgout.h>

#include "main_frame/main_frame_class.h"
#include "project/files/assets.h"
#include "project/state/heap_memory.h"
#include "project/app/app_events.h"
#include "project/app/command_events.h"
#include "project/files/file_events.h"
#include "project/tasks/task_events.h"
#include "project/app/feature_class.h"
#include "project/view/feature_view_class.h"
#include "project/files/file_contents.h"
#include "project/files/file_modified_check.h"

namespace qvn {

// Set during static initialisation, before wxEntry creates the application object, so the timer's
// constructor sees the final id.
const int ID_PREFERENCES_FILE_CHECK = wxNewId();

namespace {

// A check that has not reported after this long was dropped by its pool.
const int LOST_CHECK_SECONDS = 10;

}  // namespace

// ---------------------------------------------------------------------------
// Command line
// ---------------------------------------------------------------------------

namespace {

// Options the toolkit takes out of the command line when it starts; the early
// parse, which runs before the toolkit, lets them through. Those in the first
// group take a value (as "--display=:1" or "--display :1").
constexpr const char* TOOLKIT_VALUE_OPTIONS[] = {"--display", "--class", "--name", "--gtk-module",
                                                 "--gdk-debug", "--gdk-no-debug", "--gtk-debug", "--gtk-no-debug"};
constexpr const char* TOOLKIT_SWITCHES[] = {"--g-fatal-warnings", "--sync"};

// The arguments without the toolkit's own options.
std::vector<wxString> WithoutToolkitOptions(const std::vector<wxString>& args) {
    // Example: {"quorvin", "--display", ":1", "-f", "a.php"} becomes {"quorvin", "-f", "a.php"},
    // while "--display=:1" is dropped as a single argument.
    std::vector<wxString> kept;
    for (size_t i = 0; i < args.size(); ++i) {
        const wxString& arg = args[i];
        bool skip = false;
        for (const char* option : TOOLKIT_SWITCHES) {
            skip = skip || arg == option;
        }
        for (const char* option : TOOLKIT_VALUE_OPTIONS) {
            if (arg == option) {
                skip = true;
                // arg was bound before this step and still names the option, so the rest of the
                // inner loop compares the right text. When the option is the last argument, i
                // passes the end and the outer loop stops.
                ++i;  // the value follows as the next argument
            } else if (arg.StartsWith(wxString(option) + "=")) {
                skip = true;
            }
        }
        // Index 0 is the program name, which the parser expects in argv[0], so it is kept whatever
        // it is called.
        if (!skip || i == 0) {
            kept.push_back(arg);
        }
    }
    return kept;
}

}  // namespace

int ParseCommandLineArgs(const std::vector<wxString>& args, std::vector<wxString>& files) {
    // These buffers own the wide copies that argv points into, so they must stay alive while the
    // parser reads argv.
    std::vector<wxWCharBuffer> buffers;
    std::vector<wxChar*> argv;
    for (const wxString& arg : args) {
        buffers.push_back(arg.wc_str());
    }
    for (wxWCharBuffer& buffer : buffers) {
        argv.push_back(buffer.data());
    }
    // The terminating null is not counted: the parser is given args.size() as its argument count.
    argv.push_back(nullptr);

    wxCmdLineParser parser(static_cast<int>(args.size()), argv.data());
    parser.SetLogo("Quorvin");
    parser.AddSwitch("h", "help", "Show this help", wxCMD_LINE_OPTION_HELP);
    parser.AddSwitch("", "version", "Print the version and exit");
    parser.AddOption("f", "file", "File name to open on startup", wxCMD_LINE_VAL_STRING, wxCMD_LINE_PARAM_OPTIONAL);
    parser.AddOption("p", "project", "Project to open on startup", wxCMD_LINE_VAL_STRING,
                     wxCMD_LINE_PARAM_OPTIONAL);
    // Usage and errors go to the terminal, never to a message box: the usage
    // asked for to standard output, errors and the usage after them to
    // standard error.
    wxMessageOutputStderr stderrOutput(stderr);
    // The installed object lives on this function's stack, so the previous one has to be put back
    // before returning, or the toolkit would keep a dangling pointer. Parse(false) leaves out the
    // usage text, which is printed below once the right stream is known.
    wxMessageOutput* previous = wxMessageOutput::Set(&stderrOutput);
    int result = parser.Parse(false);
    wxMessageOutput::Set(previous);
    // The parser gives -1 for a help request, the same value as COMMAND_LINE_HELP, and a positive
    // count for errors, so the result can be returned unchanged.
    if (result != 0) {
        wxMessageOutputStderr usageOutput(result == -1 ? stdout : stderr);
        usageOutput.Output(parser.GetUsageString());
        return result;
    }
    // Looked at only after a clean parse: "--version" beside an unknown option reports the error
    // instead. Returning here leaves files untouched.
    if (parser.Found("version")) {
        wxMessageOutputStderr versionOutput(stdout);
        versionOutput.Output(wxString("Quorvin ") + QUORVIN_VERSION);
        return COMMAND_LINE_VERSION;
    }
    wxString file;
    // An empty value, as in "--file=", counts as no file.
    if (parser.Found("f", &file) && !file.empty()) {
        files.push_back(file);
    }
    return result;
}

namespace {

// The value of a "-f" / "--file" argument whose bytes are not valid UTF-8,
// null when there is none. The toolkit would drop such an argument (it
// cannot convert it), and the path's UTF-8 form would name another file.
const char* NonUtf8FileArgument(int argc, char** argv) {
    // Works on the raw bytes, starting after the program name. For "--file=a.php" the value begins
    // 7 bytes in, at "a.php"; a trailing "-f" with nothing after it has no value to test. The
    // result points into argv and is not a copy.
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        if ((std::strcmp(argv[i], "-f") == 0 || std::strcmp(argv[i], "--file") == 0) && i + 1 < argc) {
            value = argv[i + 1];
        } else if (std::strncmp(argv[i], "--file=", 7) == 0) {
            value = argv[i] + 7;
        }
        if (value && !IsValidUtf8(value, std::strlen(value))) {
            return value;
        }
    }
    return nullptr;
}

}  // namespace

int CommandLineExitCode(int argc, char** argv) {
    // Must come before the conversion to wxString below, since only the original bytes show
    // whether the name is valid.
    if (const char* file = NonUtf8FileArgument(argc, argv)) {
        wxMessageOutputStderr errorOutput(stderr);
        errorOutput.Output(wxString::Format(_("File name is not valid UTF-8, will not open: %s\n"
                                              "Rename the file so that its name is valid UTF-8."),
                                            EscapedFileName(file)));
        return COMMAND_LINE_ERROR_EXIT;
    }
    std::vector<wxString> args;
    for (int i = 0; i < argc; ++i) {
        args.push_back(wxString(argv[i], wxConvWhateverWorks));
    }
    std::vector<wxString> files;
    // The files collected here are discarded; OnInit collects them again. Results map as follows:
    // -1 (help) and -2 (version) give 0, three errors give 2, and 0 gives -1, on which main goes
    // on to wxEntry.
    const int result = ParseCommandLineArgs(WithoutToolkitOptions(args), files);
    if (result == COMMAND_LINE_HELP || result == COMMAND_LINE_VERSION) {
        return 0;
    }
    return result > 0 ? COMMAND_LINE_ERROR_EXIT : -1;
}

// ---------------------------------------------------------------------------
// AppTimerClass
// ---------------------------------------------------------------------------

AppTimerClass::AppTimerClass(GuiAppClass& app)
    : wxTimer(this, ID_PREFERENCES_FILE_CHECK), App(app), CheckPending(false), Prompting(false) {
    // The timer is its own event handler, and both bindings accept only this id, so other checks'
    // results do not arrive here. The application is still being constructed when this runs, so
    // the constructor only stores the reference.
    Bind(EVENT_FILE_MODIFIED_CHECK_COMPLETE, &AppTimerClass::OnPreferencesFileChecked, this,
         ID_PREFERENCES_FILE_CHECK);
    Bind(EVENT_ACTION_COMPLETE, &AppTimerClass::OnCheckComplete, this, ID_PREFERENCES_FILE_CHECK);
}

AppTimerClass::~AppTimerClass() {
    Stop();
}

void AppTimerClass::Notify() {
    if (!App.IsAppReady) {
        // Set before publishing, so that a tick arriving while a handler runs its own event loop
        // cannot announce readiness twice.
        App.IsAppReady = true;
        wxFileName configured = ConfiguredSettingsDirAsset();
        wxCommandEvent ready(EVENT_APP_READY, 0);
        App.App.EventSink.Publish(ready);
        if (!configured.GetPath().empty()) {
            App.App.StartAppSequence();
        }
        // The baseline time is taken after the ready handlers have run, so a settings file they
        // wrote meanwhile is not mistaken for an outside change.
        wxFileName file = AppClass::PreferencesFile();
        if (file.FileExists()) {
            App.App.ConfigModifiedTime = FileModifiedTime(file);
        }
        return;
    }
    QueuePreferencesCheck();
}

void AppTimerClass::QueuePreferencesCheck() {
    wxFileName file = AppClass::PreferencesFile();
    if (!file.FileExists() || Prompting) {
        return;
    }
    // With a check queued at second 0 and no report, the ticks up to second 9 return here; at
    // second 10 the difference is no longer below the limit and a new check is queued.
    if (CheckPending && CheckQueuedAt.IsValid() &&
        (wxDateTime::Now() - CheckQueuedAt).GetSeconds() < LOST_CHECK_SECONDS) {
        return;
    }
    auto check = std::make_unique<FileModifiedCheckActionClass>(ID_PREFERENCES_FILE_CHECK);
    check->SetFiles({FileModifiedTimeClass(file, App.App.ConfigModifiedTime)});
    // A negative result from Queue leaves CheckPending false, so the next tick tries again instead
    // of waiting out the limit.
    CheckPending = App.App.RunningThreads.Queue(check.release()) >= 0;
    CheckQueuedAt = wxDateTime::Now();
}

// This handler and OnPreferencesFileChecked both free the slot, so the order in which the two
// events arrive does not matter.
void AppTimerClass::OnCheckComplete(ActionEventClass&) {
    CheckPending = false;
}

void AppTimerClass::OnPreferencesFileChecked(FilesModifiedEventClass& event) {
    CheckPending = false;
    // A result that arrives while the question is open is dropped; otherwise a second box could
    // appear on top of the first.
    if (Prompting) {
        return;
    }
    // No ticks are wanted while the message box runs its own event loop. Every path below reaches
    // the Start at the end, which resumes the checks.
    Stop();
    if (!event.Modified.empty()) {
        Prompting = true;
        if (App.AskReloadPreferences()) {
            // Set(nullptr) returns the current configuration object and uninstalls it. Without
            // this, the reload would read the old object's values from memory rather than the
            // changed file.
            delete wxConfigBase::Set(nullptr);
            App.App.Preferences.ClearAllShortcuts();
            App.LoadPreferences(App.GetTopWindow());
        }
        // Recorded after a No as well, so a declined change is not asked about every second. The
        // check holds one file, hence front().
        if (!event.ModifiedTimes.empty()) {
            App.App.ConfigModifiedTime = event.ModifiedTimes.front();
        }
        Prompting = false;
    }
    Start(1000, wxTIMER_CONTINUOUS);
}

// ---------------------------------------------------------------------------
// GuiAppClass
// ---------------------------------------------------------------------------

GuiAppClass::GuiAppClass()
    : Timer(*this),
      SequenceRunner(SequenceRunningThreads),
      SqlGlobals(AppState),
      JsTagCache(AppState),
      App(Timer, RunningThreads, SequenceRunningThreads, SequenceRunner, AppState),
      Globals(AppState, App.TagCacheDbFileName, App.TagCacheSession),
      FeatureFactory(App, Globals, SqlGlobals, JsTagCache),
      IsAppReady(false),
      HelpShown(false) {
    SetHeapLimits();
    Bind(wxEVT_ACTIVATE_APP, &GuiAppClass::OnActivateApp, this);
    Bind(wxEVT_MENU, &GuiAppClass::OnNewFileCommand, this, ID_APP_NEW_FILE);
    Bind(wxEVT_MENU, &GuiAppClass::OnOpenFileCommand, this, ID_APP_OPEN_FILE);
}

// The timer stops first so that no tick can queue work on a pool being shut down. The ICU and
// SQLite clean-up comes last because both libraries require that nothing of theirs is still in
// use.
GuiAppClass::~GuiAppClass() {
    Timer.Stop();
    // The pools go quiet before the features they post to are deleted.
    App.Shutdown();
    FeatureFactory.DeleteFeatures();
    App.CloseTagCacheSession();
    Globals.Close();
    JsTagCache.Close();
    SqlGlobals.Close();
    u_cleanup();
    sqlite3_shutdown();
}

bool GuiAppClass::OnInit() {
    App.Init();
    FeatureFactory.CreateFeatures();
    // The project feature must be in the list before the loop below, or it would not be registered
    // with the hub.
    CreateProjectFeature(FeatureFactory.Features);
    for (FeatureClass* feature : FeatureFactory.Features) {
        App.AddFeature(feature);
    }
    sqlite3_initialize();

    std::vector<wxString> files;
    if (!ParseCommandLine(files)) {
        // Returning false would make the toolkit end with a failure code, so start-up reports
        // success and leaves the exit to OnRun.
        HelpShown = true;  // OnRun ends the program with success
        return true;
    }
    CreateMainFrame();
    for (const wxString& file : files) {
        wxFileName name(file);
        // Relative names are resolved against the current directory now: "src/a.php" started from
        // /work becomes /work/src/a.php. The commands are posted, so they wait for the event loop.
        name.MakeAbsolute();
        OpenFileCommandEventClass open(name.GetFullPath());
        App.EventSink.Post(open);
    }
    // Makes the pool deliver the check's events to the timer; without it CheckPending would be
    // cleared by no one.
    RunningThreads.AddEventHandler(&Timer);
    Timer.Start(1000, wxTIMER_CONTINUOUS);
    return true;
}

int GuiAppClass::OnRun() {
    if (HelpShown) {
        return 0;
    }
    return wxApp::OnRun();
}

bool GuiAppClass::ParseCommandLine(std::vector<wxString>& files) {
    std::vector<wxString> args;
    for (int i = 0; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    // An error count still returns true, so start-up continues with no files.
    const int result = ParseCommandLineArgs(args, files);
    return result != COMMAND_LINE_HELP && result != COMMAND_LINE_VERSION;
}

// The frame is shown only after its views are attached and the preferences loaded. Its callback
// deletes the factory's views, which must have happened before this is called again, because
// CreateViews refuses while views exist.
MainFrameClass* GuiAppClass::CreateMainFrame() {
    wxString title = GetAppTitle();
    MainFrameClass* frame = new MainFrameClass(FeatureFactory.FeatureViews, App, Globals, SqlGlobals, JsTagCache,
                                               [this] { FeatureFactory.DeleteViews(); }, this, Timer, title);
    CreateFrameViews(frame);
    LoadPreferences(frame);
    SetTopWindow(frame);
    frame->Show();
    frame->Maximize();
    return frame;
}

void GuiAppClass::CreateFrameViews(MainFrameClass* frame) {
    FeatureFactory.CreateViews();
    CreateProjectView(FeatureFactory);
    // Registration finishes for the whole list before the first view is attached, so no view is
    // attached while another is still unknown to the hub. The toolbar is realized last, once each
    // view has had its chance to add tools.
    for (FeatureViewClass* view : FeatureFactory.FeatureViews) {
        App.AddFeatureView(view);
    }
    for (FeatureViewClass* view : FeatureFactory.FeatureViews) {
        frame->AttachView(view);
    }
    frame->RealizeToolBar();
}

// Serves both the new frame and the reload after an outside change. The cast gives null for a
// window that is not a frame, or for no window.
void GuiAppClass::LoadPreferences(wxWindow* window) {
    App.LoadPreferences();
    App.Preferences.Load(wxConfigBase::Get(), wxDynamicCast(window, wxFrame));
}

bool GuiAppClass::AskReloadPreferences() {
    int answer = wxMessageBox(_("Preferences have been modified externally.\nReload the preferences?"),
                              _("Reload preferences"), wxYES_NO | wxCENTRE, nullptr);
    return answer == wxYES;
}

void GuiAppClass::OnActivateApp(wxActivateEvent& event) {
    event.Skip();
    // The event comes on losing focus too; only the gain is published.
    if (IsActive()) {
        wxCommandEvent activated(EVENT_APP_ACTIVATED, 0);
        App.EventSink.Publish(activated);
    }
}

void GuiAppClass::OnNewFileCommand(wxCommandEvent&) {
    MainFrameClass* frame = CreateMainFrame();
    // Readiness goes straight to the new views and not through EventSink, since it was already
    // published there on the first tick.
    for (FeatureViewClass* view : FeatureFactory.FeatureViews) {
        wxCommandEvent ready(EVENT_APP_READY, 0);
        view->ProcessEvent(ready);
    }
    frame->AddUntitledPhpPage();
}

void GuiAppClass::OnOpenFileCommand(wxCommandEvent&) {
    wxFileDialog dialog(nullptr, _("Select file to open"), wxEmptyString, wxEmptyString, wxEmptyString,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Asked before any window is created, so cancelling leaves nothing behind.
    if (dialog.ShowModal() != wxID_OK) {
        return;
    }
    CreateMainFrame();
    // Readiness is published before the open command, so the new views have heard it when the file
    // arrives.
    wxCommandEvent ready(EVENT_APP_READY, 0);
    App.EventSink.Publish(ready);
    OpenFileCommandEventClass open(dialog.GetPath());
    App.EventSink.Publish(open);
}

}  // namespace qvn
