// The file cabinet's store and its four queries on a real tags.db made by the
// schema script.
#include "project/db/file_cabinet_item_class.h"
#include "project/text/string_conversions.h"
#include "support/tag_db_fixture.h"

#include <clocale>
#include <string>
#include <vector>

using namespace qvn;

namespace {

// Tests write through Store on the fixture's session, then check the rows with plain SQL or read
// them back through the result classes.
class FileCabinetStoreTest : public qvn_test::TagDbFixtureClass {
protected:
    FileCabinetItemClass File(const wxString& path) {
        FileCabinetItemClass item;
        item.FileName.Assign(path);
        return item;
    }
    // AssignDir puts every component into the directory part and leaves the name empty. With
    // Assign, "/a/b" would be a file called b.
    FileCabinetItemClass Dir(const wxString& path) {
        FileCabinetItemClass item;
        item.FileName.AssignDir(path);
        return item;
    }
    // Takes a copy, so the id that Store fills in reaches the caller only as the return value.
    int Stored(FileCabinetItemClass item) {
        EXPECT_TRUE(Store.Store(Session, item));
        return item.Id;
    }
    // Every item a result gives, as "id|path".
    std::vector<std::string> Read(FileCabinetBaseResultClass& result, bool doLimit = true) {
        std::vector<std::string> items;
        // A query that fails gives an empty vector, just like one without rows. More tells whether
        // a row is waiting, and Next must run before Item is read.
        if (result.Exec(Session, doLimit)) {
            while (result.More()) {
                result.Next();
                items.push_back(std::to_string(result.Item.Id) + "|" + WxToChar(result.Item.FileName.GetFullPath()));
            }
        }
        return items;
    }
    std::vector<std::string> Near(const std::string& text) {
        FileCabinetNearMatchResultClass result;
        result.Set(text);
        std::vector<std::string> names;
        for (const std::string& item : Read(result)) {
            // Keeps what follows the last slash. That suits files only, as a directory's path ends
            // in a slash and would give an empty name.
            names.push_back(item.substr(item.rfind('/') + 1));
        }
        return names;
    }

