/*
 * Runs two queries on the tag cache and turns their rows into tag records. Set stores the search
 * values, DoPrepare writes the SQL with one "?" per value and binds the values in the same order,
 * and DoBind ties the result columns to the Row members. Next copies those members into the public
 * record and then fetches, so the Row members are one row ahead of the record. MatchesAsTags runs
 * that loop to the end and uses up the rows.
 */
#include "project_php/file_tag_result_class.h"

#include "project/files/file_contents.h"
#include "project/db/sqlite.h"

#include <wx/debug.h>

#include <cstdio>
#include <string>

namespace qvn {

namespace {

// Gives one placeholder per entry, so three entries give "?,?,?". An empty list still gives "?",
// which would have no value bound to it, so callers test for empty first.
std::string DirectoryList(const std::vector<std::string>& dirs) {
    std::string sql = "?";
    for (size_t i = 1; i < dirs.size(); ++i) {
        sql += ",?";
    }
    return sql;
}

// Adds to the list and does not clear it; a second Set on the same object searches the directories
// of both calls.
void AppendDirs(std::vector<std::string>& dirs, const std::vector<wxFileName>& sourceDirs) {
    for (const wxFileName& dir : sourceDirs) {
        dirs.push_back(WxToChar(FileTagDirectoryForm(dir)));
    }
}

// The items of a comma-separated column; an empty column has none.
void AppendItems(const std::string& column, std::vector<UnicodeString>& items) {
    if (column.empty()) {
        return;
    }
    size_t start = 0;
    while (true) {
        // For "a,b" the first pass takes "a" and moves start to 2. The second finds no comma; the
        // count npos - 2 runs past the end, and substr cuts it to "b".
        size_t comma = column.find(',', start);
        items.push_back(CharToIcu(column.substr(start, comma - start).c_str()));
        if (comma == std::string::npos) {
            return;
        }
        start = comma + 1;
    }
}

}  // namespace

void FileTagResultClass::Set(const UnicodeString& fileName, int lineNumber, bool exactMatch,
                             const std::vector<wxFileName>& sourceDirs) {
    FileName = IcuToChar(fileName);
    LineNumber = lineNumber;
    ExactMatch = exactMatch;
    AppendDirs(SourceDirs, sourceDirs);
}

bool FileTagResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    // A file can belong to several sources, and DISTINCT folds the joined rows into one. The left
    // joins keep files without a source, until a directory condition below drops them because
    // their directory is NULL.
    std::string sql =
        "SELECT DISTINCT f.full_path, f.file_tag_id, is_new FROM file_tags f "
        "LEFT JOIN file_tags_sources fis ON(f.file_tag_id = fis.file_tag_id) "
        "LEFT JOIN sources s ON (fis.source_id = s.source_id) ";
    if (ExactMatch) {
        // AND binds tighter than OR, so the directory condition added below narrows the name
        // comparison and leaves the full path comparison free.
        sql += "WHERE f.full_path = ? OR f.name = ?";
    } else {
        std::string escape(1, kSqliteLikeEscape);
        sql += "WHERE f.full_path LIKE ? ESCAPE '" + escape + "'";
        // The pattern is a member because soci binds by reference: the string must still exist,
        // unchanged, when the statement runs.
        LikePattern = "%" + SqliteSqlLikeEscape(FileName, kSqliteLikeEscape) + "%";
    }
    if (!SourceDirs.empty()) {
        sql += " AND s.directory IN(" + DirectoryList(SourceDirs) + ")";
    }
    sql += " ORDER BY f.name";
    if (doLimit) {
        sql += " LIMIT 100";
    }
    try {
        stmt.prepare(sql);
        if (ExactMatch) {
            // Bound twice, once for each "?" of the exact condition. The directories follow, as
            // they do in the SQL text.
            stmt.exchange(soci::use(FileName));
            stmt.exchange(soci::use(FileName));
        } else {
            stmt.exchange(soci::use(LikePattern));
        }
        for (std::string& dir : SourceDirs) {
            stmt.exchange(soci::use(dir));
        }
        return true;
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::FileTagResultClass::DoPrepare " + SqliteErrorText(e));
    }
    return false;
}

// Columns are matched by position, so this order must follow the SELECT list: full_path,
// file_tag_id, is_new.
void FileTagResultClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(RowFullPath));
    stmt.exchange(soci::into(RowFileTagId));
    stmt.exchange(soci::into(RowIsNew));
}

// Call it only while More() holds. The copy comes before Fetch, which overwrites the Row members
// with the following row.
void FileTagResultClass::Next() {
    FileTag.FileId = RowFileTagId;
    FileTag.FullPath = CharToWx(RowFullPath.c_str());
    FileTag.IsNew = RowIsNew > 0;
    Fetch();
}

std::vector<PhpTagClass> FileTagResultClass::MatchesAsTags() {
    std::vector<PhpTagClass> tags;
    while (More()) {
        Next();
        // With LineNumber 0 no file is opened. With 50, a file of 49 line ends is left out, and so
        // is one that cannot be read, since it counts 0.
        if (LineNumber != 0 && CountLines(FileTag.FullPath) < LineNumber) {
            continue;
        }
        PhpTagClass tag;
        tag.Identifier = WxToIcu(wxFileName(FileTag.FullPath).GetFullName());
        tag.FileTagId = FileTag.FileId;
        tag.FileIsNew = FileTag.IsNew;
        tag.FullPath = FileTag.FullPath;
        tags.push_back(tag);
    }
    return tags;
}

