// The brace matching that the light languages share: a styler serves one file
// type and leaves braces alone while the caret stands in one of its lexer's
// suppressing styles (comments, strings, here-documents).
//
// Threads: GUI thread only. Owned by the view that registers it.
#pragma once

#include <initializer_list>
#include <vector>

#include "project/code_control/code_completion_provider_class.h"

namespace qvn {

// What a brace step left in the control (Scintilla cannot report it).
enum class BraceHighlightKind { None, Pair, Bad };

// The shared step: when the style at pos is one of suppressingStyles, or the
// character before pos is no brace of "()[]{}", all brace highlighting is
// removed; else the brace and its partner are highlighted, or the brace alone
// as a bad brace when it has none.
BraceHighlightKind BraceMatchStep(CodeControlClass* control, int pos, const std::vector<int>& suppressingStyles);

class StyleAwareBraceMatchStylerClass : public BraceMatchStylerClass {
public:
    StyleAwareBraceMatchStylerClass(int fileType, std::initializer_list<int> suppressingStyles)
        : FileType(fileType), SuppressingStyles(suppressingStyles) {}

    bool DoesSupport(int fileType) override { return fileType == FileType; }
    void Style(CodeControlClass* control, int caretPosition) override {
        LastKind = BraceMatchStep(control, caretPosition, SuppressingStyles);
    }

    // What the last Style call set.
    BraceHighlightKind LastKind = BraceHighlightKind::None;

private:
    int FileType;
    std::vector<int> SuppressingStyles;
};

}  // namespace qvn
