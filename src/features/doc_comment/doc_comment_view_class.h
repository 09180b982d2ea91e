// The doc-comment view: Edit > "Show Doc Comment" and Alt+hover over PHP text
// open a panel over the editor with what the tag cache knows of the symbol
// at the position: name, signature, declared type and cleaned PHPDoc, with a
// link to the PHP manual for PHP's own functions. One panel per editor; it
// closes with Escape, "Close" or after the manual link.
//
// Threads: GUI thread only. The panel is a child of its editor; the view
// outlives every panel.
#pragma once

#include <functional>

#include <wx/hyperlink.h>

#include "features/doc_comment/doc_comment_feature_class.h"
#include "features/doc_comment/doc_comment_forms.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class CodeControlClass;
class DocCommentViewClass;

// The address of the PHP manual: the symbol is appended to it.
extern const char PhpManualSiteAddress[];

class DocCommentPanelClass : public DocCommentPanelGeneratedClass {
public:
    // The parent is the editor that holds the symbol; the window's name is
    // "DocComment".
    DocCommentPanelClass(wxWindow* parent, DocCommentViewClass* view);

    void SetText(const wxString& text);
    // Points the manual link at the symbol's page and shows it.
    void SetManualLink(const wxString& symbol);
    // Destroys the panel after the current event.
    void Close();

protected:
    void OnPanelKeyDown(wxKeyEvent& event) override;
    void OnManualLink(wxHyperlinkEvent& event) override;
    void OnCloseLink(wxHyperlinkEvent& event) override;

private:
    DocCommentViewClass* View;
};

class DocCommentViewClass : public FeatureViewClass {
public:
    enum { ID_SHOW_DOC_COMMENT = 17899 };

    explicit DocCommentViewClass(DocCommentFeatureClass& feature);
    ~DocCommentViewClass() override;

    void AddEditMenuItems(wxMenu* editMenu) override;
    // Looks up the symbol at the byte position and opens the panel, or says
    // in the status bar why not.
    void ShowDocComment(CodeControlClass* control, int pos);

    void OnShowDocComment(wxCommandEvent& event);
    void OnCodeControlHover(wxCommandEvent& event);
    void OnManualLink(wxHyperlinkEvent& event);

    // The panel open in the editor, or null.
    static DocCommentPanelClass* FindPanel(CodeControlClass* control);

    // Opens an address in the web browser; tests put their own in.
    std::function<bool(const wxString&)> LaunchBrowser;
    // The last text ShowDocComment put in the status bar.
    wxString LastStatusText;

    DocCommentFeatureClass& Feature;

private:
    void SetStatus(CodeControlClass* control, const wxString& text);
};

}  // namespace qvn
