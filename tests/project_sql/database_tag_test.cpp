// Connections: their hash, the lookups of the SQL globals, the detected rows
// of the detector database, and the settings groups with the passwords in a
// real keyring.
#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/log.h>

#include <fstream>
#include <sstream>

#include "keyring.h"
#include "project/state/app_state.h"
#include "project/db/sqlite.h"
#include "project_sql/database_tag_settings.h"
#include "project_sql/sql_globals_class.h"
#include "support/sqlite_script.h"
#include "support/temp_dir.h"

using namespace qvn;

namespace {

// Builds connections in memory, in a detector database and in INI text, and compares what the
// lookups, the finder and the settings functions make of them. The settings tests share one path
// through the code: write an INI file, load it, save through the same settings object, flush, then
// read the file both as raw text and through a fresh settings object. Passwords take a second path
// through the secret store, so the fixture needs the keyring to be up before a test body runs. The
// last test does the same save with no store reachable, in a process of its own.
std::string Utf8(const icu::UnicodeString& text) {
    std::string utf8;
    return text.toUTF8String(utf8);
}

DatabaseTagClass Tag(const char* label, const char* host, const char* schema, const wxString& file) {
    DatabaseTagClass tag;
    tag.Label = icu::UnicodeString::fromUTF8(label);
    tag.Host = icu::UnicodeString::fromUTF8(host);
    tag.Schema = icu::UnicodeString::fromUTF8(schema);
    // An empty path leaves FileName unassigned, so GetFullPath stays empty and the hash ends after
    // its last hyphen.
    if (!file.empty()) {
        tag.FileName.Assign(file);
    }
    return tag;
}

std::string ReadFile(const wxString& path) {
    std::ifstream in(path.ToStdString());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeps the texts of the records logged while it lives and counts the warnings.
class LogKeeperClass : public wxLog {
public:
    // Installing the new target returns the old one, which the destructor puts back. Keepers
    // therefore have to end in the reverse order of their creation, as scoped locals do.
    LogKeeperClass() : Old(wxLog::SetActiveTarget(this)) {}
    ~LogKeeperClass() override { wxLog::SetActiveTarget(Old); }
    int Warnings = 0;
    std::vector<wxString> Texts;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override {
        // The comparison adds 1 for a warning and 0 for any other level, while the text is kept
        // for every level.
        Warnings += level == wxLOG_Warning;
        Texts.push_back(text);
    }

private:
    wxLog* Old;
};

}  // namespace

TEST(DatabaseTagTest, HashNamesTheTarget) {
    // Empty parts keep their separators, so five hyphens stand before the file name. With host h
    // and schema d the text is h--d---: the host comes first, the schema third and the file name
    // last. The label has no place in it.
    EXPECT_EQ(Utf8(Tag("a", "", "", "/srv/x.db").ConnectionHash()), "-----/srv/x.db");
    EXPECT_EQ(Utf8(Tag("a", "h", "d", "").ConnectionHash()), "h--d---");
    DatabaseTagClass copy(Tag("a", "h", "d", "/srv/x.db"));
    copy.Port = 9;
    copy.IsEnabled = false;
    DatabaseTagClass other;
    // The copy has to carry the port and the enabled flag along with the fields that name the
    // target.
    other.Copy(copy);
    EXPECT_EQ(other.FileName.GetFullPath(), "/srv/x.db");
    EXPECT_EQ(other.Port, 9);
    EXPECT_FALSE(other.IsEnabled);
}

TEST(DatabaseTagTest, GlobalsFindTheLastMatchAndListTheEnabled) {
    AppStateClass appState;
    SqlGlobalsClass globals(appState);
    // The first and third tags have the same hash and differ only in label, so the label found
    // below tells which of the two matched.
    globals.DatabaseTags = {Tag("first", "h", "d", "/srv/x.db"), Tag("other", "", "", "/srv/y.db"),
                            Tag("second", "h", "d", "/srv/x.db")};
    globals.DatabaseTags[1].IsEnabled = false;
    DatabaseTagClass found = Tag("untouched", "", "", "");
    EXPECT_TRUE(globals.FindDatabaseTagByHash("h--d---/srv/x.db", found));
    EXPECT_EQ(Utf8(found.Label), "second");
    found = Tag("untouched", "", "", "");
    // The hash is compared with case, and a failed lookup must leave the caller's tag as it was.
    EXPECT_FALSE(globals.FindDatabaseTagByHash("H--d---/srv/x.db", found));
    EXPECT_EQ(Utf8(found.Label), "untouched");
    auto enabled = globals.EnabledDatabaseTags();
    ASSERT_EQ(enabled.size(), 2u);
    EXPECT_EQ(Utf8(enabled[0].Label), "first");
    EXPECT_EQ(Utf8(enabled[1].Label), "second");
}

TEST(DatabaseTagTest, DetectedRowsOfTheSourceDirectories) {
    qvn_test::TempDirClass dir("detected");
    wxString db = dir.Join("detectors.db");
    // Of the four rows, two are to be found for /srv/app. The row "lower" drops out because its
    // driver is not in capitals, and "elsewhere" because it belongs to source 2.
    qvn_test::Sqlite3(db, ".read '" QVN_SOURCE_DIR "/assets/sql/detectors.sql'\n"
                          "INSERT INTO sources VALUES(1, '/srv/app/'), (2, '/srv/other/');\n"
                          "INSERT INTO database_tags VALUES('main', 'data/app.db', 'SQLITE', 'localhost', 0, 'u', 'p', 1);\n"
                          "INSERT INTO database_tags VALUES('lower', 'x.db', 'sqlite', '', 0, '', '', 1);\n"
                          "INSERT INTO database_tags VALUES('abs', '/var/db/abs.db', 'SQLITE', '', 3, '', '', 1);\n"
                          "INSERT INTO database_tags VALUES('elsewhere', 'y.db', 'SQLITE', '', 0, '', '', 2);\n");
    soci::session session;
    ASSERT_TRUE(SqliteOpen(session, db));
    DatabaseTagFinderClass finder(session);
    // No source directories means no rows, not all rows.
    EXPECT_TRUE(finder.All({}).empty());
    // The name is built as a directory, so it matches the stored source /srv/app/ although the
    // slash at the end is not given here.
    auto tags = finder.All({wxFileName::DirName("/srv/app")});
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(Utf8(tags[0].Label), "main");
    EXPECT_EQ(Utf8(tags[0].User), "u");
    EXPECT_EQ(Utf8(tags[0].Password), "p");
    // A relative file name is resolved against its source directory: /srv/app/ and data/app.db
    // give /srv/app/data/app.db. The absolute one below stays as stored.
    EXPECT_EQ(tags[0].FileName.GetFullPath(), "/srv/app/data/app.db");
    EXPECT_TRUE(tags[0].IsDetected);
    EXPECT_EQ(tags[1].FileName.GetFullPath(), "/var/db/abs.db");
    EXPECT_EQ(tags[1].Port, 3);

    // A database without the tables: the error is logged, nothing is found.
    wxString empty = dir.Join("empty.db");
    qvn_test::Sqlite3(empty, "CREATE TABLE x(y);");
    soci::session emptySession;
    ASSERT_TRUE(SqliteOpen(emptySession, empty));
    // The keeper starts after the session is open, so the single text expected below comes from
    // the finder alone.
    LogKeeperClass log;
    DatabaseTagFinderClass emptyFinder(emptySession);
    EXPECT_TRUE(emptyFinder.All({wxFileName::DirName("/srv/app")}).empty());
    ASSERT_EQ(log.Texts.size(), 1u);
    EXPECT_TRUE(log.Texts[0].Contains("no such table: database_tags")) << log.Texts[0];
}

class DatabaseTagSettingsTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes the test framework skip the test body, so no password test
    // runs without its keyring. The first call starts the daemon, later ones reuse it.
    void SetUp() override { ASSERT_TRUE(qvn_test::KeyringClass::Get().IsUp()); }

