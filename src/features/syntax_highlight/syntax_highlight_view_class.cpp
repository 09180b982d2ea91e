/*
 * Restyles editors in response to application events. New and opened editors, the current one
 * after a save under another name, and the open ones after the preferences were saved go through
 * ApplyPreferences, which loads missing bitmaps and passes the options and the feature's PHP
 * version to ApplySyntaxHighlight. Each handler skips its event so that other handlers still
 * receive it.
 */
#include "features/syntax_highlight/syntax_highlight_view_class.h"

#include <wx/bookctrl.h>

#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/app/app_events.h"
#include "project/code_control/editor_events.h"
#include "themes/edit_colors_panel_class.h"

namespace qvn {

SyntaxHighlightViewClass::SyntaxHighlightViewClass(SyntaxHighlightFeatureClass& feature) : Feature(feature) {
    Bind(EVENT_APP_FILE_NEW, &SyntaxHighlightViewClass::OnAppFileNew, this);
    Bind(EVENT_APP_FILE_OPENED, &SyntaxHighlightViewClass::OnAppFileOpened, this);
    Bind(EVENT_APP_READY, &SyntaxHighlightViewClass::OnAppReady, this);
    Bind(EVENT_APP_PREFERENCES_SAVED, &SyntaxHighlightViewClass::OnPreferencesSaved, this);
    Bind(EVENT_APP_FILE_SAVED_AS, &SyntaxHighlightViewClass::OnAppFileSavedAs, this);
}

SyntaxHighlightViewClass::~SyntaxHighlightViewClass() {
    // Each Unbind repeats the event, method and handler of its Bind, because wxWidgets finds the
    // entry to remove by comparing them.
    Unbind(EVENT_APP_FILE_NEW, &SyntaxHighlightViewClass::OnAppFileNew, this);
    Unbind(EVENT_APP_FILE_OPENED, &SyntaxHighlightViewClass::OnAppFileOpened, this);
    Unbind(EVENT_APP_READY, &SyntaxHighlightViewClass::OnAppReady, this);
    Unbind(EVENT_APP_PREFERENCES_SAVED, &SyntaxHighlightViewClass::OnPreferencesSaved, this);
    Unbind(EVENT_APP_FILE_SAVED_AS, &SyntaxHighlightViewClass::OnAppFileSavedAs, this);
}

void SyntaxHighlightViewClass::ApplyPreferences(CodeControlClass* control, CodeControlOptionsClass& options) {
    LoadMarkerBitmaps();
    ApplySyntaxHighlight(control, options, Bitmaps, Feature.PhpVersion());
}

void SyntaxHighlightViewClass::AddPreferenceWindow(wxBookCtrlBase* parent) {
    auto* page = new EditColorsPanelClass(parent, AppOptions(), [this](CodeControlClass* control,
                                                                      CodeControlOptionsClass& options) {
        // Styles with the options the page passes in, which need not be AppOptions(). The callback
        // captures this, so the view has to outlive its use by the page.
        ApplyPreferences(control, options);
    });
    parent->AddPage(page, _("Styles & Colors"));
}

void SyntaxHighlightViewClass::LoadMarkerBitmaps() { Bitmaps.Load(); }

CodeControlOptionsClass& SyntaxHighlightViewClass::AppOptions() {
    return Feature.App.Preferences.CodeControlOptions;
}

void SyntaxHighlightViewClass::OnAppFileNew(CodeControlEventClass& event) {
    if (event.GetCodeControl()) {
        ApplyPreferences(event.GetCodeControl(), AppOptions());
    }
    event.Skip();
}

void SyntaxHighlightViewClass::OnAppFileOpened(CodeControlEventClass& event) {
    // Runs even when the event carries no control; the second call inside ApplyPreferences then
    // finds the valid bitmaps and leaves them.
    LoadMarkerBitmaps();
    if (event.GetCodeControl()) {
        ApplyPreferences(event.GetCodeControl(), AppOptions());
    }
    event.Skip();
}

void SyntaxHighlightViewClass::OnAppReady(wxCommandEvent& event) {
    LoadMarkerBitmaps();
    event.Skip();
}

void SyntaxHighlightViewClass::OnPreferencesSaved(wxCommandEvent& event) {
    // ApplyPreferences asks for the PHP version again for each control, so a changed version
    // reaches the open editors here too.
    for (CodeControlClass* control : AllCodeControls()) {
        ApplyPreferences(control, AppOptions());
    }
    event.Skip();
}

// Only the current page: the one that was just saved under its new name.
void SyntaxHighlightViewClass::OnAppFileSavedAs(wxCommandEvent& event) {
    // The new name can mean another file type and so another lexer and keyword set.
    if (CodeControlClass* control = GetCurrentCodeControl()) {
        ApplyPreferences(control, AppOptions());
    }
    event.Skip();
}

}  // namespace qvn