    FileCabinetStoreClass Store;
};

TEST_F(FileCabinetStoreTest, FilesAndDirectoriesReadBackUnchanged) {
    int dirId = Stored(Dir("/a/b"));
    int fileId = Stored(File("/a/b/c.php"));
    int againId = Stored(File("/a/b/c.php"));
    EXPECT_GT(dirId, 0);
    // Storing the same path twice is allowed and makes two rows with their own ids.
    EXPECT_NE(fileId, againId);
    EXPECT_EQ(Rows("SELECT name, full_path FROM file_cabinet_items ORDER BY file_cabinet_item_id"),
              (std::vector<std::string>{"b|/a/b/", "c.php|/a/b/c.php", "c.php|/a/b/c.php"}));

    SingleFileCabinetResultClass single;
    single.Set(dirId);
    ASSERT_TRUE(single.Exec(Session, false));
    single.Next();
    EXPECT_EQ(single.Item.Id, dirId);
    EXPECT_TRUE(single.Item.IsDirectory());
    // The name column holds "b", yet the item read back has it in its path, as a directory has no
    // file name.
    EXPECT_EQ(single.Item.FileName.GetFullName(), "");
    EXPECT_EQ(single.Item.FileName.GetPath(), "/a/b");
    EXPECT_FALSE(single.More());

    FileCabinetExactSearchResultClass exact;
    exact.Set("c.php");
    EXPECT_EQ(Read(exact), (std::vector<std::string>{std::to_string(fileId) + "|/a/b/c.php",
                                                     std::to_string(againId) + "|/a/b/c.php"}));
    // The root has no last component: its name is its path.
    Stored(Dir("/"));
    EXPECT_EQ(Rows("SELECT name, full_path FROM file_cabinet_items WHERE full_path = '/'"),
              (std::vector<std::string>{"/|/"}));
}

TEST_F(FileCabinetStoreTest, AllItemsByIdAndAtMostAHundredWhenLimited) {
    std::vector<int> ids;
    // 150 items exceed the limit of 100. The last one kept is f99, which shows order by id: sorted
    // as text, f100 would come before f11.
    for (int i = 0; i < 150; ++i) {
        ids.push_back(Stored(File("/p/f" + std::to_string(i) + ".php")));
    }
    AllFileCabinetResultClass limited;
    std::vector<std::string> first = Read(limited, true);
    ASSERT_EQ(first.size(), 100u);
    EXPECT_EQ(first.front(), std::to_string(ids[0]) + "|/p/f0.php");
    EXPECT_EQ(first.back(), std::to_string(ids[99]) + "|/p/f99.php");
    AllFileCabinetResultClass all;
    EXPECT_EQ(Read(all, false).size(), 150u);
}

TEST_F(FileCabinetStoreTest, NearMatchesTakeTheTextLiterally) {
    // Each special name has a near twin that must not match: "_" and "%" are LIKE wildcards, so
    // "a_b" could find axb.php and "50%" could find 500.php. The quote would end an SQL string. A
    // "^" that was dropped or doubled would find xy.php or x^^y.php.
    for (const char* name : {"a_b.php", "axb.php", "50%.php", "500.php", "it's.php", "its.php", "x^y.php",
                             "xy.php", "x^^y.php"}) {
        Stored(File(wxString("/n/") + name));
    }
    EXPECT_EQ(Near("a_b"), (std::vector<std::string>{"a_b.php"}));
    EXPECT_EQ(Near("50%"), (std::vector<std::string>{"50%.php"}));
    EXPECT_EQ(Near("it's"), (std::vector<std::string>{"it's.php"}));
    EXPECT_EQ(Near("x^y"), (std::vector<std::string>{"x^y.php"}));
    EXPECT_EQ(Near("zzz").size(), 0u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_cabinet_items"), 9);
}

TEST_F(FileCabinetStoreTest, DeletingAndFailures) {
    int id = Stored(File("/d/one.php"));
    // Deleting an id that does not exist succeeds and leaves the other row alone.
    EXPECT_TRUE(Store.Delete(Session, id + 100));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_cabinet_items"), 1);
    EXPECT_TRUE(Store.Delete(Session, id));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM file_cabinet_items"), 0);

    // Without its table every later statement fails, which tests the error paths.
    Session << "DROP TABLE file_cabinet_items";
    FileCabinetItemClass item = File("/d/two.php");
    item.Id = 7;
    EXPECT_FALSE(Store.Store(Session, item));
    // A failed store leaves the item's id as it was.
    EXPECT_EQ(item.Id, 7);
    EXPECT_FALSE(Store.Delete(Session, 7));
    AllFileCabinetResultClass all;
    EXPECT_TRUE(Read(all).empty());
}

TEST_F(FileCabinetStoreTest, NamesOutsideAsciiAreUtf8UnderTheCLocale) {
    // Copied into a string because the next setlocale call may overwrite the text this pointer
    // refers to.
    std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    Stored(File(wxString::FromUTF8("/w/caf\xc3\xa9.php")));
    // The literal is split because "b" and "e" are hex digits and would be read as part of the
    // escape before them.
    Stored(Dir(wxString::FromUTF8("/w/\xc3\xbc" "ber")));
    std::setlocale(LC_ALL, saved.c_str());
    // Hex shows the stored bytes themselves: C3A9 and C3BC are the two-byte UTF-8 forms of the
    // accented letters.
    EXPECT_EQ(Rows("SELECT hex(name) FROM file_cabinet_items ORDER BY file_cabinet_item_id"),
              (std::vector<std::string>{"636166C3A92E706870", "C3BC626572"}));
    EXPECT_EQ(Near("caf\xc3\xa9"), (std::vector<std::string>{"caf\xc3\xa9.php"}));
    FileCabinetExactSearchResultClass exact;
    exact.Set("\xc3\xbc" "ber");
    ASSERT_TRUE(exact.Exec(Session, true));
    exact.Next();
    // An exact search finds a directory by its last component, which is then the last of its dirs.
    EXPECT_EQ(exact.Item.FileName.GetDirs().Last(), wxString::FromUTF8("\xc3\xbc" "ber"));
}

}  // namespace
