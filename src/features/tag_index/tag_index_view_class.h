// The tag-indexing feature's window half: the "Tag Indexing" preferences page
// and the questions asked before new or changed projects are indexed.
//
// Threads: GUI thread only.
#pragma once

#include <wx/panel.h>

#include "features/tag_index/tag_index_feature_class.h"
#include "project/view/feature_view_class.h"

class wxCheckBox;
class wxSpinCtrl;
class wxStaticText;

namespace qvn {
class ProjectEventClass;
class ProjectFileCountEventClass;
}  // namespace qvn

// The page's controls: the explanation, the check box and the file limit.
class TagIndexPreferencesGeneratedPanelClass : public wxPanel {
public:
    TagIndexPreferencesGeneratedPanelClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                           const wxPoint& pos = wxDefaultPosition,
                                           const wxSize& size = wxSize(491, 468), long style = wxTAB_TRAVERSAL);

    wxStaticText* HelpText;
    wxCheckBox* EnableIndex;
    wxStaticText* FileLimitLabel;
    wxSpinCtrl* FileLimit;
};

namespace qvn {

// The event ids of the two kinds of file count.
extern const int ID_TAG_INDEX_UPDATED_COUNT;
extern const int ID_TAG_INDEX_CREATED_COUNT;

// Binds the controls to the feature's fields; the preferences dialog's
// transfer reads and writes them.
class TagIndexPreferencesPanelClass : public TagIndexPreferencesGeneratedPanelClass {
public:
    TagIndexPreferencesPanelClass(wxWindow* parent, TagIndexFeatureClass& feature);

    TagIndexFeatureClass& Feature;
};

class TagIndexViewClass : public FeatureViewClass {
public:
    explicit TagIndexViewClass(TagIndexFeatureClass& feature);
    ~TagIndexViewClass() override;

    void AddPreferenceWindow(wxBookCtrlBase* parent) override;

    // Asks the question with the caption "Tag projects"; true for Yes. Tests
    // replace it.
    virtual bool AskToTag(const wxString& question);

    void OnProjectsUpdated(ProjectEventClass& event);
    void OnProjectsCreated(ProjectEventClass& event);
    void OnProjectsRemoved(ProjectEventClass& event);
    void OnUpdatedProjectsCounted(ProjectFileCountEventClass& event);
    void OnCreatedProjectCounted(ProjectFileCountEventClass& event);

    TagIndexFeatureClass& Feature;
};

}  // namespace qvn
