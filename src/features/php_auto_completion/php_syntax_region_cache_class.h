// The syntax region at the caret of a PHP document (the one that decides what
// completion offers) without scanning the whole text before the caret on
// every key: a scan notes its state at line starts in PHP code every 2 K
// characters or so, and the next question resumes at the last noted line
// start before the caret that no change since reached. The control's change
// log tells which ones those are; without it every question scans anew.
//
// Threads: GUI thread only. Copyable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <dabrin/language_discovery.h>
#include <wx/string.h>

#include "project/code_control/text_change_log_class.h"

namespace qvn {

class PhpSyntaxRegionCacheClass {
public:
    // What LanguageDiscoveryClass::at gives for the last character of the
    // UTF-8 text (from the start of the document identified by identifier,
    // whose changes are noted in changes, when not null) converted to
    // UTF-16; SYNTAX_HTML for an empty text.
    dabrin::LanguageDiscoveryClass::Syntax RegionAtEnd(const wxString& identifier, std::string_view text,
                                                       const TextChangeLogClass* changes);

private:
    // A line start and the scan's state there.
    struct CheckpointClass {
        size_t Byte = 0;
        dabrin::LanguageDiscoveryClass::StateClass State;
    };

    // Drops what the text's changes since the last question reached.
    void Forget(const wxString& identifier, const TextChangeLogClass* changes);
    // Notes the line starts of a scan from the last checkpoint over window,
    // which begins at byte start of the text.
    void Note(std::string_view text, size_t start, const icu::UnicodeString& window,
              const std::vector<std::pair<int, dabrin::LanguageDiscoveryClass::StateClass>>& lineStarts);

    wxString Identifier;
    // The change log's stamp at the last question.
    std::uint64_t Stamp = 0;
    std::vector<CheckpointClass> Checkpoints;
};

}  // namespace qvn
