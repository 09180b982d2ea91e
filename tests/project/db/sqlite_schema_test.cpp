// The two cache schema scripts: they load in the sqlite3 shell and through our
// script runner, every table holds the columns its writers and readers use, ids
// are assigned by SQLite, the writers' INSERT OR IGNORE statements add no
// duplicates, and lookups by the finders' keys search an index.
#include "project/db/sqlite.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/utils.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qvn {
namespace {

// The macro must expand to a string literal, since the path is formed by joining adjacent
// literals.
const wxString kResourcesScript = QVN_SOURCE_DIR "/assets/sql/resources.sql";
const wxString kDetectorsScript = QVN_SOURCE_DIR "/assets/sql/detectors.sql";

using Columns = std::vector<std::string>;
using Schema = std::map<std::string, Columns>;

// The expected tag cache layout, compared as a whole with what ReadSchema() finds. Table order
// does not matter because the map sorts by name, but column order does. A table or column added to
// the script must be added here too, or the comparison fails.
const Schema kTagCacheSchema = {
    {"schema_version", {"version_number"}},
    {"sources", {"source_id", "directory"}},
    {"file_tags", {"file_tag_id", "full_path", "name", "last_modified", "is_parsed", "is_new"}},
    {"file_tags_sources", {"file_tag_id", "source_id"}},
    {"ngram_files", {"piece", "item_id", "source_id", "item_piece_count", "type_id"}},
    {"ngram_resources", {"piece", "item_id", "source_id", "item_piece_count", "type_id"}},
    {"resources", {"id", "file_tag_id", "source_id", "key", "identifier", "class_name", "type", "namespace_name",
                   "signature", "return_type", "comment", "is_protected", "is_private", "is_static", "is_dynamic",
                   "is_native", "has_variable_args"}},
    {"trait_resources", {"key", "file_tag_id", "source_id", "class_name", "namespace_name", "trait_name",
                         "trait_namespace_name", "aliases", "instead_ofs"}},
    {"directory_tags", {"source_id", "name", "relative_path", "path"}},
    {"token_tags", {"token", "source_id", "file_tag_id"}},
    {"file_cabinet_items", {"file_cabinet_item_id", "name", "full_path"}},
    {"db_tables", {"connection_label", "table_name"}},
    {"db_columns", {"column_name", "connection_label"}},
};

// The same kind of expectation for the detector script. Both scripts define schema_version and
// sources, so the two layouts cannot be told apart by those tables.
const Schema kDetectorSchema = {
    {"schema_version", {"version_number"}},
    {"sources", {"source_id", "directory"}},
    {"url_tags", {"url", "full_path", "class_name", "method_name", "source_id"}},
    {"template_file_tags", {"full_path", "variables", "source_id"}},
    {"config_tags", {"label", "full_path", "source_id"}},
    {"detected_tags", {"key", "type", "class_name", "method_name", "return_type", "namespace_name", "signature",
                       "comment", "is_static", "source_id"}},
    {"database_tags", {"label", "schema", "driver", "host", "port", "user", "password", "source_id"}},
    {"call_stacks", {"step_number", "step_type", "expression", "source_id"}},
};

// Each test starts with an unopened session and picks its script through Load(). The helpers below
// then inspect whatever that script created.
class SqliteSchemaTest : public ::testing::Test {
protected:
    // Opens the database on the first call and reuses it on later ones, so a second script
    // replaces the tables of the first in the same file. A failed ASSERT returns from this helper
    // only, and the calling test carries on.
    void Load(const wxString& script) {
        if (!Session.is_connected()) {
            ASSERT_TRUE(SqliteOpen(Session, Dir.Join("cache.db")));
        }
        wxString error;
        ASSERT_TRUE(SqliteSqlScript(wxFileName(script), Session, error)) << error;
    }

