// After a walk: the PHP files of the tag cache that hold no tag because they
// do not parse under the chosen PHP version (return types, "**", "::class"
// ...), named in the editor's messages with the line and the parser's
// message, so that their classes do not vanish from search, completion and
// jumps without a word.
//
// Threads: Init on the GUI thread; the work on a worker with its own session;
// the messages are logged from the worker (the log hands them to the GUI
// thread).
#pragma once

#include "project/tasks/action_class.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <vector>

namespace qvn {

class GlobalsClass;

class UnparsedFileClass {
public:
    wxString FullPath;
    int LineNumber = 0;
    wxString Message;
};

// Up to this many files get a row of their own; more give one row with the
// count and the first of them.
constexpr size_t kUnparsedFileRows = 5;

// The editor messages (error text, fix text) for the files: one per file, or
// one for all when there are more than kUnparsedFileRows. versionName is the
// chosen version as shown to the user ("5.4").
std::vector<std::pair<wxString, wxString>> UnparsedFileMessages(const std::vector<UnparsedFileClass>& files,
                                                                const wxString& versionName);

class UnparsedFilesActionClass : public ActionClass {
public:
    explicit UnparsedFilesActionClass(int eventId);

    // Copies the tag database's name, the PHP version and the PHP file
    // extensions; false when there is no tag database.
    bool Init(GlobalsClass& globals, const std::vector<wxString>& phpExtensions);

    // Worker thread: the PHP files with no tag that do not parse, by path;
    // empty when the database cannot be read.
    std::vector<UnparsedFileClass> FindUnparsedFiles();

    void BackgroundWork() override;
    wxString GetLabel() const override;

private:
    wxFileName TagDbFile;
    std::vector<wxString> PhpExtensions;
    int Version = 0;
};

}  // namespace qvn
