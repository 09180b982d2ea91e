/*
 * Finds the files that the tag cache marks as parsed but holds no tags for, parses each again and
 * logs the ones that fail. Init copies what the worker needs out of the globals and must succeed
 * before the work runs. BackgroundWork then calls FindUnparsedFiles, which takes candidate paths
 * from the database and lints them, and passes the result to UnparsedFileMessages, which decides
 * between one row per file and a single summary.
 */
#include "features/php_tag/unparsed_files_action_class.h"

#include "project/state/app_services.h"
#include "project/state/errors.h"
#include "project/index/file_index_class.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"

#include <dabrin/lint_results_class.h>
#include <dabrin/parser_class.h>

#include <wx/ffile.h>
#include <wx/intl.h>

namespace qvn {

namespace {

wxString FileLine(const UnparsedFileClass& file) {
    return wxString::Format(wxT("%s:%d: "), file.FullPath, file.LineNumber) + file.Message;
}

}  // namespace

// With 5 files the result is five pairs; with 6 it is one pair whose text gives the count 6, names
// the first five and ends in " ...". No files give an empty vector, so the caller logs nothing.
// Each pair carries the same fix text.
std::vector<std::pair<wxString, wxString>> UnparsedFileMessages(const std::vector<UnparsedFileClass>& files,
                                                                const wxString& versionName) {
    std::vector<std::pair<wxString, wxString>> messages;
    const wxString fix = _("The file may use syntax newer than PHP ") + versionName +
                         _(", the PHP version chosen in the preferences; its classes and functions are not in the "
                           "tag cache.");
    if (files.size() <= kUnparsedFileRows) {
        for (const UnparsedFileClass& file : files) {
            messages.emplace_back(_("File could not be indexed: ") + FileLine(file), fix);
        }
        return messages;
    }
    wxString text = wxString::Format(_("%d files could not be indexed:"), static_cast<int>(files.size()));
    for (size_t i = 0; i < kUnparsedFileRows; ++i) {
        text += wxT(" ") + FileLine(files[i]) + wxT(";");
    }
    text += wxT(" ...");
    messages.emplace_back(text, fix);
    return messages;
}

UnparsedFilesActionClass::UnparsedFilesActionClass(int eventId) : ActionClass(eventId) {}

// The worker reads only the members filled here, not the globals. On false the members keep their
// earlier values.
bool UnparsedFilesActionClass::Init(GlobalsClass& globals, const std::vector<wxString>& phpExtensions) {
    if (!globals.TagCacheDbFileName || !globals.TagCacheDbFileName->FileExists()) {
        return false;
    }
    TagDbFile.Assign(globals.TagCacheDbFileName->GetFullPath());
    PhpExtensions.clear();
    for (const wxString& extension : phpExtensions) {
        // Building the string from its characters gives the worker a copy that shares no buffer
        // with the caller's string.
        PhpExtensions.emplace_back(extension.wc_str(), extension.length());
    }
    Version = static_cast<int>(globals.Environment.Php.Version);
    return true;
}

// The query only narrows the candidates: a file without declarations has no rows either, and it
// drops out below because it lints without an error.
std::vector<UnparsedFileClass> UnparsedFilesActionClass::FindUnparsedFiles() {
    std::vector<UnparsedFileClass> files;
    soci::session session;
    if (!SqliteOpen(session, TagDbFile.GetFullPath())) {
        return files;
    }
    // A file that parses keeps at least its namespace row; one with none was
    // either empty of declarations or failed: the parse tells which.
    std::vector<std::string> paths;
    try {
        soci::rowset<std::string> rows = session.prepare
            << "SELECT full_path FROM file_tags f WHERE is_parsed <> 0 AND is_new = 0 AND NOT EXISTS "
               "(SELECT 1 FROM resources r WHERE r.file_tag_id = f.file_tag_id) ORDER BY full_path";
        for (const std::string& path : rows) {
            paths.push_back(path);
        }
    } catch (const std::exception&) {
        // A cache without its tables (being rebuilt, or a failed start) has
        // already been reported by the step that found it; this list is a
        // hint on top of a walk and stays quiet.
        paths.clear();
    }
    // The paths are already in memory, so the session is closed before the slow part and the
    // database is not held open while files are parsed. This is reached after a failed query too.
    CloseSession(session);
    dabrin::ParserClass parser;
    parser.SetVersion(static_cast<dabrin::Versions>(Version));
    for (const std::string& path : paths) {
        const wxString fullPath = CharToWx(path.c_str());
        wxFFile stream;
        // Once cancelled, each remaining path is skipped without touching the disk, so the list
        // may be partial; BackgroundWork checks again and discards it. The cache can be older than
        // the disk or the settings, hence the tests for extension and existence.
        if (IsCancelled() || !FileTagPathQualifies(PhpExtensions, fullPath) || !wxFileName::FileExists(fullPath) ||
            !stream.Open(fullPath, "rb")) {
            continue;
        }
        dabrin::LintResultsClass results;
        if (!parser.LintFile(stream.fp(), WxToIcu(fullPath), results)) {
            files.push_back({fullPath, results.LineNumber, IcuToWx(results.Error)});
        }
    }
    return files;
}

void UnparsedFilesActionClass::BackgroundWork() {
    std::vector<UnparsedFileClass> files = FindUnparsedFiles();
    // A cancelled search may have stopped halfway, and its count would be misleading in a message.
    if (IsCancelled()) {
        return;
    }
    const wxString versionName = Version == dabrin::PHP_54 ? wxT("5.4") : wxT("5.3");
    for (const auto& message : UnparsedFileMessages(files, versionName)) {
        EditorLogWarningFix(message.first, message.second);
    }
}

wxString UnparsedFilesActionClass::GetLabel() const { return wxT("Unparsed Files Check"); }

}  // namespace qvn
