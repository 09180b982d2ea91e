// The finders of the detector database on a real detectors.db made from the
// shipped schema: URL routes, configuration files.
#include <gtest/gtest.h>
#include <soci/soci.h>
#include <wx/uri.h>

#include "project/files/assets.h"
#include "support/cache_db_log_capture.h"
#include "project/db/sqlite.h"
#include "project_php/url_tag_finder_class.h"
#include "support/temp_dir.h"

namespace qvn {
namespace {

// Checks the finders against a small hand-written database. The constructor creates the file and
// its schema, adds three source directories with the rows that belong to them, and points A, B and
// C at those directories. Each test then builds a finder on the shared Session and passes the
// directories a query may look in. Rows are tied to a directory by their last column, the source
// id, so the same class and method can occur under two directories.
class DetectorFindersTest : public ::testing::Test {
protected:
    DetectorFindersTest() {
        EXPECT_TRUE(SqliteOpen(Session, Dir.Join("detectors.db")));
        wxString error;
        EXPECT_TRUE(SqliteSqlScript(DetectorSqlSchemaAsset(), Session, error)) << error;
        Session << "INSERT INTO sources VALUES (1, '/w/a/'), (2, '/w/b/'), (3, '/w/c')";
        Session << "INSERT INTO url_tags VALUES "
                   "('http://a/index.php/shop/buy', '/w/a/c/Shop.php', 'Shop', 'buy', 1),"
                   "('http://a/index.php/shop/sell', '/w/a/c/Shop.php', 'Shop', 'sell', 1),"
                   "('http://a/index.php/x^y', '/w/a/c/Odd.php', 'Odd', 'caret', 1),"
                   "('http://a/index.php/100%_o''k', '/w/a/c/Odd.php', 'Odd', 'percent', 1),"
                   "('http://b/shop/buy', '/w/b/c/Shop.php', 'Shop', 'buy', 2),"
                   "('http://c/no/separator', '/w/c/S.php', 'S', 'n', 3)";
        Session << "INSERT INTO config_tags VALUES ('database.php', '/w/a/config/database.php', 1),"
                   "('R&D', '/w/b/config/rd.php', 2)";
        A.AssignDir("/w/a");
        B.AssignDir("/w/b");
        C.AssignDir("/w/c");
    }

    qvn_test::TempDirClass Dir;
    soci::session Session;
    wxFileName A, B, C;
};

TEST_F(DetectorFindersTest, UrlQueriesStayInTheirDirectories) {
    UrlTagFinderClass finder(Session);
    UrlTagClass tag;
    ASSERT_TRUE(finder.FindByUrl(wxURI("http://a/index.php/shop/buy"), {A, B}, tag));
    EXPECT_EQ(tag.ClassName, "Shop");
    EXPECT_EQ(tag.FileName.GetFullPath(), "/w/a/c/Shop.php");
    EXPECT_FALSE(finder.FindByUrl(wxURI("http://a/index.php/shop/buy"), {B}, tag));
    EXPECT_FALSE(finder.FindByUrl(wxURI("http://a/index.php/shop/buy"), {}, tag));
    // A sources row stored without the trailing separator matches nothing.
    EXPECT_FALSE(finder.FindByUrl(wxURI("http://c/no/separator"), {C}, tag));

    // Shop::buy exists under both A and B, so asking in B alone has to give B's row and not the
    // first one inserted.
    ASSERT_TRUE(finder.FindByClassMethod("Shop", "buy", {B}, tag));
    EXPECT_EQ(tag.Url.BuildURI(), "http://b/shop/buy");
    EXPECT_FALSE(finder.FindByClassMethod("Shop", "steal", {A, B}, tag));

    EXPECT_EQ(finder.Count({A, B}), 5);
    EXPECT_EQ(finder.Count({}), 0);
    // Shop is listed once although it has two rows, and the order is that of the inserted rows,
    // not alphabetical.
    EXPECT_EQ(finder.AllControllerNames({A}), (std::vector<wxString>{"Shop", "Odd"}));
    // Three rows match, buy and sell under A and buy under B; the repeated name is merged.
    EXPECT_EQ(finder.AllMethodNames("Shop", {A, B}), (std::vector<wxString>{"buy", "sell"}));
    std::vector<UrlTagClass> routes;
    EXPECT_TRUE(finder.FilterByFullPath("/w/a/c/Shop.php", {A}, routes));
    EXPECT_EQ(routes.size(), 2u);
    EXPECT_FALSE(finder.FilterByFullPath("/w/a/c/None.php", {A}, routes));
    EXPECT_EQ(routes.size(), 2u);  // appended to, never cleared
}

TEST_F(DetectorFindersTest, FilterUrlsMatchesTextLiterallyAndAtMostAHundred) {
    UrlTagFinderClass finder(Session);
    // % and _ are LIKE wildcards: unescaped, either would match all five rows of A and B instead
    // of the one URL that contains it. "shop" finds two rows in A and one in B.
    const struct {
        const char* text;
        size_t rows;
    } cases[] = {{"x^y", 1}, {"%", 1}, {"_", 1}, {"o'k", 1}, {"shop", 3}, {"nothing", 0}};
    for (const auto& c : cases) {
        std::vector<UrlTagClass> found;
        finder.FilterUrls(c.text, {A, B}, found);
        EXPECT_EQ(found.size(), c.rows) << c.text;
    }
    for (int i = 0; i < 150; ++i) {
        Session << "INSERT INTO url_tags VALUES ('http://a/many/" + std::to_string(i) + "', '', 'M', 'm', 1)";
    }
    std::vector<UrlTagClass> many;
    finder.FilterUrls("many", {A}, many);
    EXPECT_EQ(many.size(), 100u);
}

TEST_F(DetectorFindersTest, ConfigTagsAndTheirMenuLabels) {
    ConfigTagFinderClass finder(Session);
    EXPECT_TRUE(finder.ConfigTags({}).empty());
    const std::vector<ConfigTagClass> tags = finder.ConfigTags({A, B});
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[0].Label, "database.php");
    EXPECT_EQ(tags[0].ConfigFileName.GetFullPath(), "/w/a/config/database.php");
    // wxWidgets menus take a single & as the mnemonic mark, so the label doubles it to show one.
    EXPECT_EQ(tags[1].MenuLabel(), "R&&D");

    // The capture has to exist before the query fails. A failed query gives an empty list, just as
    // no match does, and the logged error is what tells the two apart.
    CacheDbLogCaptureClass log;
    Session << "DROP TABLE config_tags";
    EXPECT_TRUE(finder.ConfigTags({A}).empty());
    ASSERT_EQ(log.Errors().size(), 1u);
}

}  // namespace
}  // namespace qvn
