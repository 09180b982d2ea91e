/*
 * Checks the error table, the text built from it, the split and join of error and fix, and the log
 * calls that carry both. The first tests compare the table and its built strings with literal
 * text, so a change of wording has to be made here too. The log tests place a CapturedLogClass on
 * the stack before they log; while it lives it is the active wxLog target, and the test then reads
 * its Records in call order. The active target and the log level are global to wxLog, so each is
 * put back before the test ends.
 */
#include "project/state/errors.h"

#include <gtest/gtest.h>
#include <wx/log.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace qvn;

// A log target that keeps every record, and puts the previous target back.
class CapturedLogClass : public wxLog {
public:
    // Holds copies, so a record can still be read after the log call that made it has returned.
    struct Record {
        wxLogLevel Level;
        wxString Text;
        wxString File;
        wxString Func;
    };
    std::vector<Record> Records;

    // SetActiveTarget hands back the target it replaces. wxLog keeps a bare pointer to this
    // object, so the destructor must swap it out before the object goes; nested captures have to
    // end in reverse order.
    CapturedLogClass() { Previous = wxLog::SetActiveTarget(this); }
    ~CapturedLogClass() override { wxLog::SetActiveTarget(Previous); }

protected:
    // Overriding at this level takes the message before wxLog adds a time stamp or level prefix,
    // which is what lets tests compare Text exactly. The base is not called, so nothing is
    // printed.
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override {
        Records.push_back({level, msg, wxString(info.filename), wxString(info.func)});
    }

private:
    wxLog* Previous;
};

const wxString SEP = "\n\nPossible Fixes\n\n";

TEST(ErrorTableTest, OneRowPerValueInOrderWithTextsPresent) {
    // Stops the test on a wrong count, since the loop and the set check below rely on it.
    ASSERT_EQ(ErrorTextCount(), 22);
    std::set<std::string> messages;
    for (int i = 0; i < ErrorTextCount(); ++i) {
        const ErrorTextClass& row = ErrorTexts()[i];
        // Position and enum value must agree: row 0 holds value 0 and row 21 holds value 21. A row
        // inserted out of order fails from that index on.
        EXPECT_EQ(static_cast<int>(row.Type), i);
        EXPECT_STRNE(row.Message, "") << i;
        EXPECT_STRNE(row.FixFirst, "") << i;
        messages.insert(row.Message);
    }
    // The set drops duplicates, so two rows sharing one message would leave 21.
    EXPECT_EQ(messages.size(), 22u) << "every message is its own";
}

TEST(ErrorTableTest, BuiltTextsAreExact) {
    struct Case {
        EditorErrorTypes Type;
        const char* Detail;
        const char* Expected;
    };
    // The detail follows the message with nothing added between, so any space comes from the
    // message itself: "file: " has one, "exist:" has none. With an empty detail that space stays
    // before the separator.
    const Case cases[] = {
        {ERR_FILE_LOAD, "/tmp/a.php",
         "Could not load file: /tmp/a.php\n\nPossible Fixes\n\nDoes file exist?\nDo you have access rights?"},
        {ERR_SETTINGS_DIRECTORY, "/data/s",
         "Settings directory does not exist:/data/s\n\nPossible Fixes\n\nDoes the directory exist?\nDo you have "
         "access rights?\nRestore the directory \nOR go to Edit ... Preferences and choose a different settings "
         "directory."},
        {ERR_TAG_CACHE_READ, "/s/tags.db",
         "Could not read tag sqlite file:/s/tags.db\n\nPossible Fixes\n\nDoes the file exist?\nDo you have access "
         "rights?\nRestore the settings directory \nOR go to Edit ... Preferences and choose a different settings "
         "directory."},
        {ERR_CHARSET_DETECTION, "x.bin",
         "Could not open file due to a character set detection error. x.bin\n\nPossible Fixes\n\nThis seems to be "
         "a binary, encrypted, or compressed file.  Quorvin cannot open binary, encrypted, or compressed files."},
        {ERR_DB_CONNECTION, "",
         "Error connecting to DB. \n\nPossible Fixes\n\nStart your database server\nOR Go To SQL ... Connections "
         "and correct the DB info. \nOR Go to your project's DB config file and correct the settings."},
        {ERR_MENU_SHORTCUTS_LOAD, "",
         "Could not load menu shortcuts from config file. \n\nPossible Fixes\n\nAll other menu shortcuts were "
         "loaded successfully and are functional. If you want to get rid of this message; Go to Edit ... "
         "Preferences, then Click OK to re-write the config file."},
        {ERR_DIRECTORY_OPEN, "/w",
         "Could not open directory: /w\n\nPossible Fixes\n\nDoes the directory exist?\nDo you have access "
         "rights?\nRestore the directory \nOR go to File ... Show Projects to remove the nonexistant source."},
        {ERR_TOO_MANY_FILES, "b.php",
         "Too many files are opened, will not open b.php\n\nPossible Fixes\n\nPlease close one or more files\n"},
        {ERR_ROGUE_PROCESS, "", "Could not stop background process. \n\nPossible Fixes\n\nRestart Quorvin"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BuildErrorMessage(c.Type, c.Detail).ToStdString(), std::string(c.Expected)) << c.Type;
    }
}

