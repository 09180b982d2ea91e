// The "File Search" dialog of the outline's Add button: at every change of
// the text or the project it searches the global tag cache for classes or
// files of the projects, and hands the chosen tags back to the caller.
// ShowModal returns wxOK (4) when tags were chosen.
//
// Threads: GUI thread only; the searches run on it.
#pragma once

#include "project_php/php_tag_class.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace qvn {

class OutlineFeatureClass;

class FileSearchDialogGeneratedClass : public wxDialog {
public:
    FileSearchDialogGeneratedClass(wxWindow* parent, int id, const wxString& title, const wxPoint& pos,
                                   const wxSize& size, long style);
    ~FileSearchDialogGeneratedClass() override;

    wxStaticText* SearchLabel;
    wxTextCtrl* SearchText;
    wxStaticText* ProjectLabel;
    wxChoice* ProjectChoice;
    wxStaticText* MatchesLabel;
    wxCheckListBox* MatchesList;
    wxStdDialogButtonSizer* ButtonSizer;
    wxButton* OkButton;
    wxButton* CancelButton;

protected:
    virtual void OnSearchKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnSearchText(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSearchEnter(wxCommandEvent& event) { event.Skip(); }
    virtual void OnProjectChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMatchesListDoubleClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMatchesListKeyDown(wxKeyEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};

class FileSearchDialogClass : public FileSearchDialogGeneratedClass {
public:
    FileSearchDialogClass(wxWindow* parent, OutlineFeatureClass& feature, std::vector<PhpTagClass>& chosenTags);

    void FillProjectChoice();
    // Searches for the text of SearchText (two characters or more) and shows the matches.
    void Search();
    void ShowMatches(const wxString& text, const std::vector<PhpTagClass>& tags);

    OutlineFeatureClass& Feature;
    std::vector<PhpTagClass> MatchedTags;
    std::vector<PhpTagClass>& ChosenTags;

protected:
    void OnSearchKeyDown(wxKeyEvent& event) override;
    void OnSearchText(wxCommandEvent& event) override;
    void OnSearchEnter(wxCommandEvent& event) override;
    void OnProjectChoice(wxCommandEvent& event) override;
    void OnMatchesListDoubleClick(wxCommandEvent& event) override;
    void OnMatchesListKeyDown(wxKeyEvent& event) override;
    void OnOkButton(wxCommandEvent& event) override;

private:
    // Ends the dialog with the one match, the checked rows (two or more) or
    // the selected row; stays open with an empty list.
    void Choose();
};

// The tags matching a typed text in the cache (prefix matches of classes for
// two characters, exact classes or files for more), native tags and tags
// outside the projects removed.
class TagCacheClass;
class FileTypeClass;
class ProjectClass;
std::vector<PhpTagClass> FileSearchMatches(TagCacheClass& tagCache, const UnicodeString& text,
                                           const std::vector<ProjectClass*>& projects, const FileTypeClass& fileTypes);

}  // namespace qvn
