/*
 * Collects the matches of a prepared finder in one text as hits, and cuts a hit's preview into
 * pieces for drawing. The search and the line count move forward together, so line ends are
 * counted in a single pass however many hits there are. A hit stores its match offset in UTF-16
 * units from the start of its line, and SplitPreview converts the preview back to UTF-16 before it
 * applies that offset.
 */
#include "features/find_in_files/find_in_files_text_hits.h"

#include <algorithm>

#include "project/text/string_conversions.h"

namespace qvn {

namespace {

bool IsLineEnd(UChar c) { return c == '\n' || c == '\r'; }

bool IsLeadingSpace(UChar c) { return c == ' ' || c == '\t' || c == '\v' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<FindInFilesHitClass> FindHitsInText(const wxString& fileName, const UnicodeString& text,
                                                FinderClass& finder, int maxHits) {
    std::vector<FindInFilesHitClass> hits;
    const int length = text.length();
    int lineNumber = 1;  // of the line that starts at lineStart
    int lineStart = 0;
    int scanned = 0;  // line ends before this position are counted
    int start = 0;
    int position = 0;
    int matchLength = 0;
    while (static_cast<int>(hits.size()) < maxHits && start <= length && finder.FindNext(text, start) &&
           finder.GetLastMatch(position, matchLength)) {
        // A CR LF pair counts once, at its LF. In "a\r\nbcd" a match at 4 leaves lineNumber 2 and
        // lineStart 3, so the hit's line offset is 1.
        for (; scanned < position; ++scanned) {
            const UChar c = text.charAt(scanned);
            if (c == '\n' || (c == '\r' && (scanned + 1 >= length || text.charAt(scanned + 1) != '\n'))) {
                ++lineNumber;
                lineStart = scanned + 1;
            }
        }
        int lineEnd = position;
        while (lineEnd < length && !IsLineEnd(text.charAt(lineEnd))) {
            ++lineEnd;
        }
        UnicodeString line(text, lineStart, lineEnd - lineStart);
        hits.emplace_back(fileName, IcuToWx(line), lineNumber, position - lineStart, start, matchLength);
        // An empty match moves on by one unit, so the search always ends.
        start = position + std::max(matchLength, 1);
    }
    return hits;
}

void SplitPreview(const FindInFilesHitClass& hit, wxString& before, wxString& match, wxString& after) {
    const UnicodeString preview = WxToIcu(PreviewLine(hit));
    const int length = preview.length();
    // Clipped first, because the clamp of matchEnd needs an offset within 0 to length. "  foo bar"
    // with offset 2 and match length 3 gives an empty before, "foo" and " bar". A match that runs
    // past its line is cut at the preview's end.
    const int offset = std::clamp(hit.LineOffset, 0, length);
    int leading = 0;
    while (leading < offset && IsLeadingSpace(preview.charAt(leading))) {
        ++leading;
    }
    const int matchEnd = std::clamp(offset + std::max(hit.MatchLength, 0), offset, length);
    before = IcuToWx(UnicodeString(preview, leading, offset - leading));
    match = IcuToWx(UnicodeString(preview, offset, matchEnd - offset));
    after = IcuToWx(UnicodeString(preview, matchEnd, length - matchEnd));
}

wxString PreviewLine(const FindInFilesHitClass& hit) {
    wxString line = hit.Preview;
    while (!line.empty() && (line.Last() == '\n' || line.Last() == '\r')) {
        line.RemoveLast();
    }
    return line;
}

}  // namespace qvn
