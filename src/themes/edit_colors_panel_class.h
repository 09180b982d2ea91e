// The "Styles & Colors" page of the preferences dialog: a colour theme or the
// font, colours, bold and italic of any single style, shown at once in four
// preview editors (PHP, SQL, CSS, JavaScript). Every edit goes to a private
// copy of the editor options; the application's styles change only when the
// dialog is confirmed (TransferDataFromWindow).
//
// Threads: GUI thread only; the page belongs to the preferences dialog's book.
#pragma once

#include <functional>

#include <wx/panel.h>

#include "project/code_control/code_control_options_class.h"
#include "project/tasks/event_sink.h"
#include "project/files/file_types.h"

class wxAuiNotebook;
class wxCheckBox;
class wxChoice;
class wxColourPickerCtrl;
class wxColourPickerEvent;
class wxFontPickerCtrl;
class wxFontPickerEvent;
class wxListBox;

namespace qvn {

class CodeControlClass;

// The page's form; its handlers let the events continue.
class SyntaxHighlightPanelGeneratedClass : public wxPanel {
public:
    enum {
        ID_HELP = 1001,
        ID_FOREGROUND = 1002,
        ID_BACKGROUND = 1003,
        ID_BOLD = 1004,
        ID_ITALIC = 1005,
        ID_PREVIEW_LABEL = 1006,
        ID_PREVIEW = 1007,
    };

    SyntaxHighlightPanelGeneratedClass(wxWindow* parent, wxWindowID id = 1000,
                                       const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(533, 480),
                                       long style = wxTAB_TRAVERSAL);

    virtual void OnThemeChoice(wxCommandEvent& event) { event.Skip(); }
    virtual void OnListBox(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFontChanged(wxFontPickerEvent& event);
    virtual void OnColorChanged(wxColourPickerEvent& event);
    virtual void OnCheck(wxCommandEvent& event) { event.Skip(); }

    wxChoice* ThemeChoice;
    wxListBox* StylesList;
    wxFontPickerCtrl* FontPicker;
    wxColourPickerCtrl* ForegroundColorPicker;
    wxColourPickerCtrl* BackgroundColorPicker;
    wxCheckBox* BoldCheck;
    wxCheckBox* ItalicCheck;
    wxAuiNotebook* PreviewNotebook;
};

// Sets a preview editor up for its language from the given options (the
// syntax highlighter's own set-up).
using PreviewStylerClass = std::function<void(CodeControlClass*, CodeControlOptionsClass&)>;

class EditColorsPanelClass : public SyntaxHighlightPanelGeneratedClass {
public:
    // Copies the options (kept by reference for TransferDataFromWindow) and
    // builds the lists and the previews.
    EditColorsPanelClass(wxWindow* parent, CodeControlOptionsClass& options, PreviewStylerClass styler);
    // The previews go first: they use the copy and the sink of the page.
    ~EditColorsPanelClass() override;

    // The edited styles become the application's (the thirteen lists only).
    bool TransferDataFromWindow() override;

    void OnThemeChoice(wxCommandEvent& event) override;
    void OnListBox(wxCommandEvent& event) override;
    void OnFontChanged(wxFontPickerEvent& event) override;
    void OnColorChanged(wxColourPickerEvent& event) override;
    void OnCheck(wxCommandEvent& event) override;

    CodeControlOptionsClass* CodeControlOptions;
    CodeControlOptionsClass EditedOptions;
    CodeControlClass* PhpPreview = nullptr;
    CodeControlClass* SqlPreview = nullptr;
    CodeControlClass* CssPreview = nullptr;
    CodeControlClass* JsPreview = nullptr;
    FileTypeClass PreviewFileTypes;
    // Empty: the previews announce nothing to the application.
    EventSinkClass PreviewEventSink;

private:
    void FillStyles();
    void CreatePreviews();
    void RestylePreviews();
    void ShowStyle(const StylePreferenceClass& style);
    StylePreferenceClass* SelectedStyle() const;

    PreviewStylerClass Styler;
};

}  // namespace qvn