    // A settings object on the INI text, as the program's own.
    std::unique_ptr<wxFileConfig> Config(const std::string& text = "") {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Reopen reads it.
        std::ofstream(Ini.ToStdString()) << text;
        return Reopen();
    }
    std::unique_ptr<wxFileConfig> Reopen() {
        // Only the local file is read, so settings of the machine cannot mix in. A new object sees
        // what was flushed, not what another object still holds in memory.
        return std::make_unique<wxFileConfig>("", "", Ini, "", wxCONFIG_USE_LOCAL_FILE);
    }
    std::vector<std::string> Labels(const std::vector<DatabaseTagClass>& tags) {
        std::vector<std::string> labels;
        for (const auto& tag : tags) {
            labels.push_back(Utf8(tag.Label));
        }
        return labels;
    }

    // Dir has to be declared before Ini, whose initializer asks it for the path.
    qvn_test::TempDirClass Dir{"sql settings"};
    wxString Ini = Dir.Join("quorvin.ini");
    SecretStoreClass Store;
};

TEST_F(DatabaseTagSettingsTest, GroupsLoadInNumberOrder) {
    std::string ini = "[Other]\nLabel=not a connection\n[DatabaseInfo_named]\nDriver=SQLITE\nLabel=named\n"
                      "[DatabaseInfo_x]\nDriver=MYSQL\nLabel=mysql\n";
    // The groups are written from 11 down to 0, so neither the order in the file nor a sort by
    // text, which puts 10 before 2, gives the expected result. Group 3 has its driver in small
    // letters and must load all the same.
    for (int i = 11; i >= 0; --i) {
        ini += "[DatabaseInfo_" + std::to_string(i) + "]\nDriver=" + (i == 3 ? "sqlite" : "SQLITE") +
               "\nLabel=c" + std::to_string(i) + "\nFileName=/srv/" + std::to_string(i) + ".db\n" +
               (i == 1 ? "Port=5\nIsEnabled=0\nHost=h\nUser=u\nDatabaseName=d\n" : "");
    }
    auto config = Config(ini);
    auto tags = DatabaseTagsLoad(*config, Store);
    // Numbered groups come first by value, then the one with a name for a suffix. The MYSQL group
    // is not among them.
    EXPECT_EQ(Labels(tags), (std::vector<std::string>{"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9",
                                                      "c10", "c11", "named"}));
    ASSERT_EQ(tags.size(), 13u);
    EXPECT_EQ(tags[0].Port, 0);
    EXPECT_TRUE(tags[0].IsEnabled);
    EXPECT_EQ(tags[1].Port, 5);
    EXPECT_FALSE(tags[1].IsEnabled);
    EXPECT_EQ(Utf8(tags[1].Host) + Utf8(tags[1].User) + Utf8(tags[1].Schema), "hud");
    EXPECT_EQ(tags[10].FileName.GetFullPath(), "/srv/10.db");
    // Tag 12 is the group "named", which stores no file name.
    EXPECT_TRUE(tags[12].FileName.GetFullPath().empty());

    // Saving keeps the order and numbers the groups without gaps.
    DatabaseTagsSave(*config, tags, Store);
    config->Flush();
    auto reloaded = DatabaseTagsLoad(*Reopen(), Store);
    EXPECT_EQ(Labels(reloaded), Labels(tags));
    std::string saved = ReadFile(Ini);
    // Thirteen connections take the numbers 0 to 12. The group once called "named" becomes number
    // 12, so its old heading is gone, and the driver of group 3 is written back in capitals.
    EXPECT_NE(saved.find("[DatabaseInfo_12]"), std::string::npos);
    EXPECT_EQ(saved.find("DatabaseInfo_13"), std::string::npos);
    EXPECT_EQ(saved.find("named]"), std::string::npos);
    EXPECT_EQ(saved.find("sqlite"), std::string::npos);
    EXPECT_NE(saved.find("[Other]"), std::string::npos);
}