int FileTagResultClass::CountLines(const wxString& fullPath) {
    // Never a FIFO or device, which could block the count for good.
    FILE* file = OpenRegularFile(std::string(fullPath.fn_str()));
    if (!file) {
        return 0;
    }
    int count = 0;
    bool afterCr = false;  // a CR ended the last buffer: its LF may open the next
    char buffer[512];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        for (size_t i = 0; i < read; ++i) {
            // For "a\r\nb\n" the CR counts 1, its LF is passed over, "b" resets afterCr and the
            // last LF counts 2. "\n\r" counts as two line ends.
            char c = buffer[i];
            if (c == '\r') {
                ++count;
            } else if (c == '\n' && !afterCr) {
                ++count;
            }
            afterCr = c == '\r';
        }
    }
    std::fclose(file);
    return count;
}

void TraitTagResultClass::Set(const std::vector<UnicodeString>& classKeys, const UnicodeString& memberName,
                              bool exactMatch, const std::vector<wxFileName>& sourceDirs) {
    for (const UnicodeString& key : classKeys) {
        Keys.push_back(IcuToChar(key));
    }
    AppendDirs(SourceDirs, sourceDirs);
    // The member name takes no part in the SQL; MatchesAsTags filters by it after the rows are
    // read.
    MemberName = memberName;
    ExactMatch = exactMatch;
}

bool TraitTagResultClass::DoPrepare(soci::statement& stmt, bool doLimit) {
    wxASSERT_MSG(!Keys.empty(), "keys must not be empty");
    // The assertion disappears in release builds, so this test remains to stop a query whose
    // single "?" has no key.
    if (Keys.empty()) {
        return false;
    }
    std::string sql =
        "SELECT key, t.file_tag_id, class_name, namespace_name, trait_name, trait_namespace_name, aliases, "
        "instead_ofs FROM trait_resources t LEFT JOIN sources s ON(t.source_id = s.source_id) WHERE key IN(" +
        DirectoryList(Keys) + ") ";
    if (!SourceDirs.empty()) {
        sql += "AND s.directory IN(" + DirectoryList(SourceDirs) + ") ";
    }
    sql += "ORDER BY key ";
    if (doLimit) {
        sql += "LIMIT 100";
    }
    try {
        stmt.prepare(sql);
        // Keys come first because their IN list stands before the one for directories. Both loops
        // bind the member strings themselves, so the vectors must not change before the statement
        // has run.
        for (std::string& key : Keys) {
            stmt.exchange(soci::use(key));
        }
        for (std::string& dir : SourceDirs) {
            stmt.exchange(soci::use(dir));
        }
        return true;
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::TraitTagResultClass::DoPrepare " + SqliteErrorText(e));
    }
    return false;
}

// Columns that may be NULL get an indicator, because soci throws on a NULL without one. Indicators
// 0 to 3 are namespace, trait namespace, aliases and instead-ofs; Next uses the same numbers.
void TraitTagResultClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(RowKey));
    stmt.exchange(soci::into(RowFileTagId, FileTagIdIndicator));
    stmt.exchange(soci::into(RowClassName));
    stmt.exchange(soci::into(RowNamespaceName, Indicators[0]));
    stmt.exchange(soci::into(RowTraitName));
    stmt.exchange(soci::into(RowTraitNamespaceName, Indicators[1]));
    stmt.exchange(soci::into(RowAliases, Indicators[2]));
    stmt.exchange(soci::into(RowInsteadOfs, Indicators[3]));
}

void TraitTagResultClass::Next() {
    // A NULL column reads as empty text, whatever its buffer holds.
    auto text = [this](const std::string& value, int column) {
        return Indicators[column] == soci::i_ok ? value : std::string();
    };
    TraitTag.Key = CharToIcu(RowKey.c_str());
    TraitTag.ClassName = CharToIcu(RowClassName.c_str());
    TraitTag.NamespaceName = CharToIcu(text(RowNamespaceName, 0).c_str());
    TraitTag.TraitClassName = CharToIcu(RowTraitName.c_str());
    TraitTag.TraitNamespaceName = CharToIcu(text(RowTraitNamespaceName, 1).c_str());
    TraitTag.FileTagId = FileTagIdIndicator == soci::i_ok ? RowFileTagId : 0;
    // Each row carries its own rules: the aliases of an earlier use are not
    // those of this trait.
    TraitTag.Aliased.clear();
    TraitTag.InsteadOfs.clear();
    AppendItems(text(RowAliases, 2), TraitTag.Aliased);
    AppendItems(text(RowInsteadOfs, 3), TraitTag.InsteadOfs);
    Fetch();
}

std::vector<PhpTagClass> TraitTagResultClass::MatchesAsTags() {
    std::vector<PhpTagClass> tags;
    UnicodeString wanted = MemberName;
    wanted.toLower();
    while (More()) {
        Next();
        for (const UnicodeString& alias : TraitTag.Aliased) {
            UnicodeString lower = alias;
            lower.toLower();
            // Looking for "get", a loose search accepts "getName" and an exact one only "get", in
            // either letter case. The tag keeps the alias as it was written.
            bool matches = ExactMatch ? lower == wanted : (wanted.isEmpty() || lower.startsWith(wanted));
            if (matches) {
                PhpTagClass tag;
                tag.Identifier = alias;
                tag.ClassName = TraitTag.TraitClassName;
                tags.push_back(tag);
            }
        }
    }
    return tags;
}

}  // namespace qvn
