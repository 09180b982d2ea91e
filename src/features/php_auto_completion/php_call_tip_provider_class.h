// The call tips and brace highlights of PHP documents: the signature of the
// function or method whose argument list holds the caret, with the argument
// under the caret highlighted and arrows through several matching
// signatures; and the brace pair next to the caret. Both ignore braces and
// parentheses inside PHP strings and comments.
//
// Positions are Scintilla byte positions of the control, except where the
// tag cache is asked: it gets UTF-16 offsets of the control's text.
//
// Threads: GUI thread only. Owned by the completion view.
#pragma once

#include <vector>

#include <wx/stc/stc.h>

#include "project/code_control/brace_match_styler_class.h"
#include "project/code_control/code_completion_provider_class.h"
#include "project_php/php_tag_class.h"

namespace qvn {

class GlobalsClass;

// The PHP lexer's styles of strings and comments: double-quoted string,
// single-quoted string, block comment, line comment.
enum PhpStringCommentStyles {
    PHP_STYLE_DOUBLE_QUOTE_STRING = 119,
    PHP_STYLE_SINGLE_QUOTE_STRING = 120,
    PHP_STYLE_BLOCK_COMMENT = 124,
    PHP_STYLE_LINE_COMMENT = 125
};

// Whether the byte position stands in a PHP string or comment: its style is
// one of the four, or the style before it is the line comment's.
bool IsPhpStringOrComment(wxStyledTextCtrl* control, int pos);

class PhpCallTipProviderClass : public CallTipProviderClass {
public:
    explicit PhpCallTipProviderClass(GlobalsClass& globals);

    bool DoesSupport(int fileType) override;
    void ProvideTip(CodeControlClass* control, wxChar typedCharacter, bool force, wxString& statusText) override;
    // A click on the tip's arrows (position 1 up, 2 down) shows the previous
    // or next signature; the event always goes on.
    void OnCallTipClick(wxStyledTextEvent& event);

    // The tip for signatures[index]: the signature itself when it is the only
    // one, else the arrows and "n of m" in front of it; empty when index is
    // out of range.
    static wxString TipText(const std::vector<PhpTagClass>& signatures, unsigned int index);

    // What the provider does to a tip, each through TipCall.
    enum TipCallKinds { TIP_SHOW, TIP_HIGHLIGHT, TIP_CANCEL };
    // Shows the text at the byte position, highlights the bytes start to end
    // of the shown tip, or cancels the tip; and records the call in the Last
    // fields, since Scintilla reports neither a tip's text nor its highlight.
    void TipCall(CodeControlClass* control, TipCallKinds kind, int pos = 0, const wxString& text = wxString(),
                 int start = 0, int end = 0);

    std::vector<PhpTagClass> Signatures;
    unsigned int Current;

    // The last shown text and highlight (-1, -1 until one was set); the tip's
    // highlight is forgotten whenever a tip is shown.
    wxString LastTipText;
    int LastHighlightStart;
    int LastHighlightEnd;

private:
    // The "(" that opens the call around pos, or -1 (a ";" or the start of
    // the text came first); counts the call's own commas into commas.
    int FindCallStart(CodeControlClass* control, int pos, int* commas = nullptr);
    void Highlight(CodeControlClass* control);

    GlobalsClass* Globals;
};

class PhpBraceMatchStylerClass : public BraceMatchStylerClass {
public:
    bool DoesSupport(int fileType) override;
    void Style(CodeControlClass* control, int caretPosition) override;

    // What the last Style call set.
    BraceHighlightKind LastKind = BraceHighlightKind::None;
};

}  // namespace qvn
