// The background tasks that remove from the tag cache what belongs to source
// directories, directories or files that have gone away. Each opens sessions
// of its own and calls the deletion of every index of the tag cache (the
// directory names, PHP tags, word tokens, and the file index last, since it
// deletes the rows the others look files and sources up in); the source task
// also removes the source from the detector database.
//
// Created and initialised on the GUI thread (Init copies the file names),
// run once on a worker thread. The sessions wait up to
// kIndexWriterBusyTimeoutMs for a walk's batch instead of failing.
// Errors: a database error is caught, closes the session and is reported with
// a debug assertion; nothing is shown to the user.
#pragma once

#include <wx/filename.h>

#include <memory>
#include <vector>

#include "project/tasks/action_class.h"
#include "project/index/index_class.h"

namespace qvn {

class GlobalsClass;

// Every index of the tag cache on the session, in the order deletions run
// them: directory names, PHP tags, word tokens, then files.
std::vector<std::unique_ptr<IndexClass>> TagDeletionIndexes(soci::session& session);

class TagDeleteSourceActionClass : public ActionClass {
public:
    // Takes ownership of indexList (may be null); copies the directories.
    TagDeleteSourceActionClass(int eventId, const std::vector<wxFileName>& sourceDirs, IndexListClass* indexList);
    ~TagDeleteSourceActionClass() override;

    // Copies the tag cache and detector database file names; true when both exist.
    bool Init(GlobalsClass& globals);
    void BackgroundWork() override;
    wxString GetLabel() const override;

    wxFileName TagDbFileName;
    wxFileName DetectorDbFileName;
    std::vector<wxFileName> SourceDirs;
    std::unique_ptr<IndexListClass> IndexList;
};

class TagDeleteDirectoryActionClass : public ActionClass {
public:
    TagDeleteDirectoryActionClass(int eventId, const std::vector<wxFileName>& dirs, IndexListClass* indexList);
    ~TagDeleteDirectoryActionClass() override;

    // Appends the tag cache file to TagDbs; true.
    bool Init(GlobalsClass& globals);
    void BackgroundWork() override;
    wxString GetLabel() const override;

    std::vector<wxFileName> TagDbs;
    std::vector<wxFileName> Dirs;
    std::unique_ptr<IndexListClass> IndexList;
};

class TagDeleteFileActionClass : public ActionClass {
public:
    TagDeleteFileActionClass(int eventId, const std::vector<wxFileName>& files, IndexListClass* indexList);
    ~TagDeleteFileActionClass() override;

    // Appends the tag cache file to TagDbs; true.
    bool Init(GlobalsClass& globals);
    void BackgroundWork() override;
    wxString GetLabel() const override;

    std::vector<wxFileName> TagDbs;
    std::vector<wxFileName> Files;
    std::unique_ptr<IndexListClass> IndexList;
};

}  // namespace qvn
