// The validators on real controls, with their message boxes captured.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wx.h>

#include "support/modal_answers.h"
#include "widgets/validators.h"

using icu::UnicodeString;

namespace {

// The controls are children of the frame and outlive the test body, while the validators point at
// the body's local variables. Nothing may run a validator once the body has returned. Message
// boxes pile up in Answers.Messages over a whole test, so a count covers everything since the
// start or the last clear().
class ValidatorTest : public ::testing::Test {
protected:
    ValidatorTest() { Frame = new wxFrame(nullptr, wxID_ANY, "validators"); }
    ~ValidatorTest() override { Frame->Destroy(); }

    // Gives an empty string when no box was shown, which lets a table row use "" for "no message".
    // A box with an empty text would look the same.
    wxString LastMessage() const { return Answers.Messages.empty() ? wxString() : Answers.Messages.back().Message; }

    wxFrame* Frame;
    qvn_test::ModalAnswersClass Answers;
};

}  // namespace

TEST_F(ValidatorTest, DirectoryPicker) {
    wxFileName dir;
    // AssignDir takes the whole path as directories, so "site" doesn't become a file name.
    dir.AssignDir("/srv/site/");
    // The last argument is the window name, and the validator uses it as the subject of its
    // message below. The validator passed in is a temporary: wxWidgets keeps its own clone, so the
    // tests reach it through GetValidator().
    auto* picker = new wxDirPickerCtrl(Frame, wxID_ANY, "", "Select a folder", wxDefaultPosition, wxDefaultSize,
                                       wxDIRP_USE_TEXTCTRL, qvn::DirPickerValidatorClass(&dir), "Settings directory");
    ASSERT_TRUE(picker->GetValidator()->TransferToWindow());
    EXPECT_EQ("/srv/site", picker->GetPath());
    EXPECT_TRUE(picker->GetValidator()->Validate(Frame));
    EXPECT_TRUE(Answers.Messages.empty());

    // There is no trailing slash here, yet "www" must come back as the last directory. If it were
    // parsed as a file name, GetPath would stop at /var/ and HasName would be true.
    picker->SetPath("/var/www");
    ASSERT_TRUE(picker->GetValidator()->TransferFromWindow());
    EXPECT_EQ("/var/www/", dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));
    EXPECT_FALSE(dir.HasName());

    picker->SetPath("");
    EXPECT_FALSE(picker->GetValidator()->Validate(Frame));
    ASSERT_EQ(1u, Answers.Messages.size());
    EXPECT_EQ("Settings directory must have a value", Answers.Messages[0].Message);
    EXPECT_EQ("Error", Answers.Messages[0].Caption);

    // On a control of another kind: rejected without a message, nothing moved.
    auto* text = new wxTextCtrl(Frame, wxID_ANY, "/tmp");
    // The validator expects a directory picker and finds a text control. The message count stays
    // at 1, left over from the empty path above, and "/tmp" shows that TransferToWindow wrote
    // nothing.
    text->SetValidator(qvn::DirPickerValidatorClass(&dir));
    EXPECT_FALSE(text->GetValidator()->Validate(Frame));
    EXPECT_FALSE(text->GetValidator()->TransferFromWindow());
    EXPECT_FALSE(text->GetValidator()->TransferToWindow());
    EXPECT_EQ(1u, Answers.Messages.size());
    EXPECT_EQ("/tmp", text->GetValue());
}

TEST_F(ValidatorTest, FilePicker) {
    wxFileName file("/srv/site/index.php");
    auto* picker = new wxFilePickerCtrl(Frame, wxID_ANY, "", "Select a file", "*", wxDefaultPosition, wxDefaultSize,
                                        wxFLP_USE_TEXTCTRL, qvn::FilePickerValidatorClass(&file), "PHP executable");
    ASSERT_TRUE(picker->GetValidator()->TransferToWindow());
    EXPECT_EQ("/srv/site/index.php", picker->GetPath());
    // The stored name is replaced as a whole: folder, name and the .php extension all give way to
    // /usr/bin/php.
    picker->SetPath("/usr/bin/php");
    ASSERT_TRUE(picker->GetValidator()->TransferFromWindow());
    EXPECT_EQ("/usr/bin/php", file.GetFullPath());
    picker->SetPath("");
    EXPECT_FALSE(picker->GetValidator()->Validate(Frame));
    EXPECT_EQ("PHP executable must have a value", LastMessage());
}

