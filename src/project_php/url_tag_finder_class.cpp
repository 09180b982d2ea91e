#include "project_php/url_tag_finder_class.h"

#include "project/file_tags.h"
#include "project/sqlite.h"
#include "project/string_conversions.h"

namespace qvn {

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

bool UrlTagFinderClass::FindByUrl(const wxURI& url, const std::vector<wxFileName>& sourceDirs, UrlTagClass& out) {
    if (sourceDirs.empty()) {
        return false;
    }
    std::vector<UrlTagClass> found;
    if (!Query("WHERE  url = ? AND ", WxToChar(url.BuildURI()), sourceDirs, 1, found) || found.empty()) {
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
    std::string pattern = "%" + SqliteSqlLikeEscape(WxToChar(text), '^') + "%";
    Query("WHERE url LIKE ? ESCAPE '^' AND ", pattern, sourceDirs, 100, out);
}

bool UrlTagFinderClass::Query(const std::string& condition, const std::string& value,
                              const std::vector<wxFileName>& sourceDirs, size_t limit,
                              std::vector<UrlTagClass>& out) {
    std::string sql =
        "SELECT url, full_path, class_name, method_name "
        "FROM url_tags LEFT JOIN sources ON sources.source_id = url_tags.source_id " +
        condition + "directory IN(?";
    std::vector<std::string> dirs;
    for (const wxFileName& dir : sourceDirs) {
        dirs.push_back(WxToChar(FileTagDirectoryForm(dir)));
        sql += dirs.size() > 1 ? ",?" : "";
    }
    sql += ") LIMIT " + std::to_string(limit);
    std::string bound = value;
    std::string url, fullPath, className, methodName;
    soci::indicator urlNull, pathNull, classNull, methodNull;
    try {
        soci::statement stmt(Session);
        stmt.alloc();
        stmt.prepare(sql);
        stmt.exchange(soci::into(url, urlNull));
        stmt.exchange(soci::into(fullPath, pathNull));
        stmt.exchange(soci::into(className, classNull));
        stmt.exchange(soci::into(methodName, methodNull));
        stmt.exchange(soci::use(bound));
        for (std::string& dir : dirs) {
            stmt.exchange(soci::use(dir));
        }
        stmt.define_and_bind();
        for (bool row = stmt.execute(true); row; row = stmt.fetch()) {
            UrlTagClass tag;
            tag.Url.Create(CharToWx(url.c_str()));
            if (pathNull == soci::i_ok) {
                tag.FileName.Assign(CharToWx(fullPath.c_str()));
            }
            tag.ClassName = classNull == soci::i_ok ? CharToWx(className.c_str()) : wxString();
            tag.MethodName = methodNull == soci::i_ok ? CharToWx(methodName.c_str()) : wxString();
            out.push_back(tag);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace qvn
