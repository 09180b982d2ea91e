// The five detector kinds as the detector windows see them: where a kind's
// scripts live (shipped and the user's own), the skeleton a new script starts
// from, the kind's name, and the command line of a test run of one script on
// a project's first source (its output DB empty, so the rows are printed).
//
// Threads: GUI thread only (CanTest may show a message box).
#pragma once

#include <functional>

#include <wx/filename.h>
#include <wx/string.h>

namespace qvn {

class GlobalsClass;
class ProjectClass;

class DetectorClass {
public:
    virtual ~DetectorClass();
    virtual bool CanTest(GlobalsClass& globals, const ProjectClass& project) = 0;
    virtual wxString TestCommandLine(GlobalsClass& globals, const ProjectClass& project,
                                     const wxString& detectorScript) = 0;
    virtual wxFileName LocalRootDir() = 0;
    virtual wxFileName GlobalRootDir() = 0;
    virtual wxFileName SkeletonFile() = 0;
    virtual wxString Label() = 0;
};

// Shows CanTest's message; a message box by default, replaced by tests.
void SetDetectorMessageHandler(std::function<void(const wxString&)> handler);
// Shows a message of the detector windows through that handler.
void ShowDetectorMessage(const wxString& message);

#define QVN_DETECTOR_KIND(NAME)                                                                    \
    class NAME : public DetectorClass {                                                            \
    public:                                                                                        \
        bool CanTest(GlobalsClass& globals, const ProjectClass& project) override;                 \
        wxString TestCommandLine(GlobalsClass& globals, const ProjectClass& project,               \
                                 const wxString& detectorScript) override;                         \
        wxFileName LocalRootDir() override;                                                        \
        wxFileName GlobalRootDir() override;                                                       \
        wxFileName SkeletonFile() override;                                                        \
        wxString Label() override;                                                                 \
    };

QVN_DETECTOR_KIND(UrlTagDetectorClass)
QVN_DETECTOR_KIND(TemplateFileTagsDetectorClass)
QVN_DETECTOR_KIND(TagDetectorClass)
QVN_DETECTOR_KIND(DatabaseTagDetectorClass)
QVN_DETECTOR_KIND(ConfigTagDetectorClass)

#undef QVN_DETECTOR_KIND

}  // namespace qvn
