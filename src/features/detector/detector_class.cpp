/*
 * Supplies, for each kind of detector, what is needed to try out a single script and to find its
 * files: a check whether a test is possible, the command line for it, the user's and the shipped
 * script directories, a skeleton file and a label. A test uses the project's first source
 * directory only. Call CanTest before TestCommandLine, since the URL kind depends on a root URL
 * that CanTest verifies and TestCommandLine looks up again without checking. Messages go through
 * one replaceable handler shared by the whole program.
 */
#include "features/detector/detector_class.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "features/detector/detector_params.h"
#include "project/files/assets.h"
#include "project/files/projects.h"
#include "project_php/globals_class.h"

namespace qvn {

namespace {

// Holds the handler in a function-local static, so it is constructed on first use whatever the
// order of static initialisation. The returned reference lets the setter assign to it.
std::function<void(const wxString&)>& MessageHandler() {
    static std::function<void(const wxString&)> handler;
    return handler;
}

// The root directory of the project's first source; empty without sources.
wxFileName FirstSourceDir(const ProjectClass& project) {
    return project.Sources.empty() ? wxFileName() : project.Sources.front().RootDirectory;
}

// A project without sources gives an empty path here, because FirstSourceDir then returns an empty
// wxFileName.
wxString RootPath(const ProjectClass& project) { return FirstSourceDir(project).GetPath(wxPATH_GET_VOLUME); }

// Fills the fields common to all kinds, and callers add the rest. The output database is not set
// for a test, unlike in the queued detector steps, which name the detector cache there.
template <class Params>
Params TestParams(GlobalsClass& globals, const ProjectClass& project, const wxString& script) {
    Params params;
    params.PhpExecutablePath = globals.Environment.Php.PhpExecutablePath;
    params.PhpIncludePath = PhpDetectorsBaseAsset();
    params.ScriptName = wxFileName(script);
    params.SourceDir = FirstSourceDir(project);
    return params;
}

wxFileName Skeleton(const char* name) {
    wxFileName file = SkeletonsBaseAsset();
    // Replaces both name and extension and keeps the directory, so the base asset only decides
    // where the skeleton is looked for.
    file.SetFullName(name);
    return file;
}

}  // namespace

DetectorClass::~DetectorClass() = default;

// Passing an empty function removes the handler and brings the message box back.
void SetDetectorMessageHandler(std::function<void(const wxString&)> handler) { MessageHandler() = std::move(handler); }

void ShowDetectorMessage(const wxString& message) {
    // An empty std::function converts to false; calling it would throw std::bad_function_call, so
    // the message box is used instead.
    if (MessageHandler()) {
        MessageHandler()(message);
    } else {
        wxMessageBox(message, wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
    }
}

// A URL test needs a virtual host that covers the project's first source directory. When there is
// none, the user is told which path to map before false is returned, so the caller need not show a
// message of its own.
bool UrlTagDetectorClass::CanTest(GlobalsClass& globals, const ProjectClass& project) {
    const wxString root = RootPath(project);
    if (!globals.Environment.Apache.GetUrl(root).empty()) {
        return true;
    }
    const wxString message = _("Cannot determine the root URL of the selected project. Please add a virtual host mapping for ") +
                             root + _(" under Edit -> Preferences -> Apache");
    ShowDetectorMessage(message);
    return false;
}
wxString UrlTagDetectorClass::TestCommandLine(GlobalsClass& globals, const ProjectClass& project,
                                              const wxString& detectorScript) {
    auto params = TestParams<UrlDetectorParamsClass>(globals, project, detectorScript);
    params.ResourceDbFileName = *globals.TagCacheDbFileName;
    // Derived from the same path that CanTest checks, so a test that was allowed gets a root URL
    // as long as the mapping has not changed in between.
    params.RootUrl = globals.Environment.Apache.GetUrl(RootPath(project));
    return params.BuildCmdLine();
}
wxFileName UrlTagDetectorClass::LocalRootDir() { return UrlTagDetectorsLocalAsset(); }
wxFileName UrlTagDetectorClass::GlobalRootDir() { return UrlTagDetectorsGlobalAsset(); }
wxFileName UrlTagDetectorClass::SkeletonFile() { return Skeleton("UrlDetector.skeleton.php"); }
wxString UrlTagDetectorClass::Label() { return _("URL Detectors"); }

// No precondition on the project or on Apache: the command line for this kind contains no root
// URL.
bool TemplateFileTagsDetectorClass::CanTest(GlobalsClass&, const ProjectClass&) { return true; }
wxString TemplateFileTagsDetectorClass::TestCommandLine(GlobalsClass& globals, const ProjectClass& project,
                                                        const wxString& detectorScript) {
    auto params = TestParams<TemplateFilesDetectorParamsClass>(globals, project, detectorScript);
    // Template detectors are given the detector cache, where the other kinds with an extra
    // database get the tag cache.
    params.DetectorDbFileName = globals.DetectorCacheDbFileName;
    return params.BuildCmdLine();
}
wxFileName TemplateFileTagsDetectorClass::LocalRootDir() { return TemplateFilesDetectorsLocalAsset(); }
wxFileName TemplateFileTagsDetectorClass::GlobalRootDir() { return TemplateFilesDetectorsGlobalAsset(); }
wxFileName TemplateFileTagsDetectorClass::SkeletonFile() { return Skeleton("TemplateFilesDetector.skeleton.php"); }
wxString TemplateFileTagsDetectorClass::Label() { return _("Template File Detectors"); }

bool TagDetectorClass::CanTest(GlobalsClass&, const ProjectClass&) { return true; }
wxString TagDetectorClass::TestCommandLine(GlobalsClass& globals, const ProjectClass& project,
                                           const wxString& detectorScript) {
    // Takes the tag cache like the URL kind, but no root URL, which is why CanTest can accept any
    // project.
    auto params = TestParams<TagDetectorParamsClass>(globals, project, detectorScript);
    params.ResourceDbFileName = *globals.TagCacheDbFileName;
    return params.BuildCmdLine();
}
wxFileName TagDetectorClass::LocalRootDir() { return TagDetectorsLocalAsset(); }
wxFileName TagDetectorClass::GlobalRootDir() { return TagDetectorsGlobalAsset(); }
wxFileName TagDetectorClass::SkeletonFile() { return Skeleton("TagDetector.skeleton.php"); }
wxString TagDetectorClass::Label() { return _("Tag Detectors"); }

bool DatabaseTagDetectorClass::CanTest(GlobalsClass&, const ProjectClass&) { return true; }
wxString DatabaseTagDetectorClass::TestCommandLine(GlobalsClass& globals, const ProjectClass& project,
                                                   const wxString& detectorScript) {
    // The common fields are enough for this kind, so the temporary record is turned into a command
    // line at once.
    return TestParams<DatabaseDetectorParamsClass>(globals, project, detectorScript).BuildCmdLine();
}
wxFileName DatabaseTagDetectorClass::LocalRootDir() { return DatabaseTagDetectorsLocalAsset(); }
wxFileName DatabaseTagDetectorClass::GlobalRootDir() { return DatabaseTagDetectorsGlobalAsset(); }
wxFileName DatabaseTagDetectorClass::SkeletonFile() { return Skeleton("DatabaseDetector.skeleton.php"); }
wxString DatabaseTagDetectorClass::Label() { return _("Database Detectors"); }

bool ConfigTagDetectorClass::CanTest(GlobalsClass&, const ProjectClass&) { return true; }
wxString ConfigTagDetectorClass::TestCommandLine(GlobalsClass& globals, const ProjectClass& project,
                                                 const wxString& detectorScript) {
    // As with the database kind, nothing is added to the common fields.
    return TestParams<ConfigDetectorParamsClass>(globals, project, detectorScript).BuildCmdLine();
}
wxFileName ConfigTagDetectorClass::LocalRootDir() { return ConfigTagDetectorsLocalAsset(); }
wxFileName ConfigTagDetectorClass::GlobalRootDir() { return ConfigTagDetectorsGlobalAsset(); }
wxFileName ConfigTagDetectorClass::SkeletonFile() { return Skeleton("ConfigDetector.skeleton.php"); }
wxString ConfigTagDetectorClass::Label() { return _("Config Detectors"); }

}  // namespace qvn
