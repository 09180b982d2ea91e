// The variable, member or namespace chain that ends a piece of code, found by
// a backward scan with a few fixed rules (for code completion at the caret).

#include <dabrin/lexical_analyzer.h>

#include <unicode/uchar.h>

namespace dabrin {

namespace {

bool IsNameCharacter(UChar c) {
    return u_isalnum(c) || c == '_' || (c >= 127 && c <= 255);
}

// Position is the index to look at next, Result the part of the chain found to the right of it.
// Each step has to move Position left or set Stopped, or Run would not end. Empty code starts at
// -1 and gives an empty result.
class BackwardScanClass {
public:
    explicit BackwardScanClass(const icu::UnicodeString& code)
        : Code(code), Position(code.length() - 1) {}

    icu::UnicodeString Run() {
        while (!Stopped && Position >= 0) Step(Code[Position]);
        return Result;
    }

private:
    const icu::UnicodeString& Code;
    int32_t Position;
    icu::UnicodeString Result;
    bool Stopped = false;

    UChar At(int32_t p) const { return Code[p]; }
    bool PairAt(int32_t p, UChar first, UChar second) const {
        return p >= 1 && At(p - 1) == first && At(p) == second;
    }
    // Pieces are found from right to left, so each one goes in front of those already taken.
    void Take(int32_t from, int32_t count) { Result.insert(0, Code, from, count); }
    void SkipSpaces() {
        while (Position > 0 && u_isspace(At(Position))) --Position;
    }

    void Step(UChar c);
    void TakeName();
    void TakeSpaces();
    void TakeDollar();
    void TakeGroup(UChar close, UChar open);
    void TakeOperator(UChar first, UChar second);
};

void BackwardScanClass::Step(UChar c) {
    if (IsNameCharacter(c)) {
        TakeName();
    } else if (u_isspace(c) && Position > 0) {
        TakeSpaces();
    } else if (c == '$') {
        TakeDollar();
    } else if (c == ':' && Position > 1) {
        TakeOperator(':', ':');
    } else if (c == ')') {
        TakeGroup(')', '(');
    } else if (c == ']') {
        TakeGroup(']', '[');
    } else if (c == '>' && Position > 1) {
        TakeOperator('-', '>');
    } else if (c == '\\') {
        Take(Position, 1);
        --Position;
    } else {
        Stopped = true;
    }
}

void BackwardScanClass::TakeName() {
    int32_t start = Position;
    while (start > 0 && IsNameCharacter(At(start - 1))) --start;
    Take(start, Position - start + 1);
    Position = start - 1;
}

// Spaces count only when "->" or "::" stands before them.
void BackwardScanClass::TakeSpaces() {
    // The white space itself is dropped: "$a-> b" gives "$a->b". In "new Foo" no operator stands
    // before the space, so the scan ends with "Foo".
    SkipSpaces();
    if (Position > 1 && (PairAt(Position, ':', ':') || PairAt(Position, '-', '>'))) {
        Take(Position - 1, 2);
        Position -= 2;
    } else {
        Stopped = true;
    }
}

void BackwardScanClass::TakeDollar() {
    Take(Position, 1);
    --Position;
    // "$$a" gives "$a" and "$a->$b" gives "$b", while "Foo::$b" goes on through the "::" and is
    // taken whole.
    if (Position >= 0 && (At(Position) == '$' || PairAt(Position, '-', '>'))) Stopped = true;
}

// A parenthesised or bracketed group is taken verbatim.
void BackwardScanClass::TakeGroup(UChar close, UChar open) {
    Take(Position, 1);
    // Only brackets of the given kind count: "(c(1))", read from its end, takes depth through 1,
    // 2, 1, 0. Without an opening bracket the loop takes everything down to index 0, and Position
    // then becomes -1, which ends Run.
    int depth = 1;
    while (Position > 0 && depth > 0) {
        --Position;
        const UChar c = At(Position);
        if (c == close) ++depth;
        if (c == open) --depth;
        Take(Position, 1);
    }
    --Position;
}

void BackwardScanClass::TakeOperator(UChar first, UChar second) {
    if (!PairAt(Position, first, second)) {
        Stopped = true;
        return;
    }
    Take(Position - 1, 2);
    Position -= 2;
    if (Position < 0) Position = 0;
    // Skipped here because Step would hand the space to TakeSpaces, which stops unless another
    // operator precedes it: "$a ->b" would lose its "$a".
    SkipSpaces();
}

}  // namespace

icu::UnicodeString LexicalAnalyzerClass::LastExpression(const icu::UnicodeString& code) const {
    return BackwardScanClass(code).Run();
}

}  // namespace dabrin