    // Builds the table-to-columns map from the live database, in the same form as the expected
    // constants. It uses EXPECT because the ASSERT macros need a function that returns void.
    Schema ReadSchema() {
        std::vector<std::string> tables;
        wxString error;
        EXPECT_TRUE(SqliteTables(Session, tables, error)) << error;
        Schema schema;
        for (const std::string& table : tables) {
            // The vector's size is the most rows SOCI fetches in one go, and it is shrunk to the
            // number actually found. A table with more than 100 columns would be cut off; the
            // widest one here has 17.
            std::vector<std::string> names(100);
            Session << "SELECT name FROM pragma_table_info(?) ORDER BY cid", soci::use(table), soci::into(names);
            schema[table] = names;
        }
        return schema;
    }

    // The declared type of a table's primary key column, when it is the only one.
    std::string PrimaryKeyType(const std::string& table) {
        // For a key made of several columns, pk holds each column's position in the key, so such a
        // table yields several rows and the result is an empty string. A table without a declared
        // key gives the same.
        std::vector<std::string> types(10);
        Session << "SELECT type FROM pragma_table_info(?) WHERE pk > 0", soci::use(table), soci::into(types);
        return types.size() == 1 ? types[0] : std::string();
    }

    // A table name cannot be bound as a parameter, so it is joined into the SQL text; callers pass
    // names written in the tests.
    int Count(const std::string& table) {
        int count = -1;
        Session << "SELECT COUNT(*) FROM " + table, soci::into(count);
        return count;
    }

    // The detail texts of the query's plan, joined.
    std::string Plan(const std::string& query) {
        // SQLite returns four columns for a query plan and SOCI fills them by position, so the
        // first three need targets even though only the detail text is used.
        int id = 0, parent = 0, unused = 0;
        std::string detail;
        soci::statement stmt = (Session.prepare << "EXPLAIN QUERY PLAN " + query, soci::into(id), soci::into(parent),
                                soci::into(unused), soci::into(detail));
        std::string plan;
        // Passing true makes execute() fetch the first row as well, so the loop body must run
        // before fetch() is called. A plain while loop on fetch() would lose the first step of the
        // plan.
        if (stmt.execute(true)) {
            do {
                plan += detail + "; ";
            } while (stmt.fetch());
        }
        return plan;
    }

    qvn_test::TempDirClass Dir;
    soci::session Session;
};

// Needs the sqlite3 program on the search path. The version check afterwards confirms that the
// shell left a usable database behind, since an exit status alone would not show that tables were
// created.
TEST_F(SqliteSchemaTest, ScriptsLoadInTheSqliteShell) {
    for (const wxString& script : {kResourcesScript, kDetectorsScript}) {
        wxString db = Dir.Join(wxFileName(script).GetName() + ".db");
        // Both strings need names of their own because argv keeps pointers into them until the
        // command has finished.
        std::string dbArg = db.ToStdString();
        // wxExecute passes this as one argument without a shell, so the single quotes reach
        // sqlite3, whose .read command uses them to keep a path with blanks together.
        std::string readArg = (".read '" + script + "'").ToStdString();
        // With -bail the shell stops at the first SQL error and exits with a nonzero status, which
        // the comparison with 0 catches. The list must end in a null pointer.
        const char* argv[] = {"sqlite3", "-bail", dbArg.c_str(), readArg.c_str(), nullptr};
        EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0) << script;
        soci::session session;
        ASSERT_TRUE(SqliteOpen(session, db));
        // A database without a version row gives 0 and an unreadable one gives -1, so anything
        // above 0 means the script reached its version insert.
        EXPECT_GT(SqliteSchemaVersion(session), 0);
    }
}

TEST_F(SqliteSchemaTest, TagCacheTablesHoldTheirColumns) {
    Load(kResourcesScript);
    EXPECT_EQ(ReadSchema(), kTagCacheSchema);
    // The number is pinned, so changing the version in the script means changing it here as well.
    EXPECT_EQ(SqliteSchemaVersion(Session), 32);
    // A second row would make the stored version ambiguous.
    EXPECT_EQ(Count("schema_version"), 1);
    // In SQLite a single key column declared exactly INTEGER stands for the row id and is filled
    // in when NULL is inserted. Another spelling such as INT would accept the NULL and store it.
    for (std::string table : {"sources", "file_tags", "resources", "file_cabinet_items"}) {
        EXPECT_EQ(PrimaryKeyType(table), "INTEGER") << table;
    }
}

