// A small hand-written state machine over the text: one token at a time, most
// of them a single character, in fifteen regions.

#include <dabrin/language_discovery.h>
#include <dabrin/token.h>

#include "lexer/scanners.h"

namespace dabrin {

namespace {

using Syntax = LanguageDiscoveryClass::Syntax;

bool IsHtmlSpace(UChar c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsOpenerSpace(UChar c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }
bool IsLabelCharacter(UChar c) { return IsLabelStart(c) || (c >= '0' && c <= '9'); }
bool StartsWith(const UChar* p, const char* s) {
    for (; *s; ++p, ++s) {
        if (*p != static_cast<UChar>(*s)) return false;  // also stops at the NUL
    }
    return true;
}
// Length of a line break at p: 2 for CR LF, 1 for LF or CR, 0 otherwise.
int LineBreakLength(const UChar* p) {
    if (p[0] == '\r') return p[1] == '\n' ? 2 : 1;
    return p[0] == '\n' ? 1 : 0;
}

}  // namespace

// Text is kept because `at` opens the buffer again from it on each call. When opening fails, the
// earlier Text stays in place.
bool LanguageDiscoveryClass::Open(const icu::UnicodeString& text) {
    if (!Buffer.OpenString(text)) return false;
    Text = text;
    return true;
}

void LanguageDiscoveryClass::Close() { Buffer.Close(); }

LanguageDiscoveryClass::Syntax LanguageDiscoveryClass::at(int pos) {
    return at(pos, StateClass(), LineStartListener());
}

// Every token of a PHP region stops reading at a line break, and an HTML
// token before the "<?" of the region stops at that "<" at the latest: the
// state after a line break in these regions comes from the text before it.
LanguageDiscoveryClass::Syntax LanguageDiscoveryClass::at(int pos, const StateClass& start,
                                                          const LineStartListener& lineStarts) {
    // start is the state at the beginning of Text, not at pos. region is the state after the
    // tokens read so far, returnRegion the HTML region that "?>" goes back to.
    Syntax region = start.Region;
    Syntax returnRegion = start.ReturnRegion;
    if (!Buffer.OpenString(Text)) return SYNTAX_HTML;
    for (;;) {
        const int offset = static_cast<int>(Buffer.Current - Buffer.Buffer);
        // A token is read whole even when pos falls inside it: for "<?php " and pos 3 the first
        // step goes from offset 0 to 6, and the answer is SYNTAX_PHP_SCRIPT. A pos beyond the end
        // gets the region reached at the NUL.
        if (offset >= pos || *Buffer.Current == 0) return region;
        // CR LF is reported once, after its LF, and a lone CR is not reported. Lines inside a
        // heredoc or nowdoc body are not either, since the whole body passes within one turn of
        // this loop.
        if (lineStarts && offset > 0 && Buffer.Current[-1] == '\n' && region >= SYNTAX_PHP_SCRIPT &&
            region != SYNTAX_PHP_LINE_COMMENT) {
            lineStarts(offset, StateClass{region, returnRegion});
        }
        // ScanHeredoc and ScanNowdoc cut the label out from TokenStart, so it has to stand on the
        // "<<<" before Step moves Current.
        Buffer.MarkTokenStart();
        region = Step(region, returnRegion);
        if (region != SYNTAX_PHP_HEREDOC && region != SYNTAX_PHP_NOWDOC) continue;
        // The opener and the body are one token; the first body character is read.
        if (*Buffer.Current++ == 0) return region;
        const int result = region == SYNTAX_PHP_HEREDOC ? ScanHeredoc(&Buffer) : ScanNowdoc(&Buffer);
        const int after = static_cast<int>(Buffer.Current - Buffer.Buffer);
        // The offset just after the closing label still counts as inside: in "<<<A\nx\nA;" after
        // is 8, so pos 8 gives the heredoc and pos 9 the script. An unterminated body reaches to
        // the end of the text.
        if (result != TokenClass::T_CONSTANT_ENCAPSED_STRING || after >= pos) return region;
        region = SYNTAX_PHP_SCRIPT;
    }
}

LanguageDiscoveryClass::Syntax LanguageDiscoveryClass::Step(Syntax region, Syntax& returnRegion) {
    // Relies on the order of the enum: the HTML regions come before SYNTAX_PHP_SCRIPT, the PHP
    // regions from it on.
    return region < SYNTAX_PHP_SCRIPT ? StepHtml(region, returnRegion)
                                      : StepPhp(region, returnRegion);
}

// "<?" in any of its forms: "<?=", "<?php" with one white-space character, "<?".
bool LanguageDiscoveryClass::TryOpenTag(Syntax region, Syntax& returnRegion) {
    UChar*& p = Buffer.Current;
    if (p[0] != '<' || p[1] != '?') return false;
    returnRegion = region;
    if (p[2] == '=') {
        p += 3;
        return true;
    }
    static const char kPhp[] = "php";
    // Setting bit 0x20 folds ASCII capitals, so "<?PHP" matches too. A NUL fails the comparison,
    // which keeps the reads inside the text.
    int i = 0;
    while (i < 3 && (p[2 + i] | 0x20) == kPhp[i]) ++i;
    if (i == 3 && IsHtmlSpace(p[5])) {
        p += 6;
        if (p[-1] == '\r' && *p == '\n') ++p;
        return true;
    }
    p += 2;
    return true;
}

LanguageDiscoveryClass::Syntax LanguageDiscoveryClass::StepHtml(Syntax region,
                                                                Syntax& returnRegion) {
    UChar*& p = Buffer.Current;
    const bool phpAllowed = region != SYNTAX_HTML_COMMENT && region != SYNTAX_HTML_ENTITY;
    // Tried before the region's own rules, so that PHP can start inside an attribute value: in <a
    // href="<?= $u ?>"> returnRegion becomes the double-quoted value, "?>" resumes it and the next
    // quote closes it.
    if (phpAllowed && TryOpenTag(region, returnRegion)) return SYNTAX_PHP_SCRIPT;
    const UChar c = *p;
    switch (region) {
    case SYNTAX_HTML:
        if (StartsWith(p, "<!--")) { p += 4; return SYNTAX_HTML_COMMENT; }
        ++p;
        return c == '&' ? SYNTAX_HTML_ENTITY : c == '<' ? SYNTAX_HTML_TAG : region;
    case SYNTAX_HTML_TAG:
    case SYNTAX_HTML_ATTRIBUTE:
        if (StartsWith(p, "/>")) { p += 2; return SYNTAX_HTML; }
        ++p;
        if (c == '>') return SYNTAX_HTML;
        if (region == SYNTAX_HTML_TAG) return IsHtmlSpace(c) ? SYNTAX_HTML_ATTRIBUTE : region;
        if (c == '=') {
            // q looks past white space for a quote. Without one, p stays right after the "=" and
            // an unquoted value is read on in the attribute region.
            const UChar* q = p;
            while (IsHtmlSpace(*q)) ++q;
            if (*q == '\'') { p = const_cast<UChar*>(q) + 1; return SYNTAX_HTML_ATTRIBUTE_SINGLE_QUOTE_VALUE; }
            if (*q == '"') { p = const_cast<UChar*>(q) + 1; return SYNTAX_HTML_ATTRIBUTE_DOUBLE_QUOTE_VALUE; }
        }
        return region;
    case SYNTAX_HTML_ATTRIBUTE_SINGLE_QUOTE_VALUE:
    case SYNTAX_HTML_ATTRIBUTE_DOUBLE_QUOTE_VALUE: {
        const UChar quote = region == SYNTAX_HTML_ATTRIBUTE_SINGLE_QUOTE_VALUE ? '\'' : '"';
        if (c == '\\' && p[1] == quote) { p += 2; return region; }
        ++p;
        return c == quote ? SYNTAX_HTML_ATTRIBUTE : region;
    }
    case SYNTAX_HTML_ENTITY:
        ++p;
        return IsHtmlSpace(c) ? SYNTAX_HTML : region;
    default:  // SYNTAX_HTML_COMMENT
        if (StartsWith(p, "-->")) { p += 3; return SYNTAX_HTML; }
        ++p;
        return region;
    }
}

// "<<<", optional blanks, a label (bare, "quoted" or 'quoted'), a line break.
bool LanguageDiscoveryClass::TryHeredocOpener(Syntax& region) {
    // A copy, so that Current moves only once the whole opener has matched. After a false, StepPhp
    // reads the "<" as an ordinary character.
    const UChar* p = Buffer.Current;
    if (!StartsWith(p, "<<<")) return false;
    p += 3;
    while (IsOpenerSpace(*p)) ++p;
    const UChar quote = (*p == '\'' || *p == '"') ? *p : 0;
    if (quote) ++p;
    if (!IsLabelStart(*p)) return false;
    while (IsLabelCharacter(*p)) ++p;
    if (quote && *p++ != quote) return false;
    const int lineBreak = LineBreakLength(p);
    // The break has to follow the label directly: "<<<EOT;" is no opener.
    if (lineBreak == 0) return false;
    Buffer.Current = const_cast<UChar*>(p) + lineBreak;
    region = quote == '\'' ? Syntax::SYNTAX_PHP_NOWDOC : Syntax::SYNTAX_PHP_HEREDOC;
    return true;
}

LanguageDiscoveryClass::Syntax LanguageDiscoveryClass::StepPhp(Syntax region,
                                                               Syntax& returnRegion) {
    UChar*& p = Buffer.Current;
    const UChar c = *p;
    switch (region) {
    case SYNTAX_PHP_SCRIPT: {
        Syntax heredoc = region;
        if (TryHeredocOpener(heredoc)) return heredoc;
        if (StartsWith(p, "?>")) { p += 2; return returnRegion; }
        if (StartsWith(p, "//")) { p += 2; return SYNTAX_PHP_LINE_COMMENT; }
        if (StartsWith(p, "/*")) { p += 2; return SYNTAX_PHP_MULTI_LINE_COMMENT; }
        ++p;
        switch (c) {
        case '"': return SYNTAX_PHP_DOUBLE_QUOTE_STRING;
        case '\'': return SYNTAX_PHP_SINGLE_QUOTE_STRING;
        case '#': return SYNTAX_PHP_LINE_COMMENT;
        case '`': return SYNTAX_PHP_BACKTICK;
        default: return region;
        }
    }
    case SYNTAX_PHP_LINE_COMMENT:
        if (StartsWith(p, "?>")) { p += 2; return SYNTAX_HTML; }
        if (const int n = LineBreakLength(p)) { p += n; return SYNTAX_PHP_SCRIPT; }
        ++p;
        return region;
    case SYNTAX_PHP_MULTI_LINE_COMMENT:
        if (StartsWith(p, "*/")) { p += 2; return SYNTAX_PHP_SCRIPT; }
        ++p;
        return region;
    case SYNTAX_PHP_SINGLE_QUOTE_STRING:
    case SYNTAX_PHP_DOUBLE_QUOTE_STRING: {
        const UChar quote = region == SYNTAX_PHP_SINGLE_QUOTE_STRING ? '\'' : '"';
        // The pair is taken whole so that its second character cannot act again: in '\\' the two
        // backslashes go together and the quote after them closes the string.
        if (c == '\\' && (p[1] == quote || p[1] == '\\')) { p += 2; return region; }
        ++p;
        return c == quote ? SYNTAX_PHP_SCRIPT : region;
    }
    default:  // SYNTAX_PHP_BACKTICK; the heredoc regions are handled by `at`
        ++p;
        return c == '`' ? SYNTAX_PHP_SCRIPT : region;
    }
}

}  // namespace dabrin
