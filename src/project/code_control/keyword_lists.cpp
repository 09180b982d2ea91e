/*
 * Builds word lists from the constant texts and filters them by prefix for completion.
 */
#include "project/code_control/keyword_lists.h"

#include <wx/tokenzr.h>

namespace qvn {

wxString PhpKeywords(int version) {
    wxString keywords = wxString::FromUTF8(PhpKeywordList);
    // Versions other than 1 get this list alone.
    if (version == 1) {
        keywords += wxT(" ");
        keywords += wxString::FromUTF8(Php54KeywordList);
    }
    return keywords;
}

wxString HtmlKeywords() {
    // The blank keeps the last tag, "wbr", from fusing with the first attribute, "abbr".
    return wxString::FromUTF8(HtmlTagKeywordList) + wxT(" ") + wxString::FromUTF8(HtmlAttributeKeywordList);
}

bool KeywordPrefixMatches(const wxString& keywords, const wxString& prefix, std::vector<wxString>& matches) {
    bool found = false;
    wxStringTokenizer tokens(keywords, wxT(" \t\r\n"), wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) {
        const wxString word = tokens.GetNextToken();
        // An empty prefix matches every word; earlier entries in matches are kept.
        if (word.StartsWith(prefix)) {
            matches.push_back(word);
            found = true;
        }
    }
    return found;
}

}  // namespace qvn
