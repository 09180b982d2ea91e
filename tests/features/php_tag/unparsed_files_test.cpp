// The files a walk could not index, named in the editor's messages: on a
// tags.db that the real walk wrote over a project where some files use
// syntax newer than the chosen PHP version.
#include <gtest/gtest.h>

#include "features/php_tag/unparsed_files_action_class.h"
#include "support/php_tag_fixture.h"
#include "support/cache_db_log_capture.h"

namespace {

// These tests check how files that fail to parse are found and reported. Walk indexes the project
// through the hub, waits for Runner to stop and then asks a fresh UnparsedFilesActionClass what
// the walk left unindexed. Text turns the answer into lines that can be compared. The wording of
// the messages is tested separately on made-up files, and the last test checks what the action
// logs.
class UnparsedFilesTest : public qvn_test::PhpTagFixtureClass {
protected:
    // Walks the project and runs the check on the walk's tags.db.
    std::vector<qvn::UnparsedFileClass> Walk() {
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method has to
        // return a vector.
        EXPECT_TRUE(Hub->StartProjectsWipeSequence(AppState.AllEnabledProjects()));
        EXPECT_TRUE(qvn_test::RunEventLoopUntil([this] { return !Runner.IsRunning(); }, 30000));
        qvn::UnparsedFilesActionClass check(-1);
        EXPECT_TRUE(check.Init(Globals, AppState.FileTypes.GetPhpFileExtensions()));
        return check.FindUnparsedFiles();
    }

    // Gives lines such as "power.php:2", without the temporary directory. An empty message adds "
    // no message", so an equality test also requires a message without fixing its wording.
    static std::string Text(const std::vector<qvn::UnparsedFileClass>& files) {
        std::string out;
        for (const qvn::UnparsedFileClass& file : files) {
            out += wxFileName(file.FullPath).GetFullName().ToStdString() + ":" + std::to_string(file.LineNumber) +
                   (file.Message.empty() ? " no message" : "") + "\n";
        }
        return out;
    }
};

TEST_F(UnparsedFilesTest, FilesWithNewerSyntaxAreNamedWithLineAndMessage) {
    StartApp();
    MakeProject();
    // Set before the walk, which has to parse by this version. Return types came with PHP 7.0 and
    // the ** operator with 5.6, so both are syntax errors in 5.4.
    Globals.Environment.Php.Version = dabrin::PHP_54;
    Write(Src.Join("fine.php"), "<?php\nclass Fine {}\n");
    Write(Src.Join("empty.php"), "<p>no PHP at all</p>\n");
    Write(Src.Join("typed.php"), "<?php\nclass Typed {\n  function f(): int { return 1; }\n}\n");
    Write(Src.Join("power.php"), "<?php\n$a = 2 ** 3;\nfunction p() {}\n");
    // The content is broken on purpose: the file must be missing from the result because of its
    // extension.
    Write(Src.Join("notes.txt"), "<?php nothing ( to see");
    EXPECT_EQ("power.php:2\ntyped.php:3\n", Text(Walk()));
}

TEST(UnparsedFileMessagesTest, OneRowEachOrOneForMany) {
    std::vector<qvn::UnparsedFileClass> files;
    for (int i = 0; i < 2; ++i) {
        // The lines differ, 3 for f0 and 4 for f1, so a row that mixed up two files would be
        // noticed.
        files.push_back({wxString::Format("/src/f%d.php", i), 3 + i, "syntax error, unexpected ':'"});
    }
    auto rows = qvn::UnparsedFileMessages(files, "5.4");
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ("File could not be indexed: /src/f1.php:4: syntax error, unexpected ':'", rows[1].first);
    EXPECT_NE(wxNOT_FOUND, rows[1].second.Find("newer than PHP 5.4"));
    for (int i = 2; i < 8; ++i) {
        files.push_back({wxString::Format("/src/f%d.php", i), 1, "m"});
    }
    rows = qvn::UnparsedFileMessages(files, "5.4");
    // Eight files share one row: the count covers them all, but only the first five, f0 to f4, are
    // named.
    ASSERT_EQ(1u, rows.size());
    EXPECT_TRUE(rows[0].first.StartsWith("8 files could not be indexed: /src/f0.php:3:"));
    EXPECT_NE(wxNOT_FOUND, rows[0].first.Find("/src/f4.php:1: m;"));
    EXPECT_EQ(wxNOT_FOUND, rows[0].first.Find("/src/f5.php"));
    // Nothing to name, nothing logged.
    EXPECT_TRUE(qvn::UnparsedFileMessages({}, "5.4").empty());
}

// The check logs its rows as editor messages.
TEST_F(UnparsedFilesTest, TheCheckLogsTheRows) {
    StartApp();
    MakeProject();
    Globals.Environment.Php.Version = dabrin::PHP_54;
    Write(Src.Join("typed.php"), "<?php\nclass Typed {\n  function f(): int { return 1; }\n}\n");
    // Called for the tags.db it writes; the returned list is not needed.
    Walk();
    // Created after the walk so that only records logged by the check are counted.
    qvn::CacheDbLogCaptureClass capture;
    qvn::UnparsedFilesActionClass check(-1);
    ASSERT_TRUE(check.Init(Globals, AppState.FileTypes.GetPhpFileExtensions()));
    check.BackgroundWork();
    ASSERT_EQ(1u, capture.Records.size());
    EXPECT_EQ(wxLOG_Warning, capture.Records[0].Level);
    EXPECT_NE(wxNOT_FOUND, capture.Records[0].Text.Find("typed.php:3:"));
}

}  // namespace
