// The detector database "detectors.db", as far as the tag cache's deletion
// tasks need it: removing every row of one source directory.
//
// Errors: SQL errors are thrown to the caller (std::exception).
// Threads: the thread that owns the session.
#pragma once

#include <soci/soci.h>
#include <wx/filename.h>

namespace qvn {

class DetectorDbClass {
public:
    // Keeps the open session on the detector database; does not own it.
    explicit DetectorDbClass(soci::session& session) : Session(session) {}

    // Deletes the source's rows from call_stacks, database_tags,
    // template_file_tags, config_tags, detected_tags, url_tags and then its
    // sources row, in one transaction: when a delete fails, every row stays.
    // A directory without a row changes nothing.
    void DeleteSource(const wxFileName& sourceDirectory);

    soci::session& Session;
};

}  // namespace qvn