TEST_F(ValidatorTest, RegularExpression) {
    UnicodeString expression("old");
    int mode = 0;
    auto* text = new wxTextCtrl(Frame, wxID_ANY, "");
    // Both arguments are pointers, so later changes to mode take effect without setting a new
    // validator.
    text->SetValidator(qvn::RegularExpressionValidatorClass(&expression, &mode));
    // This pointer stays good only while the control keeps this validator; another SetValidator
    // call would delete it.
    wxValidator* validator = text->GetValidator();
    ASSERT_TRUE(validator->TransferToWindow());
    EXPECT_EQ("old", text->GetValue());

    // Only mode 2 looks at the expression: the same "(" passes under 0 and 1. The offset is where
    // the parser stopped, so "a{2,1}", six characters long, reports 6, just behind the closing
    // brace.
    struct {
        int Mode;
        const char* Value;
        bool Accepted;
        const char* Message;
    } cases[] = {
        {0, "(", true, ""},
        {1, "(", true, ""},
        {2, "a+b", true, ""},
        {2, "(", false, "Regular expression error on offset:1\nIncorrectly nested parentheses in regexp pattern."},
        {2, "a{2,1}", false, "Regular expression error on offset:6\nIn {min,max}, max is less than min."},
        {2, "", false, "Regular expression cannot be empty."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Value);
        mode = c.Mode;
        text->ChangeValue(c.Value);
        // Without this, an accepted row would pick up the message of an earlier rejected one
        // instead of "".
        Answers.Messages.clear();
        EXPECT_EQ(c.Accepted, validator->Validate(Frame));
        EXPECT_EQ(c.Message, LastMessage());
    }
    // The compile error has an empty caption, the empty expression the
    // library's default one.
    mode = 2;
    text->ChangeValue("(");
    validator->Validate(Frame);
    EXPECT_EQ("", Answers.Messages.back().Caption);
    text->ChangeValue("");
    validator->Validate(Frame);
    EXPECT_EQ(wxString(wxMessageBoxCaptionStr), Answers.Messages.back().Caption);

    // An empty control keeps the old expression.
    EXPECT_FALSE(validator->TransferFromWindow());
    EXPECT_EQ(UnicodeString("old"), expression);
    text->ChangeValue("new.*");
    EXPECT_TRUE(validator->TransferFromWindow());
    EXPECT_EQ(UnicodeString("new.*"), expression);

    // The same on a combo box; without data or mode it rejects silently.
    auto* combo = new wxComboBox(Frame, wxID_ANY, "x{");
    combo->SetValidator(qvn::RegularExpressionValidatorClass(&expression, &mode));
    Answers.Messages.clear();
    EXPECT_FALSE(combo->GetValidator()->Validate(Frame));
    EXPECT_EQ(1u, Answers.Messages.size());
    // Each SetValidator replaces the previous clone, so GetValidator() is called afresh every
    // time. The count of 1 at the end is still the box from the "x{" check, which proves that the
    // null cases showed none.
    combo->SetValidator(qvn::RegularExpressionValidatorClass(&expression, nullptr));
    EXPECT_FALSE(combo->GetValidator()->Validate(Frame));
    combo->SetValidator(qvn::RegularExpressionValidatorClass(nullptr, &mode));
    EXPECT_FALSE(combo->GetValidator()->Validate(Frame));
    EXPECT_FALSE(combo->GetValidator()->TransferToWindow());
    EXPECT_EQ(1u, Answers.Messages.size());
}

