// The hits of an editor's text, found on the GUI thread by the results panel
// (files open in editors are never read from disk by the search task).
//
// Unlike the disk search every match counts, several on one line included;
// a hit's FileOffset is the position its search started from (the end of the
// previous hit, 0 for the first), its Preview the line without its line end.
// Lines end at LF, CR LF or a lone CR, as in the editor.
//
// Threads: any; the finder is the caller's and must be prepared.
#pragma once

#include <vector>

#include <unicode/unistr.h>
#include <wx/string.h>

#include "features/find_in_files/find_in_files_hit_class.h"
#include "project/text/finder_class.h"

namespace qvn {

// At most maxHits hits of the finder in the text, in text order.
std::vector<FindInFilesHitClass> FindHitsInText(const wxString& fileName, const UnicodeString& text,
                                                FinderClass& finder, int maxHits);

// The preview split around its match, in UTF-16 units: the white space
// before the match is dropped (only that), then before, match and after.
// Offsets outside the text are clipped, so a stale hit never draws garbage.
void SplitPreview(const FindInFilesHitClass& hit, wxString& before, wxString& match, wxString& after);

// The preview without its line end (the copied text of a hit).
wxString PreviewLine(const FindInFilesHitClass& hit);

}  // namespace qvn
