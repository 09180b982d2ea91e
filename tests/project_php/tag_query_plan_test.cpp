// Every statement the tag results, finders, lookups and checks prepare is
// recorded as it is prepared and run through EXPLAIN QUERY PLAN on a cache of
// a few thousand rows, before and after ANALYZE: none may read a whole tag
// table (the loose file search by a substring of the path is the one scan).
#include "support/php_tag_db_fixture.h"
#include "project/index/ngram_result_class.h"
#include "project_php/detected_tag_result_class.h"
#include "project_php/ngram_resource_result_class.h"
#include "project_php/parsed_tag_finder_class.h"
#include "project_php/tag_lookup_class.h"
#include "project_php/tag_result_class.h"

#include <soci/logger.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace qvn;

namespace {

// Collects the text of every statement prepared on a session.
class RecordingLoggerClass : public soci::logger_impl {
public:
    // The list is shared with the fixture, which reads and clears it while the session owns the
    // logger.
    explicit RecordingLoggerClass(std::shared_ptr<std::vector<std::string>> texts) : Texts(std::move(texts)) {}
    void start_query(const std::string& query) override { Texts->push_back(query); }

private:
    // SOCI copies a logger by cloning it. The clone gets the same list, so statements logged
    // through a copy are still collected.
    logger_impl* do_clone() const override { return new RecordingLoggerClass(Texts); }
    std::shared_ptr<std::vector<std::string>> Texts;
};

// Scans() reports only tables named here, so a new tag table is not guarded until it is added.
const char* const kTagTables[] = {"resources",   "trait_resources", "ngram_files",
                                  "ngram_resources", "token_tags",  "detected_tags"};

// Fixture with a large tags.db and a large detectors database, each with a recording logger.
// DriveAll() gets the statements prepared and so logged, and Scans() then explains the logged
// texts and returns the plan steps that read a whole tag table.
class TagQueryPlanTest : public qvn_test::PhpTagFixtureClass {
protected:
    TagQueryPlanTest() : Texts(std::make_shared<std::vector<std::string>>()) {
        wxString root = Dir.MakeDir("src");
        std::string php = "<?php\n";
        // Each round adds a trait with a method, a class with a constant, a property and two
        // methods, and a function. Most names end in the round number, but K, p and make repeat in
        // 300 classes, so a lookup by member name alone meets many equal keys.
        for (int i = 0; i < 300; ++i) {
            std::string n = std::to_string(i);
            php += "trait T" + n + " { function t" + n + "() {} }\n";
            php += "class C" + n + " extends Base" + n + " { use T" + n + " { T" + n + "::t" + n + " as a" + n +
                   "; } const K = 1; public $p; function run" + n + "() {} static function make() {} }\n";
            php += "function f" + n + "() {}\n";
        }
        Files = {Dir.Write("src/big.php", php), Dir.Write("src/my_app/x.php", "<?php\nclass X {}\n")};
        WalkFiles(root, Files);
        SourceDirs = {wxFileName::DirName(root)};
        EXPECT_TRUE(SqliteOpen(Detectors, Dir.Join("detectors.db")));
        wxString error;
        EXPECT_TRUE(SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/detectors.sql"), Detectors, error));
        // The detected tags below refer to this source by id 1, and DriveAll() filters by its
        // directory /p.
        Detectors << "INSERT INTO sources VALUES (1, '/p/')";
        // The recursive query counts from 1 to 3000 and so writes the keys C1::m to C3000::m.
        Detectors << "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                     "INSERT INTO detected_tags (key, type, class_name, method_name, source_id) "
                     "SELECT 'C' || i || '::m', 1, 'C' || i, 'm', 1 FROM n";
        // The loggers come last, so the indexing and the inserts above are not recorded. Each
        // session takes ownership of its logger.
        Session.set_logger(new RecordingLoggerClass(Texts));
        Detectors.set_logger(new RecordingLoggerClass(DetectorTexts));
    }

    // Runs every query once on the current statistics.
    void DriveAll() {
        std::vector<UnicodeString> classes = {CharToIcu("C1"), CharToIcu("C2"), CharToIcu("T3")};
        {
            // Nobody looks at the rows: executing a result is only the way to get its statement
            // logged. A new result class has to be driven here too, or its plan is never checked.
            ExactMemberTagResultClass r; r.Set(classes, CharToIcu("run1"), SourceDirs); r.Exec(Session, true);
            NearMatchMemberTagResultClass n; n.SetNearMatchArgs(classes, CharToIcu("r"), 0, {}); n.Exec(Session, true);
            NearMatchMemberTagResultClass f; f.SetNearMatchArgs(classes, CharToIcu("r"), 1, SourceDirs);
            f.Exec(Session, true);
            ExactNonMemberTagResultClass e; e.Set(CharToIcu("C5"), SourceDirs); e.FileItemId = 1; e.Exec(Session, true);
            NearMatchNonMemberTagResultClass nn; nn.Set(CharToIcu("C1"), {}); nn.Exec(Session, true);
            ExactMemberOnlyTagResultClass m; m.StaticOnly = true; m.Set(CharToIcu("make"), {}); m.Exec(Session, true);
            NearMatchMemberOnlyTagResultClass mo; mo.Set(CharToIcu("ru"), SourceDirs); mo.Exec(Session, true);
            TopLevelTagInFileResultClass t; t.Set(Files[0]); t.Exec(Session, false);
            TagByIdResultClass b; b.Id = 5; b.Exec(Session, false);
            FileTagResultClass ef; ef.Set(CharToIcu("big.php"), 0, true, SourceDirs); ef.Exec(Session, true);
            TraitTagResultClass tr; tr.Set(classes, UnicodeString(), false, SourceDirs); tr.Exec(Session, true);
            NgramFileResultClass ng; ng.Set("bigphp", SourceDirs, 1, 2); ng.Exec(Session, true);
            NgramResourceResultClass nr; nr.Set("run12", SourceDirs, 1, 2); nr.Exec(Session, true);
        }
        // The finder prepares its statements on the same session, so they land in the same list.
        // Its answers are ignored.
        ParsedTagFinderClass finder(Session);
        finder.HasDir(Dir.Join("src/my_app"));
        finder.IsFileCacheEmpty();
        finder.IsResourceCacheEmpty();
        finder.ParentClassName(CharToIcu("C7"), 0);
        finder.ClassUsedTraits(CharToIcu("C7"), {});
        finder.NearMatchClassesOrFiles(TagSearchClass(CharToIcu("C2")));
        finder.ExactClassOrFile(TagSearchClass(CharToIcu("C2")));
        // Init() prepares the statement, which already logs it, so the lookups need no key and no
        // execution.
        FunctionLookupClass fl; fl.Init(Session);
        MethodLookupClass ml; ml.Init(Session);
        PropertyLookupClass pl; pl.Init(Session);
        FunctionSignatureLookupClass fs; fs.Init(Session);
        MethodSignatureLookupClass ms; ms.Init(Session);
        // Two results run on the detectors session, and the test expects exactly two texts there.
        // Another query here changes that count.
        SqliteFinderClass detected(Detectors);
        DetectedTagExactMemberResultClass de; de.Set(classes, CharToIcu("m"), {}); detected.Exec(de);
        DetectedTagNearMatchMemberResultClass dn; dn.Set(classes, CharToIcu("m"), {wxFileName::DirName("/p")});
        detected.Exec(dn);
    }

    // The scans of tag tables in the plan of each recorded statement.
    std::vector<std::string> Scans(soci::session& session, const std::vector<std::string>& texts) {
        std::vector<std::string> scans;
        // EXPLAIN goes through the native handle and past the logger. Through the session it would
        // be logged into the very list this loop may be walking.
        sqlite_api::sqlite3* db = SqliteNativeHandle(session);
        for (const std::string& text : texts) {
            if (text.find("LIKE ? ESCAPE") != std::string::npos) {
                continue;  // the substring search of paths
            }
            sqlite_api::sqlite3_stmt* stmt = nullptr;
            std::string explain = "EXPLAIN QUERY PLAN " + text;
            // No values are bound, since a plan can be read with open placeholders. When preparing
            // fails SQLite leaves the handle null, so there is nothing to finalize.
            if (sqlite_api::sqlite3_prepare_v2(db, explain.c_str(), -1, &stmt, nullptr) != 0) {
                continue;
            }
            // The plan has one row per step, and column 3 holds its description, such as "SCAN
            // resources" or "SEARCH resources USING INDEX ...".
            while (sqlite_api::sqlite3_step(stmt) == SQLITE_ROW) {
                std::string detail = reinterpret_cast<const char*>(sqlite_api::sqlite3_column_text(stmt, 3));
                for (const char* table : kTagTables) {
                    std::string scan = std::string("SCAN ") + table;
                    // The name must end the text or be followed by a space, so a longer table name
                    // with the same start does not count. A walk through a whole index, "SCAN
                    // resources USING INDEX ...", does count.
                    bool scanned = detail.compare(0, scan.size(), scan) == 0 &&
                                   (detail.size() == scan.size() || detail[scan.size()] == ' ');
                    // With an alias the plan names the alias and not the table. For "FROM
                    // resources r" the step is "SCAN r", so its letter "r" is put after the table
                    // name and "resources r" is searched in the statement.
                    bool aliased = detail.rfind("SCAN ", 0) == 0 && text.find(std::string(table) + " " +
                                                                               detail.substr(5, 1)) != std::string::npos;
                    if (scanned || aliased) {
                        // The statement goes into the entry, so a failed comparison prints which
                        // query scanned.
                        scans.push_back(detail + " in: " + text);
                    }
                }
            }
            sqlite_api::sqlite3_finalize(stmt);
        }
        return scans;
    }

    // Empty this list with clear() and do not assign a new one: the logger would go on writing to
    // the old list.
    std::shared_ptr<std::vector<std::string>> Texts;
    std::shared_ptr<std::vector<std::string>> DetectorTexts = std::make_shared<std::vector<std::string>>();
    std::vector<wxString> Files;
    std::vector<wxFileName> SourceDirs;
    soci::session Detectors;
};

TEST_F(TagQueryPlanTest, NoTagTableIsReadWhole) {
    ASSERT_GT(Count("SELECT COUNT(*) FROM resources"), 3000);
    // The round without statistics must come first, because those gathered by ANALYZE stay in the
    // database.
    for (bool analyzed : {false, true}) {
        if (analyzed) {
            Session << "ANALYZE";
            Detectors << "ANALYZE";
        }
        // ANALYZE runs on the logged sessions and is recorded as well, so the lists are cleared
        // after it. Otherwise the second round would find more than two detector texts.
        Texts->clear();
        DetectorTexts->clear();
        DriveAll();
        // An empty list would pass the scan check without testing anything, so the recording
        // itself is checked first.
        EXPECT_GT(Texts->size(), 20u);
        EXPECT_EQ(DetectorTexts->size(), 2u);
        EXPECT_EQ(Scans(Session, *Texts), std::vector<std::string>()) << "analyzed " << analyzed;
        EXPECT_EQ(Scans(Detectors, *DetectorTexts), std::vector<std::string>()) << "analyzed " << analyzed;
    }
    // An empty cache plans differently: the same texts there.
    soci::session empty;
    wxString error;
    ASSERT_TRUE(SqliteOpen(empty, Dir.Join("empty.db")));
    ASSERT_TRUE(SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), empty, error)) << error;
    EXPECT_EQ(Scans(empty, *Texts), std::vector<std::string>());
    // The check itself sees a scan.
    EXPECT_EQ(Scans(Session, {"SELECT id FROM resources WHERE signature = ?"}).size(), 1u);
    EXPECT_EQ(Scans(Session, {"SELECT r.id FROM resources r WHERE r.comment = ? ORDER BY key"}).size(), 1u);
}

}  // namespace