TEST_F(DatabaseTagSettingsTest, ConnectionsOfOtherKindsAreKeptAsStored) {
    // This group holds number 1 between two SQLite groups, so a save that simply counted up from 0
    // would overwrite it. The searches below compare the whole text, including the order of its
    // keys.
    const std::string mysql = "[DatabaseInfo_1]\nDatabaseName=shop\nDriver=MYSQL\nHost=db.local\nLabel=live shop\n"
                              "PasswordRef=quorvin-kept-ref\nPort=3306\nUser=web\nIsEnabled=1\n";
    auto config = Config("[DatabaseInfo_0]\nDriver=SQLITE\nLabel=a\n" + mysql +
                         "[DatabaseInfo_2]\nDriver=SQLITE\nLabel=b\n[DatabaseInfo_pg]\nDriver=POSTGRES\nLabel=pg\n");
    auto tags = DatabaseTagsLoad(*config, Store);
    EXPECT_EQ(Labels(tags), (std::vector<std::string>{"a", "b"}));
    auto others = DatabaseTagsOfOtherKinds(*config);
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].Label, "live shop");
    EXPECT_EQ(others[0].Driver, "MYSQL");
    EXPECT_EQ(others[1].Driver, "POSTGRES");

    // Every save, also of fewer or more SQLite connections, keeps them whole.
    for (size_t count : {size_t(3), size_t(0), size_t(1)}) {
        SCOPED_TRACE(count);
        std::vector<DatabaseTagClass> edited;
        for (size_t i = 0; i < count; ++i) {
            edited.push_back(Tag(("s" + std::to_string(i)).c_str(), "", "", "/" + std::to_string(i) + ".db"));
        }
        DatabaseTagsSave(*config, edited, Store);
        config->Flush();
        std::string saved = ReadFile(Ini);
        EXPECT_NE(saved.find(mysql), std::string::npos) << saved;
        EXPECT_NE(saved.find("[DatabaseInfo_pg]\nDriver=POSTGRES\nLabel=pg\n"), std::string::npos) << saved;
        auto reopened = Reopen();
        EXPECT_EQ(Labels(DatabaseTagsLoad(*reopened, Store)).size(), count);
        EXPECT_EQ(DatabaseTagsOfOtherKinds(*reopened).size(), 2u);
        // The next round saves through the object read back from disk, so a loss in one round
        // would show in the following ones too.
        config = std::move(reopened);
    }
}

