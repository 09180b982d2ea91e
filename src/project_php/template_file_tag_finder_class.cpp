/*
 * Reads template file rows through one soci session that stays open between calls. Init must
 * succeed before All returns anything, and it may be called again for another database, since it
 * closes the old session first.
 */
#include "project_php/template_file_tag_finder_class.h"

#include <wx/tokenzr.h>

#include "project/state/app_services.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

namespace qvn {

void TemplateFileTagFinderClass::Init(const wxFileName& detectorDbFileName) {
    // Cleared before any check, so that each early return leaves All giving an empty list.
    IsInit = false;
    CloseSession(Session);
    if (!detectorDbFileName.IsOk() || !detectorDbFileName.FileExists()) {
        return;
    }
    const std::string connect = SqliteConnectString(detectorDbFileName.GetFullPath());
    if (connect.empty()) {
        return;
    }
    try {
        // A throwing open skips the next line, so IsInit becomes true only with an open session.
        Session.open(soci::sqlite3, connect + " readonly=true");
        IsInit = true;
    } catch (const std::exception&) {
        CloseSession(Session);
    }
}

std::vector<TemplateFileTagClass> TemplateFileTagFinderClass::All() {
    std::vector<TemplateFileTagClass> tags;
    if (!IsInit) {
        return tags;
    }
    try {
        std::string fullPath;
        std::string variables;
        soci::indicator variablesIndicator = soci::i_ok;
        soci::statement stmt = (Session.prepare << "SELECT full_path, variables FROM template_file_tags;",
                                soci::into(fullPath), soci::into(variables, variablesIndicator));
        if (stmt.execute(true)) {
            do {
                TemplateFileTagClass tag;
                tag.FullPath = wxString::FromUTF8(fullPath.c_str());
                // A row with NULL variables is still listed, just without names.
                if (variablesIndicator == soci::i_ok) {
                    tag.Variables = SplitTemplateVariables(wxString::FromUTF8(variables.c_str()));
                }
                tags.push_back(tag);
            } while (stmt.fetch());
        }
    } catch (const std::exception&) {
        // A missing table or a locked file: whatever was read stays.
    }
    return tags;
}

std::vector<wxString> SplitTemplateVariables(const wxString& variables) {
    std::vector<wxString> names;
    // wxTOKEN_RET_EMPTY keeps empty tokens except a trailing one: "a,,b," gives a, an empty name
    // and b.
    wxStringTokenizer tokens(variables, wxT(","), wxTOKEN_RET_EMPTY);
    while (tokens.HasMoreTokens()) {
        names.push_back(tokens.GetNextToken());
    }
    return names;
}

}  // namespace qvn
