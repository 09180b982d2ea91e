/*
 * Removes what the detector database holds for one source directory, by looking up the directory's
 * id and deleting by that id; an unknown directory returns before a transaction is opened.
 */
#include "project_php/detector_db_class.h"

#include "project/index/file_tags.h"
#include "project/text/string_conversions.h"

namespace qvn {

void DetectorDbClass::DeleteSource(const wxFileName& sourceDirectory) {
    std::string directory = WxToChar(FileTagDirectoryForm(sourceDirectory));
    int sourceId = 0;
    Session << "SELECT source_id FROM sources WHERE directory = ?", soci::use(directory), soci::into(sourceId);
    if (!Session.got_data() || sourceId == 0) {
        return;
    }
    // One transaction: a failing delete leaves every row of the source.
    soci::transaction transaction(Session);
    for (const char* table : {"call_stacks", "database_tags", "template_file_tags", "config_tags", "detected_tags",
                              "url_tags", "sources"}) {
        // SQL cannot bind a table name, so it is joined in from the fixed list; the id is bound.
        Session << std::string("DELETE FROM ") + table + " WHERE source_id = ?", soci::use(sourceId);
    }
    transaction.commit();
}

}  // namespace qvn