TEST_F(DatabaseTagSettingsTest, SaveKeepsUserConnectionsOnly) {
    // Five groups are stored but only three connections will be saved, so groups 3 and 4 have to
    // be deleted and not just left behind.
    auto config = Config("[DatabaseInfo_0]\nDriver=SQLITE\n[DatabaseInfo_1]\nDriver=SQLITE\n[DatabaseInfo_2]\nDriver=SQLITE\n"
                         "[DatabaseInfo_3]\nDriver=SQLITE\n[DatabaseInfo_4]\nDriver=SQLITE\n");
    std::vector<DatabaseTagClass> tags = {Tag("a", "", "", "/a.db"), Tag("found", "", "", "/f.db"), Tag("b", "", "", ""),
                                          Tag("c", "", "", "")};
    // The detected tag is skipped without using up a number: a, b and c become groups 0, 1 and 2.
    // A disabled connection, such as c, is still saved.
    tags[1].IsDetected = true;
    tags[3].IsEnabled = false;
    DatabaseTagsSave(*config, tags, Store);
    config->Flush();
    std::string saved = ReadFile(Ini);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(saved.find("[DatabaseInfo_" + std::to_string(i) + "]") != std::string::npos, i < 3) << i;
    }
    EXPECT_EQ(saved.find("found"), std::string::npos);
    auto loaded = DatabaseTagsLoad(*Reopen(), Store);
    EXPECT_EQ(Labels(loaded), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_FALSE(loaded[2].IsEnabled);
}

