// The detector panels of the Outlines notebook (one per kind: the project to
// test on, Test, Add, help and the script tree), the help dialogs of four
// kinds, and the "PHP Detectors" preferences page.
//
// The template-file panel tests a script on a chosen URL: Choose URL builds
// the route's call stack on the first task pool, and the end of that build
// (26005) starts the test; Test builds it again from the chosen route.
//
// Threads: GUI thread only.
#pragma once

#include <memory>

#include <wx/dialog.h>
#include <wx/panel.h>

#include "features/detector/detector_class.h"
#include "features/detector/detector_tree_handler_class.h"
#include "project_php/url_tag_finder_class.h"

class wxBitmapButton;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxHyperlinkCtrl;
class wxStaticText;
class wxTextCtrl;
class wxTreeCtrl;

namespace qvn {

class ActionEventClass;
class DetectorFeatureClass;
class EventSinkClass;
class GlobalsClass;
class RunningThreadsClass;

extern const int ID_URL_DETECTOR_PANEL;
extern const int ID_TEMPLATE_FILES_DETECTOR_PANEL;
extern const int ID_TAG_DETECTOR_PANEL;
extern const int ID_DATABASE_DETECTOR_PANEL;
extern const int ID_CONFIG_DETECTOR_PANEL;

// The common form: project choice, Test, Add, help, title, tree; the
// template-file form adds the URL row.
class DetectorPanelGeneratedClass : public wxPanel {
public:
    DetectorPanelGeneratedClass(wxWindow* parent, int id, const wxString& title, bool withUrlRow);

    wxStaticText* ProjectToTestLabel;
    wxChoice* ProjectChoice;
    wxButton* TestButton;
    wxButton* AddButton;
    wxBitmapButton* HelpButton;
    wxStaticText* UrlLabel = nullptr;
    wxTextCtrl* UrlToTest = nullptr;
    wxButton* ChooseUrlButton = nullptr;
    wxStaticText* TitleLabel;
    wxTreeCtrl* DetectorTree;
};

// A panel of one kind; Kind is the detector kind.
class DetectorPanelClass : public DetectorPanelGeneratedClass {
public:
    // detector passes to the panel.
    DetectorPanelClass(wxWindow* parent, int id, const wxString& title, const wxString& icon,
                       DetectorClass* detector, GlobalsClass& globals, EventSinkClass& eventSink, bool withUrlRow);
    ~DetectorPanelClass() override;

    virtual void OnHelpButton(wxCommandEvent& event) = 0;

    std::unique_ptr<DetectorClass> Detector;
    std::unique_ptr<DetectorTreeHandlerClass> Handler;
};

class UrlTagDetectorPanelClass : public DetectorPanelClass {
public:
    UrlTagDetectorPanelClass(wxWindow* parent, int id, GlobalsClass& globals, EventSinkClass& eventSink);
    void OnHelpButton(wxCommandEvent& event) override;
    // Shows the notice below the title ("URL Detectors" alone when empty).
    void ShowNotice(const wxString& notice);
};

class TagDetectorPanelClass : public DetectorPanelClass {
public:
    TagDetectorPanelClass(wxWindow* parent, int id, GlobalsClass& globals, EventSinkClass& eventSink);
    void OnHelpButton(wxCommandEvent& event) override;
};

class DatabaseTagDetectorPanelClass : public DetectorPanelClass {
public:
    DatabaseTagDetectorPanelClass(wxWindow* parent, int id, GlobalsClass& globals, EventSinkClass& eventSink);
    void OnHelpButton(wxCommandEvent& event) override;
};

class ConfigTagDetectorPanelClass : public DetectorPanelClass {
public:
    ConfigTagDetectorPanelClass(wxWindow* parent, int id, GlobalsClass& globals, EventSinkClass& eventSink);
    void OnHelpButton(wxCommandEvent& event) override;
};

class TemplateFileTagsDetectorPanelClass : public DetectorPanelClass {
public:
    TemplateFileTagsDetectorPanelClass(wxWindow* parent, int id, GlobalsClass& globals, EventSinkClass& eventSink,
                                       RunningThreadsClass& runningThreads);
    ~TemplateFileTagsDetectorPanelClass() override;

    void OnHelpButton(wxCommandEvent& event) override;
    void OnTestButton(wxCommandEvent& event);
    void OnChooseUrlButton(wxCommandEvent& event);
    void OnCallStackComplete(ActionEventClass& event);
    // Queues the call-stack build of TestUrl; its end starts the test.
    void QueueCallStack();

    UrlTagClass TestUrl;
    GlobalsClass& Globals;
    RunningThreadsClass& RunningThreads;
    EventSinkClass& EventSink;
};

// The help dialog of a kind: its text, a link to our page about detectors
// and OK.
class DetectorHelpDialogClass : public wxDialog {
public:
    DetectorHelpDialogClass(wxWindow* parent, const wxString& title, const wxString& text, const wxString& linkLabel);

    wxStaticText* HelpText;
    wxHyperlinkCtrl* HelpLink;
};

// The file URL of our page about detector scripts among the assets.
wxString DetectorHelpUrl();
// The tag kind's help (a message box).
void ShowTagDetectorHelp();

class DetectorFeatureOptionsPanelClass : public wxPanel {
public:
    DetectorFeatureOptionsPanelClass(wxWindow* parent, DetectorFeatureClass& feature);

    wxStaticText* HelpText;
    wxCheckBox* EnabledCheck;
    DetectorFeatureClass& Feature;
};

}  // namespace qvn
