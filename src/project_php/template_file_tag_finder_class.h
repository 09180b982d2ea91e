// The template files that the template-file detectors found, with the
// variables a framework passes to each (table template_file_tags of the
// detector database "detectors.db").
//
// The finder opens only an existing database, read-only: it never creates a
// detector database, and a missing file, a missing table or any other
// database error gives an empty list, never an exception.
//
// Threads: a finder and its session belong to the thread that made them.
#pragma once

#include <soci/soci.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <vector>

namespace qvn {

class TemplateFileTagClass {
public:
    wxString FullPath;
    // The names of the variables, as the detector wrote them.
    std::vector<wxString> Variables;
};

class TemplateFileTagFinderClass {
public:
    // Opens the database read-only when the file exists; IsInit tells whether
    // that worked.
    void Init(const wxFileName& detectorDbFileName);
    // Every row, in the database's order. A variables value is split at
    // ",": an empty name between two commas stays, an empty name after the
    // last comma is dropped, an empty value gives no names.
    std::vector<TemplateFileTagClass> All();

    bool IsInit = false;

private:
    soci::session Session;
};

// The split of a variables value, as All does it.
std::vector<wxString> SplitTemplateVariables(const wxString& variables);

}  // namespace qvn
