// A tag cache "tags.db" built from the real schema script in a fresh temp
// directory, a session of the test's own on it, and small readers of its rows.
#pragma once

#include <gtest/gtest.h>
#include <soci/soci.h>
#include <wx/filename.h>

#include <ctime>
#include <string>
#include <vector>

#include "project/files/directory.h"
#include "project/files/projects.h"
#include "project/db/sqlite.h"
#include "support/temp_dir.h"

namespace qvn_test {

class TagDbFixtureClass : public ::testing::Test {
protected:
    TagDbFixtureClass() : Dir("tagdb") {
        DbFile = wxFileName(Dir.Join("tags.db"));
        wxString error;
        EXPECT_TRUE(qvn::SqliteOpen(Session, DbFile.GetFullPath(), error)) << error;
        EXPECT_TRUE(qvn::SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), Session, error))
            << error;
    }

    // One integer from a query (-1 when no row).
    long long Count(const std::string& sql) {
        long long value = -1;
        Session << sql, soci::into(value);
        return value;
    }

    // Every row of a query of text columns, the columns joined with "|".
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        soci::rowset<soci::row> result = (Session.prepare << sql);
        for (const soci::row& row : result) {
            std::string text;
            for (std::size_t i = 0; i < row.size(); ++i) {
                if (i) {
                    text += "|";
                }
                if (row.get_indicator(i) == soci::i_null) {
                    text += "NULL";
                } else if (row.get_properties(i).get_data_type() == soci::dt_string) {
                    text += row.get<std::string>(i);
                } else if (row.get_properties(i).get_data_type() == soci::dt_date) {
                    std::tm time = row.get<std::tm>(i);
                    char buffer[32];
                    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &time);
                    text += buffer;
                } else if (row.get_properties(i).get_data_type() == soci::dt_double) {
                    text += std::to_string(row.get<double>(i));
                } else if (row.get_properties(i).get_data_type() == soci::dt_long_long) {
                    text += std::to_string(row.get<long long>(i));
                } else {
                    text += std::to_string(row.get<int>(i));
                }
            }
            rows.push_back(text);
        }
        return rows;
    }

    // A source over a directory: every file, nothing excluded.
    static qvn::SourceClass Source(const wxString& root) {
        qvn::SourceClass source;
        source.RootDirectory.AssignDir(root);
        source.SetIncludeWildcards("*");
        return source;
    }

    // Walks every file of the sources with the walker, to the end.
    static void WalkAll(qvn::DirectoryWalkerClass& walker, const std::vector<qvn::SourceClass>& sources) {
        qvn::DirectorySearchClass search;
        ASSERT_TRUE(search.Init(sources));
        while (search.More()) {
            search.Walk(walker);
        }
    }

    TempDirClass Dir;
    wxFileName DbFile;
    soci::session Session;
};

}  // namespace qvn_test
