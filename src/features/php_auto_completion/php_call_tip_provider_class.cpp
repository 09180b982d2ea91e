/*
 * Finds the call around the caret by walking the styled text backwards, asks the tag cache what
 * the name before its "(" can mean, and shows the matching signatures as a Scintilla call tip.
 * ProvideTip refills Signatures and resets Current on a "(" or a forced request, then ends in
 * Highlight, which moves the highlight with the caret or cancels the tip. OnCallTipClick steps
 * Current through the stored list without a new lookup. Tip changes go through TipCall, which
 * keeps the Last fields in step with the control. The brace styler shares only the string and
 * comment test.
 */
#include "features/php_auto_completion/php_call_tip_provider_class.h"

#include <memory>

#include "project/state/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/files/file_types.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"

namespace qvn {

namespace {

// The UTF-8 length of the first count characters of text: the tip's
// positions are bytes of the UTF-8 text Scintilla shows.
int Utf8Length(const wxString& text, size_t count) {
    const wxScopedCharBuffer utf8 = text.Left(count).utf8_str();
    return static_cast<int>(utf8.length());
}

}  // namespace

bool IsPhpStringOrComment(wxStyledTextCtrl* control, int pos) {
    const int style = control->GetStyleAt(pos);
    if (style == PHP_STYLE_DOUBLE_QUOTE_STRING || style == PHP_STYLE_SINGLE_QUOTE_STRING ||
        style == PHP_STYLE_BLOCK_COMMENT || style == PHP_STYLE_LINE_COMMENT) {
        return true;
    }
    // A caret at the end of a line comment stands one past its last character, where the style can
    // already be another one, so the style before it decides. The pos > 0 test keeps that lookup
    // inside the text.
    return pos > 0 && control->GetStyleAt(pos - 1) == PHP_STYLE_LINE_COMMENT;
}

PhpCallTipProviderClass::PhpCallTipProviderClass(GlobalsClass& globals)
    : Current(0), LastHighlightStart(-1), LastHighlightEnd(-1), Globals(&globals) {}

bool PhpCallTipProviderClass::DoesSupport(int fileType) { return fileType == FileTypeClass::FILE_TYPE_PHP; }

wxString PhpCallTipProviderClass::TipText(const std::vector<PhpTagClass>& signatures, unsigned int index) {
    if (index >= signatures.size()) {
        return wxString();
    }
    const wxString signature = IcuToWx(signatures[index].Signature);
    if (signatures.size() == 1) {
        return signature;
    }
    // Scintilla draws the characters 1 and 2 as up and down arrows and reports clicks on them as
    // positions 1 and 2, which OnCallTipClick reads. Index 0 of 3 signatures puts "1 of 3" between
    // the arrows.
    return wxString::Format(wxT("%c %ld of %ld %c "), wxUniChar(1), static_cast<long>(index + 1),
                            static_cast<long>(signatures.size()), wxUniChar(2)) +
           signature;
}

void PhpCallTipProviderClass::TipCall(CodeControlClass* control, TipCallKinds kind, int pos, const wxString& text,
                                      int start, int end) {
    switch (kind) {
        case TIP_SHOW:
            control->CallTipShow(pos, text);
            LastTipText = text;
            LastHighlightStart = -1;
            LastHighlightEnd = -1;
            break;
        case TIP_HIGHLIGHT:
            control->CallTipSetHighlight(start, end);
            LastHighlightStart = start;
            LastHighlightEnd = end;
            break;
        case TIP_CANCEL: control->CallTipCancel(); break;
    }
}

// With the caret at the end of "foo(1, bar(2, 3), " the walk counts the last comma, skips the
// inner one at depth 1, counts the one after "1" and returns the "(" of foo with two commas. The
// count is added to *commas, so the caller sets it to 0 first, and after -1 it may cover only part
// of the text.
int PhpCallTipProviderClass::FindCallStart(CodeControlClass* control, int pos, int* commas) {
    // A ")" opens a nested call, whose "(" closes it again; only the commas
    // of this call count. The ")" at the caret itself (one typed for the
    // user) is no nested call.
    int depth = 0;
    for (int i = pos; i >= 0; --i) {
        if (IsPhpStringOrComment(control, i)) {
            continue;
        }
        const int ch = control->GetCharAt(i);
        if (ch == ')' && i != pos) {
            ++depth;
        } else if (ch == '(') {
            if (depth <= 0) {
                return i;
            }
            --depth;
        } else if (ch == ',' && depth == 0 && commas) {
            ++*commas;
        } else if (ch == ';') {
            return -1;
        }
    }
    return -1;
}

void PhpCallTipProviderClass::ProvideTip(CodeControlClass* control, wxChar typedCharacter, bool force,
                                         wxString& statusText) {
    const int pos = control->GetCurrentPos();
    if (typedCharacter == wxT(')') && IsPhpStringOrComment(control, pos)) {
        TipCall(control, TIP_CANCEL);
    }
    // Other characters keep the stored signatures and only let Highlight follow the caret, so
    // plain typing inside a call costs no tag lookup.
    if (force || typedCharacter == wxT('(')) {
        const int open = FindCallStart(control, pos);
        if (open >= 0) {
            Signatures.clear();
            Current = 0;
            const std::vector<wxFileName> sourceDirs = Globals->AppState->AllEnabledSourceDirectories();
            const UnicodeString text = control->GetSafeText();
            // The tag cache counts UTF-16 units, the control bytes.
            const std::vector<PhpTagClass> tags = Globals->TagCache.GetTagsAtPosition(
                control->GetIdString(), text, control->ByteToCharacterPosition(open), sourceDirs, *Globals,
                statusText);
            for (const PhpTagClass& tag : tags) {
                if (tag.Type == PhpTagClass::METHOD || tag.Type == PhpTagClass::FUNCTION) {
                    Signatures.push_back(tag);
                }
            }
            // Tags without a function or method among them are taken as a class, as in "new Foo(",
            // and the first one's constructors supply the signatures. The native tags are asked
            // only when the source directories have no match.
            if (Signatures.empty() && !tags.empty()) {
                const UnicodeString name =
                    tags.front().FullyQualifiedClassName() + UNICODE_STRING_SIMPLE("::__construct");
                std::unique_ptr<TagResultClass> result(Globals->TagCache.ExactTags(name, sourceDirs));
                std::vector<PhpTagClass> constructors = result->Matches();
                if (constructors.empty()) {
                    result.reset(Globals->TagCache.ExactNativeTags(name));
                    constructors = result->Matches();
                }
                for (const PhpTagClass& tag : constructors) {
                    if (tag.Type == PhpTagClass::METHOD && tag.Identifier == UNICODE_STRING_SIMPLE("__construct")) {
                        Signatures.push_back(tag);
                    }
                }
            }
            if (!Signatures.empty()) {
                // The tip must be up before Highlight runs below, because Highlight returns at
                // once when no tip is active.
                TipCall(control, TIP_SHOW, control->GetCurrentPos(), TipText(Signatures, 0));
            }
        }
    }
    Highlight(control);
}

void PhpCallTipProviderClass::Highlight(CodeControlClass* control) {
    if (!control->CallTipActive()) {
        return;
    }
    int commas = 0;
    const bool found = FindCallStart(control, control->GetCurrentPos(), &commas) >= 0;
    if (!found) {
        // The caret left the call (its ")" or a ";" lies behind it, or the
        // call's text is gone): the tip no longer describes anything.
        TipCall(control, TIP_CANCEL);
        return;
    }
    // Guards the index below: Signatures is empty when the last lookup matched nothing.
    if (Current >= Signatures.size()) {
        return;
    }
    const wxString signature = IcuToWx(Signatures[Current].Signature);
    int a = signature.Find(wxT('('));
    if (a == wxNOT_FOUND) {
        return;
    }
    // The last character, normally the ")", ends the final argument, as no comma follows it. In
    // "foo($a, $b)" the "(" is at 3, the comma at 6 and last is 10: no typed comma gives 3 to 6,
    // one comma gives 6 to 10.
    const int last = static_cast<int>(signature.length()) - 1;
    auto nextComma = [&](int from) {
        const size_t at = signature.find(wxT(','), from + 1);
        return at == wxString::npos ? last : static_cast<int>(at);
    };
    int b = nextComma(a);
    for (int i = 0; i < commas; ++i) {
        a = b;
        b = nextComma(a);
    }
    // A gap of 1 or less holds no argument: "foo()" gives 3 and 4, and more typed commas than
    // parameters leave a and b both at last.
    if (b - a > 1) {
        // The offsets so far are characters of the bare signature, so the arrow prefix is added
        // and both are turned into bytes. With two signatures the prefix is 11 bytes long, and 3
        // to 6 becomes 14 to 17.
        const wxString tip = TipText(Signatures, Current);
        const int prefix = Utf8Length(tip, tip.length() - signature.length());
        TipCall(control, TIP_HIGHLIGHT, 0, wxString(), prefix + Utf8Length(signature, a),
                prefix + Utf8Length(signature, b));
    }
}

void PhpCallTipProviderClass::OnCallTipClick(wxStyledTextEvent& event) {
    auto* control = dynamic_cast<CodeControlClass*>(event.GetEventObject());
    if (Signatures.empty() || !control) {
        event.Skip();
        return;
    }
    const unsigned int count = static_cast<unsigned int>(Signatures.size());
    const int position = event.GetPosition();
    if (position == 1) {
        // Both directions wrap around: with 3 signatures, up from index 0 goes to 2 and down from
        // 2 goes to 0. The extra range test also brings a Current beyond the list back to its last
        // entry.
        Current = (Current >= 1 && Current - 1 < count) ? Current - 1 : count - 1;
    } else if (position == 2) {
        Current = Current + 1 < count ? Current + 1 : 0;
    }
    if (position == 1 || position == 2) {
        const wxString text = TipText(Signatures, Current);
        if (!text.empty()) {
            TipCall(control, TIP_CANCEL);
            TipCall(control, TIP_SHOW, control->GetCurrentPos(), text);
        }
    }
    event.Skip();
}

bool PhpBraceMatchStylerClass::DoesSupport(int fileType) { return fileType == FileTypeClass::FILE_TYPE_PHP; }

void PhpBraceMatchStylerClass::Style(CodeControlClass* control, int caretPosition) {
    if (IsPhpStringOrComment(control, caretPosition)) {
        // Two invalid positions make Scintilla remove the brace highlight, so none stays behind
        // from the previous caret position.
        control->BraceHighlight(wxSTC_INVALID_POSITION, wxSTC_INVALID_POSITION);
        LastKind = BraceHighlightKind::None;
        return;
    }
    LastKind = BraceMatchStep(control, caretPosition, {});
}

}  // namespace qvn
