/*
 * Answers lookups on the url_tags and config_tags tables, limited to the given source directories.
 * The URL lookups pass a condition ending in "WHERE " or "AND " to Query (whole rows) or Column
 * (one column), which append the directory list, bind the condition's values and then the
 * directories, and collect the rows. ConfigTags runs the same steps on its own table. With no
 * directories, the lookups return before any SQL is built.
 */
#include "project_php/url_tag_finder_class.h"

#include "project/state/errors.h"
#include "project/index/file_tags.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"

namespace qvn {

// Rebuilds each member from its characters instead of assigning the objects, so no string buffer
// is shared with other, even where the string type shares buffers on assignment.
void UrlTagClass::Copy(const UrlTagClass& other) {
    Url.Create(other.Url.BuildURI().c_str());
    FileName.Assign(other.FileName.GetFullPath().c_str());
    ClassName = other.ClassName.c_str();
    MethodName = other.MethodName.c_str();
}

void UrlTagClass::Reset() {
    Url.Create(wxString());
    FileName.Clear();
    ClassName.clear();
    MethodName.clear();
}

// out is written only on a hit, so a miss leaves the caller's value as it was. There is no ORDER
// BY: if several rows match, the database decides which one is returned.
bool UrlTagFinderClass::FindByUrl(const wxURI& url, const std::vector<wxFileName>& sourceDirs, UrlTagClass& out) {
    if (sourceDirs.empty()) {
        return false;
    }
    std::vector<UrlTagClass> found;
    if (!Query("WHERE  url = ? AND ", {WxToChar(url.BuildURI())}, sourceDirs, 1, found) || found.empty()) {
        return false;
    }
    out = found.front();
    return true;
}

void UrlTagFinderClass::FilterUrls(const wxString& text, const std::vector<wxFileName>& sourceDirs,
                                   std::vector<UrlTagClass>& out) {
    if (sourceDirs.empty()) {
        return;
    }
    // The character given to the escape call must be the one named after ESCAPE in the SQL. The
    // outer percent signs let the text match anywhere in the url.
    std::string pattern = "%" + SqliteSqlLikeEscape(WxToChar(text), '^') + "%";
    // Adds at most 100 rows to what out already holds. The return value is ignored, so after a
    // database error the caller just sees fewer rows or none.
    Query("WHERE url LIKE ? ESCAPE '^' AND ", {pattern}, sourceDirs, 100, out);
}

bool UrlTagFinderClass::FindByClassMethod(const wxString& className, const wxString& methodName,
                                          const std::vector<wxFileName>& sourceDirs, UrlTagClass& out) {
    if (sourceDirs.empty()) {
        return false;
    }
    std::vector<UrlTagClass> found;
    if (!Query("WHERE class_name = ? AND method_name = ? AND ", {WxToChar(className), WxToChar(methodName)},
               sourceDirs, 1, found) ||
        found.empty()) {
        return false;
    }
    out = found.front();
    return true;
}

int UrlTagFinderClass::Count(const std::vector<wxFileName>& sourceDirs) {
    if (sourceDirs.empty()) {
        return 0;
    }
    // The count arrives as the text of a single cell. If the query fails there is no cell, and the
    // result is 0.
    std::vector<std::string> count = Column("SELECT COUNT(*) ", "WHERE ", {}, sourceDirs);
    return count.empty() ? 0 : std::atoi(count.front().c_str());
}

std::vector<wxString> UrlTagFinderClass::AllControllerNames(const std::vector<wxFileName>& sourceDirs) {
    std::vector<wxString> names;
    if (!sourceDirs.empty()) {
        // DISTINCT keeps NULL as a value of its own and Column turns it into an empty string, so
        // the list can contain an empty name.
        for (const std::string& name : Column("SELECT DISTINCT class_name ", "WHERE ", {}, sourceDirs)) {
            names.push_back(CharToWx(name.c_str()));
        }
    }
    return names;
}

std::vector<wxString> UrlTagFinderClass::AllMethodNames(const wxString& className,
                                                        const std::vector<wxFileName>& sourceDirs) {
    std::vector<wxString> names;
    if (!sourceDirs.empty()) {
        for (const std::string& name :
             Column("SELECT DISTINCT method_name ", "WHERE class_name  = ? AND ", {WxToChar(className)}, sourceDirs)) {
            names.push_back(CharToWx(name.c_str()));
        }
    }
    return names;
}

bool UrlTagFinderClass::FilterByFullPath(const wxString& fullPath, const std::vector<wxFileName>& sourceDirs,
                                         std::vector<UrlTagClass>& out) {
    if (sourceDirs.empty()) {
        return false;
    }
    // out may already hold rows from earlier calls, so success is measured by growth, not by out
    // being non-empty. The limit of 0 below means no LIMIT clause.
    const size_t before = out.size();
    Query("WHERE full_path = ? AND ", {WxToChar(fullPath)}, sourceDirs, 0, out);
    return out.size() > before;
}

namespace {

// "directory IN(?,?...)" for the directories, and their bound forms.
std::string DirectoryList(const std::vector<wxFileName>& sourceDirs, std::vector<std::string>& dirs) {
    // Placeholders and bound values grow in the same loop, so their numbers always agree. dirs
    // must arrive empty, because its size decides where the commas go: three directories give
    // "directory IN(?,?,?)".
    std::string sql = "directory IN(";
    for (const wxFileName& dir : sourceDirs) {
        dirs.push_back(WxToChar(FileTagDirectoryForm(dir)));
        sql += dirs.size() > 1 ? ",?" : "?";
    }
    return sql + ")";
}

}  // namespace

std::vector<std::string> UrlTagFinderClass::Column(const std::string& select, const std::string& condition,
                                                   const std::vector<std::string>& values,
                                                   const std::vector<wxFileName>& sourceDirs) {
    std::vector<std::string> dirs;
    std::string sql = select + "FROM url_tags LEFT JOIN sources ON sources.source_id = url_tags.source_id " +
                      condition + DirectoryList(sourceDirs, dirs);
    // soci::use keeps a reference to a non-const string, hence this copy of the values. Neither
    // bound nor dirs may be resized or destroyed while the statement is in use.
    std::vector<std::string> bound = values;
    std::vector<std::string> result;
    std::string cell;
    soci::indicator cellNull = soci::i_ok;
    try {
        soci::statement stmt(Session);
        stmt.alloc();
        stmt.prepare(sql);
        stmt.exchange(soci::into(cell, cellNull));
        // Placeholders are filled by position. The condition stands before the directory list in
        // the SQL, so its values must be bound first.
        for (std::string& value : bound) {
            stmt.exchange(soci::use(value));
        }
        for (std::string& dir : dirs) {
            stmt.exchange(soci::use(dir));
        }
        stmt.define_and_bind();
        // execute(true) already fetches the first row, so the body runs before the first fetch; an
        // empty result skips the loop.
        for (bool row = stmt.execute(true); row; row = stmt.fetch()) {
            result.push_back(cellNull == soci::i_ok ? cell : std::string());
        }
    } catch (const std::exception&) {
    }
    // After an exception this returns the rows read so far, so callers cannot tell an error from a
    // short result.
    return result;
}

bool UrlTagFinderClass::Query(const std::string& condition, const std::vector<std::string>& values,
                              const std::vector<wxFileName>& sourceDirs, size_t limit,
                              std::vector<UrlTagClass>& out) {
    std::vector<std::string> dirs;
    std::string sql =
        "SELECT url, full_path, class_name, method_name "
        "FROM url_tags LEFT JOIN sources ON sources.source_id = url_tags.source_id " +
        condition + DirectoryList(sourceDirs, dirs);
    if (limit > 0) {
        sql += " LIMIT " + std::to_string(limit);
    }
    std::vector<std::string> bound = values;
    std::string url, fullPath, className, methodName;
    soci::indicator urlNull, pathNull, classNull, methodNull;
    try {
        soci::statement stmt(Session);
        stmt.alloc();
        stmt.prepare(sql);
        // The into bindings are matched to the SELECT columns by position, so both lists must
        // change together. With an indicator, a NULL is reported there and does not raise an
        // exception.
        stmt.exchange(soci::into(url, urlNull));
        stmt.exchange(soci::into(fullPath, pathNull));
        stmt.exchange(soci::into(className, classNull));
        stmt.exchange(soci::into(methodName, methodNull));
        for (std::string& value : bound) {
            stmt.exchange(soci::use(value));
        }
        for (std::string& dir : dirs) {
            stmt.exchange(soci::use(dir));
        }
        stmt.define_and_bind();
        for (bool row = stmt.execute(true); row; row = stmt.fetch()) {
            UrlTagClass tag;
            tag.Url.Create(CharToWx(url.c_str()));
            // A row without a path is still returned, with its FileName left unset.
            if (pathNull == soci::i_ok) {
                tag.FileName.Assign(CharToWx(fullPath.c_str()));
            }
            tag.ClassName = classNull == soci::i_ok ? CharToWx(className.c_str()) : wxString();
            tag.MethodName = methodNull == soci::i_ok ? CharToWx(methodName.c_str()) : wxString();
            out.push_back(tag);
        }
        return true;
    } catch (const std::exception&) {
        // Rows added before the error stay in out. The single-row lookups pass a local vector, so
        // they drop such rows.
        return false;
    }
}

// Menus in wxWidgets take a single ampersand as the mnemonic marker and show a doubled one as a
// plain character: "R&D" becomes "R&&D". The copy keeps Label itself unchanged.
wxString ConfigTagClass::MenuLabel() const {
    wxString label = Label;
    label.Replace("&", "&&");
    return label;
}

std::vector<ConfigTagClass> ConfigTagFinderClass::ConfigTags(const std::vector<wxFileName>& sourceDirs) {
    std::vector<ConfigTagClass> tags;
    if (sourceDirs.empty()) {
        return tags;
    }
    std::vector<std::string> dirs;
    // The directories are the only bound values here, as the condition has no other placeholders.
    const std::string sql = "SELECT label, full_path FROM config_tags JOIN sources ON(sources.source_id = "
                            "config_tags.source_id) WHERE " + DirectoryList(sourceDirs, dirs);
    std::string label, fullPath;
    soci::indicator labelNull = soci::i_ok;
    try {
        soci::statement stmt(Session);
        stmt.alloc();
        stmt.prepare(sql);
        stmt.exchange(soci::into(label, labelNull));
        stmt.exchange(soci::into(fullPath));
        for (std::string& dir : dirs) {
            stmt.exchange(soci::use(dir));
        }
        stmt.define_and_bind();
        for (bool row = stmt.execute(true); row; row = stmt.fetch()) {
            ConfigTagClass tag;
            tag.Label = labelNull == soci::i_ok ? CharToWx(label.c_str()) : wxString();
            tag.ConfigFileName.Assign(CharToWx(fullPath.c_str()));
            tags.push_back(tag);
        }
    } catch (const std::exception& e) {
        // Unlike in the URL lookups, an error is logged here; the tags read before it are still
        // returned.
        EditorLogError(ERR_TAG_CACHE_READ, CharToWx(e.what()));
    }
    return tags;
}

}  // namespace qvn