TEST_F(SqliteSchemaTest, DetectorTablesHoldTheirColumns) {
    Load(kDetectorsScript);
    // Loading starts from an empty file, so any table found here comes from the detector script.
    EXPECT_EQ(ReadSchema(), kDetectorSchema);
    EXPECT_EQ(SqliteSchemaVersion(Session), 9);
    EXPECT_EQ(Count("schema_version"), 1);
    EXPECT_EQ(PrimaryKeyType("sources"), "INTEGER");
}

// Ids come from SQLite when the writers insert NULL or leave the column out.
TEST_F(SqliteSchemaTest, SqliteAssignsTheIds) {
    Load(kResourcesScript);
    Session << "INSERT INTO sources(directory) VALUES ('/p/')";
    // Two files are inserted so that the second one's id, 2, differs from the 1 that every first
    // row gets.
    Session << "INSERT INTO file_tags (file_tag_id, full_path, name, last_modified, is_parsed, is_new) "
               "VALUES (NULL, '/p/a.php', 'a.php', '2026-01-02 03:04:05', 0, 0)";
    Session << "INSERT INTO file_tags (file_tag_id, full_path, name, last_modified, is_parsed, is_new) "
               "VALUES (NULL, '/p/b.php', 'b.php', '2026-01-02 03:04:05', 0, 0)";
    // The id column is left out instead of being given as NULL. The doubled backslash is C++
    // escaping: SQLite receives a single one and gives it no special meaning inside quotes.
    Session << "INSERT INTO resources (file_tag_id, source_id, key, identifier, class_name, type, namespace_name, "
               "signature, return_type, comment, is_protected, is_private, is_static, is_dynamic, is_native, "
               "has_variable_args) VALUES (2, 1, 'A', 'A', 'A', 0, '\\', '', '', '', 0, 0, 0, 0, 0, 0)";
    // The same name and path go in twice and both rows must stay, which is why the highest id
    // expected below is 2.
    Session << "INSERT INTO file_cabinet_items(file_cabinet_item_id, name, full_path) VALUES(NULL, 'a.php', '/p/a.php')";
    Session << "INSERT INTO file_cabinet_items(file_cabinet_item_id, name, full_path) VALUES(NULL, 'a.php', '/p/a.php')";
    struct {
        std::string query;
        int id;
    } cases[] = {
        {"SELECT source_id FROM sources WHERE directory = '/p/'", 1},
        {"SELECT file_tag_id FROM file_tags WHERE full_path = '/p/b.php'", 2},
        {"SELECT id FROM resources WHERE key = 'A'", 1},
        {"SELECT MAX(file_cabinet_item_id) FROM file_cabinet_items", 2},
    };
    for (const auto& c : cases) {
        int id = 0;
        Session << c.query, soci::into(id);
        EXPECT_EQ(id, c.id) << c.query;
    }
}