// 22 is the first value past the last row, 21, and -1 lies below the first. The detail is dropped
// as well, so the whole result is empty.
TEST(ErrorTableTest, ValueOutsideTableIsEmpty) {
    EXPECT_TRUE(BuildErrorMessage(static_cast<EditorErrorTypes>(22), "detail").empty());
    EXPECT_TRUE(BuildErrorMessage(static_cast<EditorErrorTypes>(250), "").empty());
    EXPECT_TRUE(BuildErrorMessage(static_cast<EditorErrorTypes>(-1), "d").empty());
}

TEST(ErrorSplitTest, JoinThenSplitGivesBothBack) {
    wxString error, fix;
    SplitErrorAndFix(JoinErrorAndFix("a", "b"), error, fix);
    EXPECT_EQ(error, "a");
    EXPECT_EQ(fix, "b");

    // Only the first separator splits; the rest stays in the fix.
    SplitErrorAndFix("x" + SEP + "y" + SEP + "z", error, fix);
    EXPECT_EQ(error, "x");
    EXPECT_EQ(fix, "y" + SEP + "z");
}

// "\n\nPossible" is just the start of the separator, so it does not split. The error takes the
// whole input while the fix keeps its old value; a caller reusing the variable must clear it
// first.
TEST(ErrorSplitTest, WithoutSeparatorFixIsUntouched) {
    wxString error = "old", fix = "kept";
    SplitErrorAndFix("just a message\n\nPossible", error, fix);
    EXPECT_EQ(error, "just a message\n\nPossible");
    EXPECT_EQ(fix, "kept");
}

TEST(ErrorLogTest, LevelsAndExactTexts) {
    CapturedLogClass log;
    EditorLogError(ERR_FILE_LOAD, "/tmp/a.php");
    EditorLogWarning(ERR_TOO_MANY_FILES, "b.php");
    EditorLogErrorFix("broken", "mend it");
    EditorLogWarningFix("odd", "look");
    // An ASSERT, because the lines below index Records and would read past its end if a call had
    // logged nothing.
    ASSERT_EQ(log.Records.size(), 4u);
    EXPECT_EQ(log.Records[0].Level, wxLOG_Error);
    EXPECT_EQ(log.Records[0].Text, BuildErrorMessage(ERR_FILE_LOAD, "/tmp/a.php"));
    EXPECT_EQ(log.Records[1].Level, wxLOG_Warning);
    EXPECT_EQ(log.Records[1].Text, BuildErrorMessage(ERR_TOO_MANY_FILES, "b.php"));
    EXPECT_EQ(log.Records[2].Level, wxLOG_Error);
    EXPECT_EQ(log.Records[2].Text, "broken" + SEP + "mend it");
    EXPECT_EQ(log.Records[3].Level, wxLOG_Warning);
    EXPECT_EQ(log.Records[3].Text, "odd" + SEP + "look");
}

// The location has to be that of the calling line, not of the code that does the logging. TestBody
// is the method GoogleTest generates for a test's body, and the path is matched by its end because
// the compiler may put directories before it.
TEST(ErrorLogTest, RecordCarriesTheCallersLocation) {
    CapturedLogClass log;
    EditorLogError(ERR_FILE_LOAD, "x");
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_TRUE(log.Records[0].File.EndsWith("errors_test.cpp")) << log.Records[0].File;
    EXPECT_TRUE(log.Records[0].Func.Contains("TestBody")) << log.Records[0].Func;
}

// Used as a format, "%s" and "%d" would read arguments that were never passed, and "%%" would
// shrink to "%". Both texts must arrive unchanged.
TEST(ErrorLogTest, PercentInDetailIsNeverAFormat) {
    CapturedLogClass log;
    EditorLogError(ERR_FILE_LOAD, "/tmp/%s%d%n.php");
    EditorLogWarningFix("100% %s", "%d %n %%");
    ASSERT_EQ(log.Records.size(), 2u);
    EXPECT_EQ(log.Records[0].Text, "Could not load file: /tmp/%s%d%n.php" + SEP +
                                       "Does file exist?\nDo you have access rights?");
    EXPECT_EQ(log.Records[1].Text, "100% %s" + SEP + "%d %n %%");
}

TEST(ErrorLogTest, EmptyFixStillLogsTheErrorAndSeparator) {
    CapturedLogClass log;
    EditorLogWarningFix("message", "");
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_EQ(log.Records[0].Text, "message" + SEP);
    EXPECT_EQ(log.Records[0].Level, wxLOG_Warning);
}

TEST(ErrorLogTest, FilteredLevelWritesNothing) {
    CapturedLogClass log;
    const wxLogLevel previous = wxLog::GetLogLevel();
    // wxLog levels grow as severity falls, so this limit lets errors through and drops warnings.
    wxLog::SetLogLevel(wxLOG_Error);
    EditorLogWarning(ERR_FILE_LOAD, "a");
    EditorLogWarningFix("b", "c");
    EditorLogError(ERR_FILE_LOAD, "d");
    // Restored before the ASSERT, which returns from the test on failure and would otherwise leave
    // the limit on for later tests.
    wxLog::SetLogLevel(previous);
    ASSERT_EQ(log.Records.size(), 1u);
    EXPECT_EQ(log.Records[0].Level, wxLOG_Error);
}

}  // namespace
