/*
 * Carries values between dialog controls and data held elsewhere, and turns down values the dialog
 * must not accept. wxWidgets calls TransferToWindow when the dialog is initialised; on OK it runs
 * Validate and, if that passes, TransferFromWindow. Each method casts the attached window again to
 * the control kind it handles, so a validator on another control fails instead of touching the
 * data. The regular-expression and ICU string validators share the two text helpers and convert
 * between wxString and ICU strings at that boundary.
 */
#include "widgets/validators.h"

#include <memory>

#include <unicode/parseerr.h>
#include <unicode/regex.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "project/text/string_conversions.h"

namespace qvn {

namespace {

// The value of a text control or combo box; false for other controls.
bool ReadTextValue(wxWindow* window, wxString& value) {
    // Two casts are needed because wxComboBox does not derive from wxTextCtrl, although both have
    // GetValue.
    if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(window)) {
        value = text->GetValue();
        return true;
    }
    if (wxComboBox* combo = dynamic_cast<wxComboBox*>(window)) {
        value = combo->GetValue();
        return true;
    }
    // The value stays as the caller passed it, so a caller that ignores the result sees its own
    // initial string.
    return false;
}

bool WriteTextValue(wxWindow* window, const wxString& value) {
    if (wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(window)) {
        // On a text control SetValue also sends a text event, so handlers bound to that control
        // run during the transfer.
        text->SetValue(value);
        return true;
    }
    if (wxComboBox* combo = dynamic_cast<wxComboBox*>(window)) {
        combo->SetValue(value);
        return true;
    }
    return false;
}

// Both pickers refuse an empty path with the same message.
bool ValidatePickerPath(wxWindow* picker, const wxString& path) {
    // Only emptiness is checked; a path that does not exist on disk passes.
    if (!path.empty()) {
        return true;
    }
    // The message starts with the window name, so the dialog has to give the picker a name the
    // user will recognise.
    wxMessageBox(picker->GetName() + _(" must have a value"), _("Error"), wxOK | wxCENTRE, nullptr);
    return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Pickers
// ---------------------------------------------------------------------------

DirPickerValidatorClass::DirPickerValidatorClass(wxFileName* data) : Data(data) {}

// wxWindow::SetValidator keeps a clone, so the validator passed in may be a temporary. The clone
// writes through the same pointer, so the wxFileName must outlive the control.
wxObject* DirPickerValidatorClass::Clone() const {
    return new DirPickerValidatorClass(Data);
}

bool DirPickerValidatorClass::Validate(wxWindow*) {
    wxDirPickerCtrl* picker = dynamic_cast<wxDirPickerCtrl*>(GetWindow());
    // A control of another kind is rejected without a message, because the cast is tested first.
    return picker && ValidatePickerPath(picker, picker->GetPath());
}

bool DirPickerValidatorClass::TransferToWindow() {
    wxDirPickerCtrl* picker = dynamic_cast<wxDirPickerCtrl*>(GetWindow());
    if (!picker || !Data) {
        return false;
    }
    picker->SetPath(Data->GetPath(wxPATH_GET_VOLUME));
    return true;
}

bool DirPickerValidatorClass::TransferFromWindow() {
    wxDirPickerCtrl* picker = dynamic_cast<wxDirPickerCtrl*>(GetWindow());
    if (!picker || !Data) {
        return false;
    }
    // AssignDir takes the whole path as directories. With Assign, "/srv/site" would be split into
    // directory "/srv" and file name "site", and TransferToWindow, which writes only the directory
    // part, would then show "/srv".
    Data->AssignDir(picker->GetPath());
    return true;
}

FilePickerValidatorClass::FilePickerValidatorClass(wxFileName* data) : Data(data) {}

wxObject* FilePickerValidatorClass::Clone() const {
    return new FilePickerValidatorClass(Data);
}

bool FilePickerValidatorClass::Validate(wxWindow*) {
    wxFilePickerCtrl* picker = dynamic_cast<wxFilePickerCtrl*>(GetWindow());
    return picker && ValidatePickerPath(picker, picker->GetPath());
}

bool FilePickerValidatorClass::TransferToWindow() {
    wxFilePickerCtrl* picker = dynamic_cast<wxFilePickerCtrl*>(GetWindow());
    if (!picker || !Data) {
        return false;
    }
    picker->SetPath(Data->GetFullPath());
    return true;
}

bool FilePickerValidatorClass::TransferFromWindow() {
    wxFilePickerCtrl* picker = dynamic_cast<wxFilePickerCtrl*>(GetWindow());
    if (!picker || !Data) {
        return false;
    }
    // Assign splits the path into directory, name and extension, which GetFullPath joins again in
    // TransferToWindow.
    Data->Assign(picker->GetPath());
    return true;
}

// ---------------------------------------------------------------------------
// Regular expressions
// ---------------------------------------------------------------------------

wxString RegExErrorMessage(UErrorCode code) {
    // The texts are translated at each call, so they follow the current locale. The stack
    // overflow, time-out and callback codes arise while matching, not while compiling a pattern.
    switch (code) {
        case U_REGEX_RULE_SYNTAX: return _("Syntax error in regexp pattern.");
        case U_REGEX_BAD_ESCAPE_SEQUENCE: return _("Unrecognized backslash escape sequence in pattern.");
        case U_REGEX_PROPERTY_SYNTAX: return _("Incorrect Unicode property.");
        case U_REGEX_UNIMPLEMENTED: return _("Use of regexp feature that is not yet implemented.");
        case U_REGEX_MISMATCHED_PAREN: return _("Incorrectly nested parentheses in regexp pattern.");
        case U_REGEX_NUMBER_TOO_BIG: return _("Decimal number is too large.");
        case U_REGEX_BAD_INTERVAL: return _("Error in {min,max} interval.");
        case U_REGEX_MAX_LT_MIN: return _("In {min,max}, max is less than min.");
        case U_REGEX_INVALID_BACK_REF: return _("Back-reference to a non-existent capture group.");
        case U_REGEX_INVALID_FLAG: return _("Invalid value for match mode flags.");
        case U_REGEX_LOOK_BEHIND_LIMIT: return _("Look-Behind pattern matches must have a bounded maximum length.");
        case U_REGEX_SET_CONTAINS_STRING: return _("Regexps cannot have UnicodeSets containing strings.");
        case U_REGEX_OCTAL_TOO_BIG: return _("Octal character constants must be <= 0377.");
        case U_REGEX_MISSING_CLOSE_BRACKET: return _("Missing closing bracket on a bracket expression.");
        case U_REGEX_INVALID_RANGE: return _("In a character range [x-y], x is greater than y.");
        case U_REGEX_STACK_OVERFLOW: return _("Regular expression backtrack stack overflow.");
        case U_REGEX_TIME_OUT: return _("Maximum allowed match time exceeded.");
        case U_REGEX_STOPPED_BY_CALLER: return _("Matching operation aborted by user callback fn.");
        default: return wxString();
    }
}

// Joins a line with the error offset and the text for the code. For example, "a{3,2}" fails with
// U_REGEX_MAX_LT_MIN, so the second line says that max is less than min. For a code without a text
// the second line is empty.
wxString RegExCompileError(const UnicodeString& pattern) {
    UParseError parseError;
    // ICU functions do nothing when the status passed in is already a failure, so it must start at
    // U_ZERO_ERROR.
    UErrorCode status = U_ZERO_ERROR;
    // Compiled only to check it; the matcher compiles its own.
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(pattern, 0, parseError, status));
    // U_FAILURE is false for ICU warnings, so a pattern that compiles with a warning is accepted.
    if (compiled && !U_FAILURE(status)) {
        return wxString();
    }
    return wxString::Format(_("Regular expression error on offset:%d"), parseError.offset) + "\n" +
           RegExErrorMessage(status);
}

RegularExpressionValidatorClass::RegularExpressionValidatorClass(UnicodeString* data, int* mode)
    : Data(data), Mode(mode) {}

wxObject* RegularExpressionValidatorClass::Clone() const {
    return new RegularExpressionValidatorClass(Data, Mode);
}

bool RegularExpressionValidatorClass::Validate(wxWindow* parent) {
    if (!Mode || !Data) {
        return false;
    }
    // The mode is read through the pointer at each call, so the int must already hold the chosen
    // mode when validation runs. In other modes the text is not read at all.
    if (*Mode != 2) {
        return true;
    }
    wxString value;
    // The result is not checked: with another kind of control the value stays empty and ends in
    // the rejection below.
    ReadTextValue(GetWindow(), value);
    UnicodeString pattern = WxToIcu(value);
    if (pattern.isEmpty()) {
        wxMessageBox(_("Regular expression cannot be empty."), wxMessageBoxCaptionStr, wxOK | wxCENTRE, nullptr);
        return false;
    }
    wxString error = RegExCompileError(pattern);
    if (error.empty()) {
        return true;
    }
    wxMessageBox(error, wxGetTranslation(wxString()), wxCENTRE, parent);
    return false;
}

bool RegularExpressionValidatorClass::TransferToWindow() {
    return Data && WriteTextValue(GetWindow(), IcuToWx(*Data));
}

bool RegularExpressionValidatorClass::TransferFromWindow() {
    wxString value;
    // The target is written only after all three tests pass. The empty test applies in every mode,
    // whereas the one in Validate applies only in mode 2.
    if (!Data || !ReadTextValue(GetWindow(), value) || value.empty()) {
        return false;
    }
    *Data = WxToIcu(value);
    return true;
}

// ---------------------------------------------------------------------------
// ICU strings
// ---------------------------------------------------------------------------

UnicodeStringValidatorClass::UnicodeStringValidatorClass(UnicodeString* data, bool doAllowEmpty)
    : Data(data), DoAllowEmpty(doAllowEmpty) {}

wxObject* UnicodeStringValidatorClass::Clone() const {
    return new UnicodeStringValidatorClass(Data, DoAllowEmpty);
}

bool UnicodeStringValidatorClass::Validate(wxWindow* parent) {
    wxString value;
    ReadTextValue(GetWindow(), value);
    // Spaces count as a value here: " " passes even when empty values are not allowed, unlike in
    // NonEmptyTextValidatorClass.
    if (DoAllowEmpty || !value.empty()) {
        return true;
    }
    wxMessageBox(GetWindow()->GetName() + _(" cannot be empty"), _("Error"), wxOK | wxCENTRE, parent);
    return false;
}

bool UnicodeStringValidatorClass::TransferToWindow() {
    return Data && WriteTextValue(GetWindow(), IcuToWx(*Data));
}

bool UnicodeStringValidatorClass::TransferFromWindow() {
    wxString value;
    // An empty value is stored like any other, so clearing the control clears the string.
    if (!Data || !ReadTextValue(GetWindow(), value)) {
        return false;
    }
    *Data = WxToIcu(value);
    return true;
}

}  // namespace qvn