// Each writer statement that relies on INSERT OR IGNORE, run twice with the
// same values, stores one row; the n-gram inserts are plain and keep repeats.
TEST_F(SqliteSchemaTest, InsertOrIgnoreWritersAddNoDuplicates) {
    Load(kResourcesScript);
    // The expected count is 1 where a uniqueness rule must swallow the repeat, and 2 for the
    // n-gram tables, where the second row has to be stored.
    struct {
        std::string table, insert;
        int rowsAfterTwo;
    } cases[] = {
        {"file_tags_sources", "INSERT OR IGNORE INTO file_tags_sources(file_tag_id, source_id)VALUES(1, 2)", 1},
        {"directory_tags",
         "INSERT OR IGNORE INTO directory_tags(source_id, name, relative_path, path) VALUES(1, 'lib', 'lib/', '/p/lib/')", 1},
        {"token_tags", "INSERT OR IGNORE INTO token_tags (token, source_id, file_tag_id) VALUES('color', 1, 3)", 1},
        {"db_tables", "INSERT OR IGNORE INTO db_tables (connection_label, table_name) VALUES('hash', 'users');", 1},
        {"db_columns", "INSERT OR IGNORE INTO db_columns (column_name, connection_label) VALUES('id', 'hash');", 1},
        {"resources",
         "INSERT OR IGNORE INTO resources (file_tag_id, source_id, key, identifier, class_name, type, namespace_name, "
         "signature, return_type, comment, is_protected, is_private, is_static, is_dynamic, is_native, "
         "has_variable_args) VALUES(4, 1, 'MyClass::run', 'run', 'MyClass', 1, '\\First', 'run()', '', '', "
         "0, 0, 0, 0, 0, 0);", 1},
        {"trait_resources",
         "INSERT OR IGNORE INTO trait_resources(key, file_tag_id, source_id, class_name, namespace_name, trait_name, "
         "trait_namespace_name, aliases, instead_ofs) VALUES ('Hello', 4, 1, 'Hello', '\\First', 'Greeting', "
         "'\\Lib', 'hello,howdy', '')", 1},
        {"ngram_files", "INSERT INTO ngram_files(piece, item_id, source_id, item_piece_count, type_id) VALUES('aa', 1, 1, 4, 1)", 2},
        {"ngram_resources",
         "INSERT INTO ngram_resources(piece, item_id, source_id, item_piece_count, type_id) VALUES('aa', 1, 1, 4, 1)", 2},
    };
    // Each case has a table to itself, so one case cannot change another's count and no cleanup is
    // needed between them.
    for (const auto& c : cases) {
        Session << c.insert;
        Session << c.insert;
        EXPECT_EQ(Count(c.table), c.rowsAfterTwo) << c.insert;
    }
}

// Rows that differ only where the writers' rules say they are different things
// are all kept: the same method name in two classes of one file, the same file
// under two sources, a word in two files.
TEST_F(SqliteSchemaTest, UniquenessKeepsDistinctRows) {
    Load(kResourcesScript);
    // Only class_name differs between the two rows. A uniqueness rule on file and key alone would
    // silently ignore the second insert and leave a count of 1.
    for (std::string className : {"A", "B"}) {
        Session << "INSERT OR IGNORE INTO resources (file_tag_id, source_id, key, identifier, class_name, type, "
                   "namespace_name, signature, return_type, comment, is_protected, is_private, is_static, is_dynamic, "
                   "is_native, has_variable_args) VALUES(1, 1, 'run', 'run', ?, 1, '\\', '', '', '', 0, 0, 0, 0, 0, 0)",
            soci::use(className);
    }
    EXPECT_EQ(Count("resources"), 2);
    // The same file under sources 1 and 2: the rule must cover the pair, not the file id alone.
    Session << "INSERT OR IGNORE INTO file_tags_sources(file_tag_id, source_id) VALUES(1, 1)";
    Session << "INSERT OR IGNORE INTO file_tags_sources(file_tag_id, source_id) VALUES(1, 2)";
    EXPECT_EQ(Count("file_tags_sources"), 2);
    // The token and source repeat and only the file id changes, so that id has to be part of the
    // rule.
    Session << "INSERT OR IGNORE INTO token_tags (token, source_id, file_tag_id) VALUES('word', 1, 1)";
    Session << "INSERT OR IGNORE INTO token_tags (token, source_id, file_tag_id) VALUES('word', 1, 2)";
    EXPECT_EQ(Count("token_tags"), 2);
    // Two directories called lib in one source, at lib/ and a/lib/. Source and name together are
    // therefore not enough to call them duplicates.
    Session << "INSERT OR IGNORE INTO directory_tags(source_id, name, relative_path, path) VALUES(1, 'lib', 'lib/', '/p/lib/')";
    Session << "INSERT OR IGNORE INTO directory_tags(source_id, name, relative_path, path) VALUES(1, 'lib', 'a/lib/', '/p/a/lib/')";
    EXPECT_EQ(Count("directory_tags"), 2);
}

