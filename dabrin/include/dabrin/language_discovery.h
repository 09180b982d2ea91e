#ifndef DABRIN_LANGUAGE_DISCOVERY_H
#define DABRIN_LANGUAGE_DISCOVERY_H

// Tells which kind of syntax region (HTML text, tag, attribute, PHP code,
// string, comment, heredoc, ...) holds a position of a text that mixes HTML
// and PHP. Every question scans the text again from its start (or from a
// line start that an earlier scan reported), so questions are independent and
// may come in any order. One thread at a time; objects cannot be copied.

#include <dabrin/buffer.h>

#include <functional>

#include <unicode/unistr.h>

namespace dabrin {

class LanguageDiscoveryClass {
public:
    enum Syntax {
        SYNTAX_HTML = 0,                               // HTML text; the start of the text
        SYNTAX_HTML_TAG = 1,                           // a tag, before any white space
        SYNTAX_HTML_ATTRIBUTE = 2,                     // a tag after white space
        SYNTAX_HTML_ATTRIBUTE_SINGLE_QUOTE_VALUE = 3,  // an attribute value in '...'
        SYNTAX_HTML_ATTRIBUTE_DOUBLE_QUOTE_VALUE = 4,  // an attribute value in "..."
        SYNTAX_HTML_ENTITY = 5,                        // after "&"
        SYNTAX_HTML_COMMENT = 6,                       // inside "<!--"
        SYNTAX_PHP_SCRIPT = 7,                         // PHP code
        SYNTAX_PHP_LINE_COMMENT = 8,                   // after "//" or "#"
        SYNTAX_PHP_MULTI_LINE_COMMENT = 9,             // inside "/*"
        SYNTAX_PHP_SINGLE_QUOTE_STRING = 10,
        SYNTAX_PHP_DOUBLE_QUOTE_STRING = 11,
        SYNTAX_PHP_HEREDOC = 12,                       // from "<<<" to the closing label
        SYNTAX_PHP_NOWDOC = 13,
        SYNTAX_PHP_BACKTICK = 14,
    };

    // The scan's state between two tokens: the region, and the one that "?>"
    // returns to.
    struct StateClass {
        Syntax Region = SYNTAX_HTML;
        Syntax ReturnRegion = SYNTAX_HTML;
    };
    // Hears a UTF-16 offset of the opened text and the state there.
    using LineStartListener = std::function<void(int offset, const StateClass& state)>;

    LanguageDiscoveryClass() = default;
    LanguageDiscoveryClass(const LanguageDiscoveryClass&) = delete;
    LanguageDiscoveryClass& operator=(const LanguageDiscoveryClass&) = delete;

    // Keeps a copy of `text` for later questions. False for an empty text; the
    // previous copy then stays.
    bool Open(const icu::UnicodeString& text);

    // The region in force at UTF-16 offset `pos`: the region after every token
    // that starts before pos. SYNTAX_HTML for pos <= 0 or when nothing was
    // opened; the region at the end of the text for pos beyond it.
    Syntax at(int pos);

    // The same for an opened text that starts in state `start`, and each line
    // start (after a "\n") before pos where the scan is in PHP code, a PHP
    // string, a block comment or a backtick command goes to `lineStarts` (may
    // be empty). The state at such a line start depends on nothing after it,
    // so a later scan of the text from that line on, started in that state,
    // gives what a scan from the start of the text gives.
    Syntax at(int pos, const StateClass& start, const LineStartListener& lineStarts);

    // Frees the scan buffer; the text copy stays, so `at` still works.
    void Close();

private:
    UCharBufferClass Buffer;
    icu::UnicodeString Text;

    Syntax Step(Syntax region, Syntax& returnRegion);
    Syntax StepHtml(Syntax region, Syntax& returnRegion);
    Syntax StepPhp(Syntax region, Syntax& returnRegion);
    bool TryOpenTag(Syntax region, Syntax& returnRegion);
    bool TryHeredocOpener(Syntax& region);
};

}  // namespace dabrin

#endif
