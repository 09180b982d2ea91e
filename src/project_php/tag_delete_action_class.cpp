/*
 * Removes the rows of sources, directories or files from the tag database, and for sources from
 * the detector database too. Init copies the database names out of the globals and must run before
 * the task does. BackgroundWork then takes the index writer's turn, opens its own sessions with a
 * busy timeout and runs the deletion through the indexes of TagDeletionIndexes. The directory and
 * file tasks share DeleteInEveryDb and differ only in the deletion they pass.
 */
#include "project_php/tag_delete_action_class.h"

#include "project/index/directory_name_index_class.h"
#include "project/index/file_index_class.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project/index/token_index_class.h"
#include "project_php/detector_db_class.h"
#include "project_php/globals_class.h"
#include "project_php/php_index_class.h"

#include <wx/debug.h>
#include <wx/intl.h>

namespace qvn {

// The order is part of the contract: the file index must stay last, as TagDeleteSourceActionClass
// takes it with back() and the other tasks run the list from front to end. The indexes work on the
// session passed in, which must outlive them.
std::vector<std::unique_ptr<IndexClass>> TagDeletionIndexes(soci::session& session) {
    std::vector<std::unique_ptr<IndexClass>> indexes;
    indexes.push_back(std::make_unique<DirectoryNameIndexClass>(session));
    indexes.push_back(std::make_unique<PhpIndexClass>(session));
    indexes.push_back(std::make_unique<TokenIndexClass>(session));
    indexes.push_back(std::make_unique<FileIndexClass>(session));
    return indexes;
}

// Opens a session that waits for a walk's batch instead of failing.
static bool OpenWaitingSession(soci::session& session, const wxFileName& file) {
    return SqliteOpen(session, file.GetFullPath()) && SqliteSetBusyTimeout(session, kIndexWriterBusyTimeoutMs);
}

// ---------------------------------------------------------------------------

TagDeleteSourceActionClass::TagDeleteSourceActionClass(int eventId, const std::vector<wxFileName>& sourceDirs,
                                                       IndexListClass* indexList)
    : ActionClass(eventId), SourceDirs(CloneFileNames(sourceDirs)), IndexList(indexList) {}

TagDeleteSourceActionClass::~TagDeleteSourceActionClass() = default;

// Needs a tag cache file name in the globals, since it is dereferenced untested. False means that
// one of the two files is missing, so the task has nothing complete to work on.
bool TagDeleteSourceActionClass::Init(GlobalsClass& globals) {
    TagDbFileName.Assign(globals.TagCacheDbFileName->GetFullPath().wc_str());
    DetectorDbFileName.Assign(globals.DetectorCacheDbFileName.GetFullPath().wc_str());
    return TagDbFileName.FileExists() && DetectorDbFileName.FileExists();
}

wxString TagDeleteSourceActionClass::GetLabel() const {
    return "Tag Cache Delete Source";
}

void TagDeleteSourceActionClass::BackgroundWork() {
    SetStatus(_("Tag Cache Delete"));
    // Declared before the sessions so that it is destroyed after them: the turn is given up only
    // once both are closed.
    IndexWriterTurnClass turn;
    soci::session tagSession;
    soci::session detectorSession;
    // Both databases must open before anything is deleted; going on with one would remove a source
    // there and leave its rows in the other.
    if (!OpenWaitingSession(tagSession, TagDbFileName) || !OpenWaitingSession(detectorSession, DetectorDbFileName)) {
        return;
    }
    try {
        // Created inside the try block so that an exception destroys the indexes before the
        // handler closes the session they use.
        std::vector<std::unique_ptr<IndexClass>> indexes = TagDeletionIndexes(tagSession);
        DetectorDbClass detectorDb(detectorSession);
        for (const wxFileName& dir : SourceDirs) {
            // Every index but the file index, which deletes the sources row the
            // others and the detector database are looked up by, last.
            for (size_t i = 0; i + 1 < indexes.size(); ++i) {
                // With four indexes, i runs over 0, 1 and 2. Writing the bound as i + 1 also
                // avoids the unsigned wrap that size() - 1 would give on an empty list.
                indexes[i]->DeleteSource(dir);
            }
            detectorDb.DeleteSource(dir);
            indexes.back()->DeleteSource(dir);
        }
    } catch (const std::exception& e) {
        tagSession.close();
        wxFAIL_MSG("qvn::TagDeleteSourceActionClass " + SqliteErrorText(e));
    }
}

// ---------------------------------------------------------------------------

// Runs the deletion on every index of each database, as long as the task is
// not cancelled.
template <typename Deletion>
static void DeleteInEveryDb(ActionClass& action, const std::vector<wxFileName>& tagDbs, const wxString& status,
                            Deletion deletion) {
    for (const wxFileName& db : tagDbs) {
        // Cancelling takes effect between databases; a deletion that has begun on one goes through
        // all its indexes.
        if (action.IsCancelled()) {
            return;
        }
        action.SetStatus(status + db.GetName());
        // Taken anew for each database, so other writers get a chance in between, and declared
        // before the session so that it outlasts it.
        IndexWriterTurnClass turn;
        soci::session session;
        if (!OpenWaitingSession(session, db)) {
            // A database that does not open is skipped and the rest are still handled.
            continue;
        }
        try {
            // The range-for keeps the returned vector alive for the whole loop, so the references
            // to its elements stay valid.
            for (std::unique_ptr<IndexClass>& index : TagDeletionIndexes(session)) {
                deletion(*index);
            }
        } catch (const std::exception& e) {
            // The error ends the work on this database only; the loop goes on with the next.
            session.close();
            wxFAIL_MSG("qvn::TagDelete " + SqliteErrorText(e));
        }
    }
}

TagDeleteDirectoryActionClass::TagDeleteDirectoryActionClass(int eventId, const std::vector<wxFileName>& dirs,
                                                             IndexListClass* indexList)
    : ActionClass(eventId), Dirs(CloneFileNames(dirs)), IndexList(indexList) {}

TagDeleteDirectoryActionClass::~TagDeleteDirectoryActionClass() = default;

bool TagDeleteDirectoryActionClass::Init(GlobalsClass& globals) {
    // Adds to the list instead of replacing it, so Init belongs once before each task: a second
    // call would delete in the same database twice.
    TagDbs.emplace_back(globals.TagCacheDbFileName->GetFullPath().wc_str());
    return true;
}

wxString TagDeleteDirectoryActionClass::GetLabel() const {
    return "Tag Cache Delete Directory";
}

void TagDeleteDirectoryActionClass::BackgroundWork() {
    DeleteInEveryDb(*this, TagDbs, _("Tag Cache Delete / "),
                    [this](IndexClass& index) { index.DeleteDirectories(Dirs); });
}

TagDeleteFileActionClass::TagDeleteFileActionClass(int eventId, const std::vector<wxFileName>& files,
                                                   IndexListClass* indexList)
    : ActionClass(eventId), Files(CloneFileNames(files)), IndexList(indexList) {}

TagDeleteFileActionClass::~TagDeleteFileActionClass() = default;

bool TagDeleteFileActionClass::Init(GlobalsClass& globals) {
    TagDbs.emplace_back(globals.TagCacheDbFileName->GetFullPath().wc_str());
    return true;
}

wxString TagDeleteFileActionClass::GetLabel() const {
    return "Tag Cache Delete File";
}

void TagDeleteFileActionClass::BackgroundWork() {
    DeleteInEveryDb(*this, TagDbs, _("Tag Cache Delete File/ "), [this](IndexClass& index) {
        // All files pass through one index before the next begins, so the file index sees its
        // first file only when the others are done with every one.
        for (const wxFileName& file : Files) {
            index.DeleteFromFile(file.GetFullPath());
        }
    });
}

}  // namespace qvn