// Lookups by the keys the finders and deletions use search an index instead of
// scanning the table.
TEST_F(SqliteSchemaTest, KeyLookupsUseIndexes) {
    // Each query filters on a real lookup key. The BETWEEN pairs are prefix searches: 'ab' to
    // 'abzzzzzz' takes in 'abc' but not 'ac', and unlike a LIKE pattern such a range can use an
    // ordinary index under the default settings.
    const std::vector<std::string> tagCacheQueries = {
        "SELECT id FROM resources WHERE key = 'a' AND type = 1",
        "SELECT id FROM resources WHERE key BETWEEN 'a' AND 'azzzzzzzzzz'",
        "SELECT id FROM resources WHERE file_tag_id IN (1,2)",
        "SELECT piece FROM ngram_resources WHERE type_id = 1 AND piece IN('$a', 'ab')",
        "SELECT piece FROM ngram_files WHERE type_id = 1 AND piece IN('$a', 'ab')",
        "SELECT piece FROM ngram_files WHERE item_id = 3",
        "SELECT piece FROM ngram_resources WHERE item_id IN (3,4)",
        "SELECT file_tag_id FROM file_tags WHERE full_path = '/p/a.php'",
        "SELECT file_tag_id FROM file_tags WHERE name = 'a.php'",
        "SELECT source_id FROM sources WHERE directory = '/p/'",
        "SELECT DISTINCT token FROM token_tags WHERE token BETWEEN 'ab' AND 'abzzzzzz'",
        "SELECT name FROM directory_tags WHERE name BETWEEN 'ab' AND 'abzzzzzz'",
        "SELECT name FROM directory_tags WHERE path IN('/p/a/')",
        "SELECT key FROM trait_resources WHERE key IN('A', 'B')",
        "SELECT file_tag_id FROM file_tags_sources WHERE source_id = 1",
        "SELECT table_name FROM db_tables WHERE table_name BETWEEN 'u' AND 'uzzzzzzz'",
        "SELECT column_name FROM db_columns WHERE column_name BETWEEN 'i' AND 'izzzzzzz' AND connection_label = 'h'",
        "SELECT full_path FROM file_cabinet_items WHERE name = 'a.php'",
    };
    Load(kResourcesScript);
    for (const std::string& query : tagCacheQueries) {
        // SQLite plans a query without needing rows, so empty tables are enough here.
        std::string plan = Plan(query);
        // The detail text says SEARCH when SQLite jumps to matching rows and SCAN when it walks
        // through a whole table or index. Requiring the first and rejecting the second also
        // catches a query that merely reads an index from end to end.
        EXPECT_NE(plan.find("SEARCH"), std::string::npos) << query << " -> " << plan;
        EXPECT_EQ(plan.find("SCAN"), std::string::npos) << query << " -> " << plan;
    }
    const std::vector<std::string> detectorQueries = {
        "SELECT full_path FROM url_tags WHERE url = 'x'",
        "SELECT url FROM url_tags WHERE class_name = 'A' AND method_name = 'b'",
        "SELECT key FROM detected_tags WHERE key IN ('A::b') AND type IN (1, 3)",
        "SELECT source_id FROM sources WHERE directory = '/p/'",
    };
    // Replaces the tag cache tables in the same database, so the sources query below now tests the
    // detector script's own table.
    Load(kDetectorsScript);
    for (const std::string& query : detectorQueries) {
        std::string plan = Plan(query);
        // For these queries a search step in the plan is enough; the absence of a scan is not
        // checked.
        EXPECT_NE(plan.find("SEARCH"), std::string::npos) << query << " -> " << plan;
    }
}

}  // namespace
}  // namespace qvn