// ---------------------------------------------------------------------------
// Non-blank texts
// ---------------------------------------------------------------------------

NonEmptyTextValidatorClass::NonEmptyTextValidatorClass(wxString* data, wxStaticText* label)
    : Data(data), Label(label) {}

wxObject* NonEmptyTextValidatorClass::Clone() const {
    return new NonEmptyTextValidatorClass(Data, Label);
}

bool NonEmptyTextValidatorClass::Validate(wxWindow* parent) {
    // Only wxTextCtrl is handled here; for a combo box the value counts as blank and is rejected.
    wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
    wxString value = text ? text->GetValue() : wxString();
    // Strip returns a trimmed copy and leaves the value alone: "  a " becomes "a" and passes, "
    // " becomes empty and is rejected.
    if (!value.Strip(wxString::both).empty()) {
        return true;
    }
    wxString label = Label ? Label->GetLabel() : wxString();
    wxMessageBox(label + _(" must have a value."), _("Error"), wxOK, parent);
    return false;
}

bool NonEmptyTextValidatorClass::TransferToWindow() {
    wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
    if (!text || !Data) {
        return false;
    }
    text->SetValue(*Data);
    return true;
}

bool NonEmptyTextValidatorClass::TransferFromWindow() {
    wxTextCtrl* text = dynamic_cast<wxTextCtrl*>(GetWindow());
    if (!text || !Data) {
        return false;
    }
    *Data = text->GetValue();
    return true;
}
