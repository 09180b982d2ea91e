// The command lines of DbgpCommandClass: words, ids, quoting and data.
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/base64.h>

#include "features/debugger/dbgp_command_class.h"

namespace {

using qvn::DbgpCommandClass;

// One row of the table: a builder call and the exact line it must give. Name serves only to tell
// which row failed.
struct BuilderCase {
    const char* Name;
    // Takes the object by reference so that the caller can check afterwards how far the call moved
    // the counter. A plain function pointer would not do, because the Windows path row uses a
    // capturing lambda.
    std::function<std::string(DbgpCommandClass&)> Build;
    // A string with its own storage, since the eval rows join their expected text at run time.
    std::string Expected;
};

// Encodes the bytes as given, so callers pass text already in UTF-8. "1 + 2" gives MSArIDI=.
// Base64 output is plain ASCII, so the narrowing loses nothing.
std::string Base64(const std::string& bytes) {
    return std::string(wxBase64Encode(bytes.data(), bytes.size()).ToAscii());
}

// Every row runs as process 77 with the counter at 3, hence quorvin-77-3 throughout. The rows also
// fix which optional parts drop out: a hit value of 0, an empty condition and an empty key leave
// no -h, -o or -k, while a depth of 0 or -1 is still written.
TEST(DbgpCommandTest, BuildersWriteTheirLines) {
    // Holds single backslashes once compiled. The row that uses it captures it by reference, so it
    // must outlive the table.
    const wxString windowsPath = "C:\\www\\a.php";
    // Read the backslashes at two levels, C++ and protocol. In the row with the backslash inside
    // quotes the argument really holds two of them and the line sent holds four, while each inner
    // quote gains one.
    const BuilderCase cases[] = {
        {"run", [](DbgpCommandClass& c) { return c.Run(); }, "run -i quorvin-77-3"},
        {"step into", [](DbgpCommandClass& c) { return c.StepInto(); }, "step_into -i quorvin-77-3"},
        {"step over", [](DbgpCommandClass& c) { return c.StepOver(); }, "step_over -i quorvin-77-3"},
        {"step out", [](DbgpCommandClass& c) { return c.StepOut(); }, "step_out -i quorvin-77-3"},
        {"stack", [](DbgpCommandClass& c) { return c.StackGet(0); }, "stack_get -i quorvin-77-3 -d 0"},
        {"every frame", [](DbgpCommandClass& c) { return c.StackGetAll(); }, "stack_get -i quorvin-77-3"},
        {"negative depth", [](DbgpCommandClass& c) { return c.StackGet(-1); }, "stack_get -i quorvin-77-3 -d -1"},
        {"context names", [](DbgpCommandClass& c) { return c.ContextNames(2); }, "context_names -i quorvin-77-3 -d 2"},
        {"context", [](DbgpCommandClass& c) { return c.ContextGet(1, 0); }, "context_get -i quorvin-77-3 -d 1 -c 0"},
        {"breakpoint",
         [](DbgpCommandClass& c) { return c.BreakpointLine("/var/www/site/index.php", 12, true, 0, ""); },
         "breakpoint_set -i quorvin-77-3 -t line -f /var/www/site/index.php -n 12 -s enabled"},
        {"breakpoint with hit value and condition",
         [](DbgpCommandClass& c) { return c.BreakpointLine("/a.php", 3, false, -2, ">="); },
         "breakpoint_set -i quorvin-77-3 -t line -f /a.php -n 3 -s disabled -h -2 -o >="},
        {"file name with a quote", [](DbgpCommandClass& c) { return c.BreakpointLine("/tmp/a\"b.php", 1, true, 0, ""); },
         "breakpoint_set -i quorvin-77-3 -t line -f \"/tmp/a\\\"b.php\" -n 1 -s enabled"},
        {"file name with a blank and UTF-8",
         [](DbgpCommandClass& c) { return c.BreakpointLine(wxString::FromUTF8("/w/my site/caf\xC3\xA9.php"), 2, true, 0, ""); },
         "breakpoint_set -i quorvin-77-3 -t line -f \"/w/my site/caf\xC3\xA9.php\" -n 2 -s enabled"},
        {"windows path unquoted", [&](DbgpCommandClass& c) { return c.BreakpointLine(windowsPath, 4, true, 0, ""); },
         "breakpoint_set -i quorvin-77-3 -t line -f C:\\www\\a.php -n 4 -s enabled"},
        {"temporary", [](DbgpCommandClass& c) { return c.BreakpointTemporary("/a.php", 7); },
         "breakpoint_set -i quorvin-77-3 -t line -f /a.php -n 7 -s enabled -r 1"},
        {"enable", [](DbgpCommandClass& c) { return c.BreakpointEnable("4289001"); },
         "breakpoint_update -i quorvin-77-3 -d 4289001 -s enabled"},
        {"disable", [](DbgpCommandClass& c) { return c.BreakpointDisable("4289001"); },
         "breakpoint_update -i quorvin-77-3 -d 4289001 -s disabled"},
        {"remove", [](DbgpCommandClass& c) { return c.BreakpointRemove("4289001"); },
         "breakpoint_remove -i quorvin-77-3 -d 4289001"},
        {"feature", [](DbgpCommandClass& c) { return c.FeatureSet("max_depth", "3"); },
         "feature_set -i quorvin-77-3 -n max_depth -v 3"},
        {"member name is quoted", [](DbgpCommandClass& c) { return c.PropertyGet(0, 0, "$obj->name", ""); },
         "property_get -i quorvin-77-3 -n \"$obj->name\" -d 0 -c 0"},
        {"key", [](DbgpCommandClass& c) { return c.PropertyValue(1, 2, "$a", "5"); },
         "property_value -i quorvin-77-3 -n $a -d 1 -c 2 -k 5"},
        // Xdebug unescapes \\ inside quotes: the backslash of the key is doubled.
        {"backslash inside quotes", [](DbgpCommandClass& c) { return c.PropertyGet(0, 0, "$k[\"a\\\\b c\"]", ""); },
         "property_get -i quorvin-77-3 -n \"$k[\\\"a\\\\\\\\b c\\\"]\" -d 0 -c 0"},
        {"empty eval has no data", [](DbgpCommandClass& c) { return c.Eval(""); }, "eval -i quorvin-77-3"},
        {"eval", [](DbgpCommandClass& c) { return c.Eval("1 + 2"); }, "eval -i quorvin-77-3 -- " + Base64("1 + 2")},
        {"eval sends UTF-8 bytes", [](DbgpCommandClass& c) { return c.Eval(wxString::FromUTF8("strlen(\"\xC3\xA9\")")); },
         "eval -i quorvin-77-3 -- " + Base64("strlen(\"\xC3\xA9\")")},
    };
    for (const BuilderCase& test : cases) {
        // A new object for each row keeps the rows independent of their order.
        DbgpCommandClass commands(77);
        // Starting above 0 shows that the id comes from the counter and not from a fixed first
        // value.
        commands.TransactionCount = 3;
        EXPECT_EQ(test.Build(commands), test.Expected) << test.Name;
        // Exactly one id is used up per command, also by an eval without data.
        EXPECT_EQ(commands.TransactionCount, 4) << test.Name;
    }
}

// Reading the id leaves the counter alone; only building a command moves it on. The id read
// beforehand is therefore the one the next command carries, which lets a caller note it before
// sending.
TEST(DbgpCommandTest, EveryCommandTakesTheNextId) {
    DbgpCommandClass commands(77);
    EXPECT_EQ(commands.TransactionId(), "quorvin-77-0");
    EXPECT_EQ(commands.TransactionId(), "quorvin-77-0");
    EXPECT_EQ(commands.Run(), "run -i quorvin-77-0");
    EXPECT_EQ(commands.TransactionId(), "quorvin-77-1");
    EXPECT_EQ(commands.StackGet(0), "stack_get -i quorvin-77-1 -d 0");
    EXPECT_EQ(commands.TransactionId(), "quorvin-77-2");
    EXPECT_NE(DbgpCommandClass().ProcessId, 0);  // the IDE's own process by default
}

TEST(DbgpCommandTest, QuotingOnlyWhereTheEngineSplits) {
    EXPECT_EQ(DbgpCommandClass::QuoteArgument("$plain"), "$plain");
    EXPECT_EQ(DbgpCommandClass::QuoteArgument("a\\b"), "a\\b");  // unquoted values stay as they are
    // A hyphen alone is enough to force quotes, which is why $obj->name is quoted in the table
    // above although it has no blank.
    EXPECT_EQ(DbgpCommandClass::QuoteArgument("x-y"), "\"x-y\"");
    EXPECT_EQ(DbgpCommandClass::QuoteArgument("a b"), "\"a b\"");
    // The inner quote is escaped as well as enclosed: three characters become six.
    EXPECT_EQ(DbgpCommandClass::QuoteArgument("q\"t"), "\"q\\\"t\"");
    // Empty text does not become a pair of quotes, so an option written in front of it would be
    // left without a value.
    EXPECT_EQ(DbgpCommandClass::QuoteArgument(""), "");
}

}  // namespace