TEST_F(DatabaseTagSettingsTest, PasswordsLiveInTheKeyring) {
    // An older file's clear password loads, and the next save moves it.
    auto config = Config("[DatabaseInfo_0]\nDriver=SQLITE\nLabel=old\nPassword=clear-pw-1\n");
    auto tags = DatabaseTagsLoad(*config, Store);
    ASSERT_EQ(tags.size(), 1u);
    EXPECT_EQ(Utf8(tags[0].Password), "clear-pw-1");
    tags.push_back(Tag("new", "", "", ""));
    tags.back().Password = icu::UnicodeString::fromUTF8("sécret-2");
    tags.push_back(Tag("none", "", "", ""));
    DatabaseTagsSave(*config, tags, Store);
    config->Flush();
    std::string saved = ReadFile(Ini);
    EXPECT_EQ(saved.find("clear-pw-1"), std::string::npos);
    // Only the plain ASCII end of the password is searched for, so the way the accented letter is
    // written cannot hide it.
    EXPECT_EQ(saved.find("cret-2"), std::string::npos);
    // With the equals sign the search does not match the PasswordRef keys, which are expected to
    // be there.
    EXPECT_EQ(saved.find("Password="), std::string::npos);

    config = Reopen();
    // The references are read now because the next save replaces them, and they are needed
    // afterwards to ask the keyring for the old entries.
    wxString ref0 = config->Read("/DatabaseInfo_0/PasswordRef", "");
    wxString ref1 = config->Read("/DatabaseInfo_1/PasswordRef", "");
    EXPECT_FALSE(ref0.empty());
    EXPECT_FALSE(config->HasEntry("/DatabaseInfo_2/PasswordRef"));  // an empty password stores nothing
    auto loaded = DatabaseTagsLoad(*config, Store);
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(Utf8(loaded[0].Password), "clear-pw-1");
    EXPECT_EQ(Utf8(loaded[1].Password), "sécret-2");
    EXPECT_TRUE(loaded[2].Password.isEmpty());

    // A removed connection's entry leaves the keyring.
    loaded.erase(loaded.begin());
    DatabaseTagsSave(*config, loaded, Store);
    config->Flush();
    // Both old entries are gone, also that of the connection that was kept: its password now lies
    // under a new reference, as the load below shows. Lookup returns true with an empty password
    // when the store answers but has no such entry.
    for (const wxString& old : {ref0, ref1}) {
        icu::UnicodeString password;
        wxString error;
        EXPECT_TRUE(Store.Lookup(old, password, error));
        EXPECT_TRUE(password.isEmpty());
    }
    auto again = DatabaseTagsLoad(*Reopen(), Store);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(Utf8(again[0].Password), "sécret-2");
}

namespace {

// Saves two connections with passwords while no secret store is reachable
// and prints what came of it.
void SaveWithoutStore(const wxString& ini, const wxString& deadBus) {
    // The address has to be set before the store is first used, and it names a socket that does
    // not exist.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + deadBus).ToStdString().c_str(), 1);
    SecretStoreClass store;
    std::vector<DatabaseTagClass> tags = {Tag("a", "", "", "/a.db"), Tag("b", "", "", "/b.db")};
    tags[0].Password = icu::UnicodeString::fromUTF8("pw-a");
    tags[1].Password = icu::UnicodeString::fromUTF8("pw-b");
    int warnings = 0;
    bool shown = false;
    {
        // The keeper is declared before the settings object, so it outlives it and also sees what
        // that object logs while closing. The counts are copied out before the block ends.
        LogKeeperClass log;
        wxFileConfig config("", "", ini, "", wxCONFIG_USE_LOCAL_FILE);
        DatabaseTagsSave(config, tags, store);
        config.Flush();
        warnings = log.Warnings;
        for (const wxString& text : log.Texts) {
            shown = shown || text.Contains("pw-");
        }
    }
    std::string saved = ReadFile(ini);
    int groups = (saved.find("[DatabaseInfo_0]") != std::string::npos) + (saved.find("[DatabaseInfo_1]") != std::string::npos);
    // The death test matches its pattern against stderr, so the outcome is printed there as one
    // line.
    fprintf(stderr, "warnings=%d shown=%d password=%d groups=%d\n", warnings, shown,
            saved.find("pw-") != std::string::npos, groups);
    // Leaving with code 0 is what the parent waits for; returning would count as a failed death
    // test.
    exit(0);
}

}  // namespace

// Runs in a fresh process (a death test): libsecret keeps its first bus for
// the whole process, and this one must never have seen the keyring's.
TEST(DatabaseTagSettingsNoStoreTest, SaveWithoutAStoreKeepsTheRest) {
    // This style runs the test program anew for the child instead of only forking, so the child
    // does not inherit a bus connection.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    qvn_test::TempDirClass dir("no store");
    // Two passwords that cannot be stored give one warning between them, and both groups are still
    // written without their passwords.
    EXPECT_EXIT(SaveWithoutStore(dir.Join("quorvin.ini"), dir.Join("no-bus")), ::testing::ExitedWithCode(0),
                "warnings=1 shown=0 password=0 groups=2");
}
