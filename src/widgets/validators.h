// Validators for the values that the library's own validators do not move:
// a directory or a file held as a wxFileName (picker controls), an ICU
// regular expression that must compile while its search is in
// regular-expression mode, any ICU string, and a text that must not be blank.
//
// Each validator points at data owned by the dialog or its caller and never
// frees it; Clone copies the pointers. Validate shows at most one message box
// and returns false when it rejects; the transfers return false and change
// nothing when the validator sits on a control of another kind.
//
// Threads: GUI thread only.
#pragma once

#include <unicode/unistr.h>
#include <unicode/utypes.h>
#include <wx/filename.h>
#include <wx/validate.h>

class wxStaticText;

namespace qvn {

using icu::UnicodeString;

// A wxDirPickerCtrl and a directory.
class DirPickerValidatorClass : public wxValidator {
public:
    explicit DirPickerValidatorClass(wxFileName* data);
    wxObject* Clone() const override;
    // An empty path: "<window name> must have a value".
    bool Validate(wxWindow* parent) override;
    // The directory with its volume and without a trailing separator.
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    wxFileName* Data;
};

// A wxFilePickerCtrl and a file.
class FilePickerValidatorClass : public wxValidator {
public:
    explicit FilePickerValidatorClass(wxFileName* data);
    wxObject* Clone() const override;
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    wxFileName* Data;
};

// A wxTextCtrl or wxComboBox and a search expression; the expression is
// checked only while *mode is 2 (ICU regular expression).
class RegularExpressionValidatorClass : public wxValidator {
public:
    RegularExpressionValidatorClass(UnicodeString* data, int* mode);
    wxObject* Clone() const override;
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    // An empty control keeps the stored expression and answers false.
    bool TransferFromWindow() override;

private:
    UnicodeString* Data;
    int* Mode;
};

// A wxTextCtrl or wxComboBox and any ICU string.
class UnicodeStringValidatorClass : public wxValidator {
public:
    UnicodeStringValidatorClass(UnicodeString* data, bool doAllowEmpty);
    wxObject* Clone() const override;
    // Unless empty values are allowed: "<window name> cannot be empty".
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    UnicodeString* Data;
    bool DoAllowEmpty;
};

// The message for an ICU regular-expression error code; empty for codes that
// are not about the pattern (internal error, invalid state, any other).
wxString RegExErrorMessage(UErrorCode code);

// The compile error of a pattern, as the regular-expression validator shows
// it; empty when the pattern compiles.
wxString RegExCompileError(const UnicodeString& pattern);

}  // namespace qvn

// A wxTextCtrl and a text that is not blank; the label (may be null) names
// the value in the message. The text is stored untrimmed.
class NonEmptyTextValidatorClass : public wxValidator {
public:
    NonEmptyTextValidatorClass(wxString* data, wxStaticText* label);
    wxObject* Clone() const override;
    bool Validate(wxWindow* parent) override;
    bool TransferToWindow() override;
    bool TransferFromWindow() override;

private:
    wxString* Data;
    wxStaticText* Label;
};
