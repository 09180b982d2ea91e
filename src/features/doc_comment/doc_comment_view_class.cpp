/*
 * Opens, fills and closes the doc-comment popup. The menu command and the hover event both end in
 * ShowDocComment, which asks the tag cache for the symbol and then makes a panel or writes the
 * reason to the status bar. A click on the manual link goes the other way: the panel closes itself
 * and posts the event to the view, which starts the browser. FindPanel recognises an open panel by
 * its window name, which keeps a second one from opening in the same editor.
 */
#include "features/doc_comment/doc_comment_view_class.h"

#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_events.h"
#include "project/files/file_types.h"
#include "project_php/globals_class.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

const char PhpManualSiteAddress[] = "https://www.php.net/";

namespace {

const char PanelName[] = "DocComment";

}  // namespace

DocCommentPanelClass::DocCommentPanelClass(wxWindow* parent, DocCommentViewClass* view)
    : DocCommentPanelGeneratedClass(parent), View(view) {
    SetName(PanelName);
}

void DocCommentPanelClass::SetText(const wxString& text) {
    Text->GetBuffer().SetBasicStyle(wxRichTextAttr());
    // Rich text is drawn by its style attributes, so the tooltip text colour has to be in the
    // basic style and not just on the window.
    wxRichTextAttr attr;
    attr.SetTextColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    Text->SetBasicStyle(attr);
    Text->SetValue(text);
}

void DocCommentPanelClass::SetManualLink(const wxString& symbol) {
    ManualLink->SetURL(wxString::FromUTF8(PhpManualSiteAddress) + symbol);
    ManualLink->Show();
    // The link was hidden when the sizer last ran, so it gets its place in the row from this call.
    Layout();
}

void DocCommentPanelClass::Close() {
    // Close runs inside event handlers of the panel and its links, so destroying at once would
    // delete a control that is still on the call stack. Hiding takes the panel off the screen now,
    // and CallAfter destroys it once the event is over.
    Hide();
    CallAfter([this] { Destroy(); });
}

void DocCommentPanelClass::OnPanelKeyDown(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
        Close();
        return;
    }
    event.Skip();
}

// The event is not skipped, which keeps the hyperlink control from its default action of opening
// its address.
void DocCommentPanelClass::OnCloseLink(wxHyperlinkEvent&) { Close(); }

void DocCommentPanelClass::OnManualLink(wxHyperlinkEvent& event) {
    Close();
    if (View) {
        // Posting lets the view act after this handler has returned. The copy keeps the link's
        // identifier, by which the view's ID_MANUAL_LINK binding picks it up.
        wxHyperlinkEvent copy(event);
        wxPostEvent(View, copy);
    }
}

DocCommentViewClass::DocCommentViewClass(DocCommentFeatureClass& feature)
    : LaunchBrowser([](const wxString& url) { return wxLaunchDefaultBrowser(url); }), Feature(feature) {
    Bind(wxEVT_MENU, &DocCommentViewClass::OnShowDocComment, this, ID_SHOW_DOC_COMMENT);
    Bind(EVENT_CODE_CONTROL_HOVER, &DocCommentViewClass::OnCodeControlHover, this);
    Bind(wxEVT_HYPERLINK, &DocCommentViewClass::OnManualLink, this, DocCommentPanelGeneratedClass::ID_MANUAL_LINK);
}

DocCommentViewClass::~DocCommentViewClass() {
    Unbind(wxEVT_MENU, &DocCommentViewClass::OnShowDocComment, this, ID_SHOW_DOC_COMMENT);
    Unbind(EVENT_CODE_CONTROL_HOVER, &DocCommentViewClass::OnCodeControlHover, this);
    Unbind(wxEVT_HYPERLINK, &DocCommentViewClass::OnManualLink, this, DocCommentPanelGeneratedClass::ID_MANUAL_LINK);
}

void DocCommentViewClass::AddEditMenuItems(wxMenu* editMenu) {
    editMenu->Append(ID_SHOW_DOC_COMMENT, _("Show Doc Comment"),
                     _("Show PHP Doc comment of the symbol located at the current position"));
}

DocCommentPanelClass* DocCommentViewClass::FindPanel(CodeControlClass* control) {
    // The search covers the control and its descendants. With a null parent wxWidgets would search
    // all top-level windows, so callers test the control first.
    return dynamic_cast<DocCommentPanelClass*>(wxWindow::FindWindowByName(PanelName, control));
}

void DocCommentViewClass::OnShowDocComment(wxCommandEvent& event) {
    CodeControlClass* control = GetCurrentCodeControl();
    if (control && !FindPanel(control)) {
        ShowDocComment(control, control->GetCurrentPos());
    }
    event.Skip();
}

void DocCommentViewClass::OnCodeControlHover(wxCommandEvent& event) {
    auto* control = dynamic_cast<CodeControlClass*>(event.GetEventObject());
    // A negative position is ignored, and so is a hover while a panel is open in that editor.
    if (Feature.IsHoverEnabled() && control && !FindPanel(control) && event.GetInt() >= 0) {
        ShowDocComment(control, event.GetInt());
    }
    event.Skip();
}

void DocCommentViewClass::OnManualLink(wxHyperlinkEvent& event) { LaunchBrowser(event.GetURL()); }

void DocCommentViewClass::SetStatus(CodeControlClass* control, const wxString& text) {
    LastStatusText = text;
    if (StatusBarWithGaugeClass* statusBar = GetStatusBarWithGauge()) {
        statusBar->SetFirstFieldText(text);
    } else {
        control->SetFirstStatusText(text);
    }
}

void DocCommentViewClass::ShowDocComment(CodeControlClass* control, int pos) {
    if (control->GetFileType() != FileTypeClass::FILE_TYPE_PHP) {
        return;
    }
    // The lookup uses the end of the word, so it does not matter where in the word the position
    // lies. In the UTF-8 text "é foo" the end of foo is byte 6 but UTF-16 position 5.
    const int end = control->WordEndPosition(pos, true);
    const int start = control->WordStartPosition(pos, true);
    GlobalsClass& globals = Feature.Globals;
    wxString message;
    // The tag cache counts UTF-16 units of the text, the control bytes.
    const std::vector<PhpTagClass> tags = globals.TagCache.GetTagsAtPosition(
        control->GetIdString(), control->GetSafeText(), control->ByteToCharacterPosition(end),
        globals.AppState->AllEnabledSourceDirectories(), globals, message);
    // A message from the lookup itself takes precedence over the general "No match" text.
    if (tags.empty()) {
        const wxString word = IcuToWx(control->GetSafeTextRange(start, end));
        SetStatus(control, !message.empty() ? message : wxString::Format(_("No match for %s"), word));
        return;
    }
    // When several tags match, the first one is shown.
    const PhpTagClass& tag = tags.front();
    wxString content;
    if (!DocCommentContent(tag, content)) {
        SetStatus(control, wxString::Format(_("No content for %s"), IcuToWx(tag.Key)));
        return;
    }
    auto* panel = new DocCommentPanelClass(control, this);
    panel->SetPosition(control->PointFromPosition(start));
    panel->SetText(content);
    if (tag.IsNative) {
        panel->SetManualLink(IcuToWx(tag.Identifier));
    }
    // With the focus on the panel, Escape reaches its key handler without a click first.
    panel->SetFocus();
}

}  // namespace qvn