// Calls the lookup directly, because the control test above reaches only two of these codes. The
// last three rows have no text of their own and must yield an empty string, two of them although
// they are regex codes. A failing row is reported by ICU's symbolic name for the code.
TEST(RegExErrorMessage, EveryPatternErrorHasItsText) {
    struct {
        UErrorCode Code;
        const char* Text;
    } rows[] = {
        {U_REGEX_RULE_SYNTAX, "Syntax error in regexp pattern."},
        {U_REGEX_BAD_ESCAPE_SEQUENCE, "Unrecognized backslash escape sequence in pattern."},
        {U_REGEX_PROPERTY_SYNTAX, "Incorrect Unicode property."},
        {U_REGEX_UNIMPLEMENTED, "Use of regexp feature that is not yet implemented."},
        {U_REGEX_MISMATCHED_PAREN, "Incorrectly nested parentheses in regexp pattern."},
        {U_REGEX_NUMBER_TOO_BIG, "Decimal number is too large."},
        {U_REGEX_BAD_INTERVAL, "Error in {min,max} interval."},
        {U_REGEX_MAX_LT_MIN, "In {min,max}, max is less than min."},
        {U_REGEX_INVALID_BACK_REF, "Back-reference to a non-existent capture group."},
        {U_REGEX_INVALID_FLAG, "Invalid value for match mode flags."},
        {U_REGEX_LOOK_BEHIND_LIMIT, "Look-Behind pattern matches must have a bounded maximum length."},
        {U_REGEX_SET_CONTAINS_STRING, "Regexps cannot have UnicodeSets containing strings."},
        {U_REGEX_OCTAL_TOO_BIG, "Octal character constants must be <= 0377."},
        {U_REGEX_MISSING_CLOSE_BRACKET, "Missing closing bracket on a bracket expression."},
        {U_REGEX_INVALID_RANGE, "In a character range [x-y], x is greater than y."},
        {U_REGEX_STACK_OVERFLOW, "Regular expression backtrack stack overflow."},
        {U_REGEX_TIME_OUT, "Maximum allowed match time exceeded."},
        {U_REGEX_STOPPED_BY_CALLER, "Matching operation aborted by user callback fn."},
        {U_REGEX_INTERNAL_ERROR, ""},
        {U_REGEX_INVALID_STATE, ""},
        {U_ILLEGAL_ARGUMENT_ERROR, ""},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.Text, qvn::RegExErrorMessage(row.Code)) << u_errorName(row.Code);
    }
}

TEST_F(ValidatorTest, UnicodeString) {
    UnicodeString value("start");
    // The true flag lets an empty value through, so clearing the control validates and also
    // empties the variable. The window name "Label" matters only later, in the message.
    auto* text = new wxTextCtrl(Frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                                qvn::UnicodeStringValidatorClass(&value, true), "Label");
    ASSERT_TRUE(text->GetValidator()->TransferToWindow());
    EXPECT_EQ("start", text->GetValue());
    text->ChangeValue("");
    EXPECT_TRUE(text->GetValidator()->Validate(Frame));
    ASSERT_TRUE(text->GetValidator()->TransferFromWindow());
    EXPECT_TRUE(value.isEmpty());

    // Swapping the validator leaves the control's text alone. It is still empty, and with the flag
    // now false that is refused.
    text->SetValidator(qvn::UnicodeStringValidatorClass(&value, false));
    EXPECT_FALSE(text->GetValidator()->Validate(Frame));
    EXPECT_EQ("Label cannot be empty", LastMessage());
    // The text holds two characters of two UTF-8 bytes each. Both sides are built from the same
    // escaped bytes, so the comparison doesn't depend on the source file's encoding, and a
    // byte-wise conversion would give six characters instead of four.
    text->ChangeValue(wxString::FromUTF8("Gr\xc3\xbc\xc3\x9f"));
    EXPECT_TRUE(text->GetValidator()->Validate(Frame));
    ASSERT_TRUE(text->GetValidator()->TransferFromWindow());
    EXPECT_EQ(UnicodeString::fromUTF8("Gr\xc3\xbc\xc3\x9f"), value);
}

TEST_F(ValidatorTest, NonEmptyText) {
    // This validator stores into a wxString, and its message takes its subject from the label
    // control rather than from the window name.
    wxString value;
    auto* label = new wxStaticText(Frame, wxID_ANY, "Name");
    auto* text = new wxTextCtrl(Frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0,
                                NonEmptyTextValidatorClass(&value, label));
    // Blanks alone count as empty.
    text->ChangeValue("   ");
    EXPECT_FALSE(text->GetValidator()->Validate(Frame));
    EXPECT_EQ("Name must have a value.", LastMessage());
    EXPECT_EQ("Error", Answers.Messages.back().Caption);
    // Blanks matter only for the check: the value is stored as typed, with both spaces kept.
    text->ChangeValue(" a ");
    EXPECT_TRUE(text->GetValidator()->Validate(Frame));
    ASSERT_TRUE(text->GetValidator()->TransferFromWindow());
    EXPECT_EQ(" a ", value);

    // Without a label the message starts with its fixed text.
    text->SetValidator(NonEmptyTextValidatorClass(&value, nullptr));
    text->ChangeValue("");
    EXPECT_FALSE(text->GetValidator()->Validate(Frame));
    EXPECT_EQ(" must have a value.", LastMessage());
}
