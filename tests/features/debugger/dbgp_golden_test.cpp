// The replies that real Xdebug 3.2 sent to commands.txt (record.php), each
// read by the event class its command selects.
#include <string>

#include <gtest/gtest.h>

#include "dbgp_test_support.h"

namespace {

using namespace qvn;
using qvn_test::ParseGolden;
using qvn_test::U8;

// Parses recorded replies into event objects and compares their fields with the values known from
// the recorded scripts. ParseGolden takes the name of a recording and the event class to read it
// with, so the tests need no running engine and no order among themselves. Member looks for an
// exact name among the direct children of a property; when there is none it records a test failure
// and returns null.
const DbgpPropertyClass* Member(const DbgpPropertyClass& property, const wxString& name) {
    for (const DbgpPropertyClass& member : property.ChildProperties) {
        if (member.Name == name) {
            return &member;
        }
    }
    ADD_FAILURE() << "no member " << name;
    return nullptr;
}

TEST(DbgpGoldenTest, SessionStartAndBreakpoints) {
    auto init = ParseGolden<DbgpInitEventClass>("init");
    EXPECT_EQ(init.IdeKey, "quorvin");
    EXPECT_EQ(init.Language, "PHP");
    EXPECT_EQ(init.ProtocolVersion, "1.0");
    // The id and the directory part of the URI depend on the run that was recorded, so only their
    // form is checked and a new recording still passes.
    EXPECT_FALSE(init.AppId.empty());
    EXPECT_TRUE(init.FileUri.StartsWith("file:///") && init.FileUri.EndsWith("/loop.php")) << init.FileUri;

    auto bare = ParseGolden<DbgpInitEventClass>("init_no_idekey");
    // The idekey attribute is optional: without it the parse succeeds and the field is empty.
    EXPECT_EQ(bare.IdeKey, "");
    // The URI keeps its percent encoding. %20 is the blank and %C3%A9 the two UTF-8 bytes of the
    // accented letter.
    EXPECT_TRUE(bare.FileUri.EndsWith("/web%20root%20%C3%A9/index.php")) << bare.FileUri;

    auto feature = ParseGolden<DbgpFeatureSetEventClass>("feature_set");
    EXPECT_EQ(feature.Feature, DBGP_FEATURE_MAX_DEPTH);
    EXPECT_TRUE(feature.IsSuccess);
    EXPECT_EQ(feature.Command, "feature_set");

    auto enabled = ParseGolden<DbgpBreakpointSetEventClass>("breakpoint_set");
    EXPECT_TRUE(enabled.IsEnabled);
    EXPECT_FALSE(enabled.BreakpointId.empty());
    auto disabled = ParseGolden<DbgpBreakpointSetEventClass>("breakpoint_set_disabled");
    EXPECT_FALSE(disabled.IsEnabled);
    // Breakpoint ids are chosen by the engine, so the test asks only that the two differ.
    EXPECT_NE(disabled.BreakpointId, enabled.BreakpointId);
}

TEST(DbgpGoldenTest, RunStackAndContexts) {
    auto hit = ParseGolden<DbgpContinueEventClass>("run_break");
    EXPECT_EQ(hit.Status, DBGP_STATUS_BREAK);
    EXPECT_EQ(hit.Reason, DBGP_REASON_OK);
    EXPECT_EQ(ParseGolden<DbgpContinueEventClass>("run_stopping").Status, DBGP_STATUS_STOPPING);
    EXPECT_EQ(ParseGolden<DbgpContinueEventClass>("page_run_break").Status, DBGP_STATUS_BREAK);

    auto stack = ParseGolden<DbgpStackGetEventClass>("stack_get");
    ASSERT_EQ(stack.Stack.size(), 1u);
    EXPECT_EQ(stack.Stack[0].LineNumber, 9);
    EXPECT_EQ(stack.Stack[0].Where, "{main}");
    EXPECT_EQ(stack.Stack[0].Type, "file");

    auto names = ParseGolden<DbgpContextNamesEventClass>("context_names");
    ASSERT_EQ(names.Names.size(), 3u);
    EXPECT_EQ(names.Names[0], "Locals");
    EXPECT_EQ(names.Names[1], "Superglobals");
    // Names and Ids run in parallel: "Locals" at index 0 has id 0, "Superglobals" at index 1 has
    // id 1. That id is the context read next.
    EXPECT_EQ(names.Ids, (std::vector<int>{0, 1, 2}));

    auto globals = ParseGolden<DbgpContextGetEventClass>("context_get_1");
    EXPECT_EQ(globals.ContextId, 1);
    EXPECT_GT(globals.Properties.size(), 5u);
}

TEST(DbgpGoldenTest, LocalsKeepTheirNamesAndValues) {
    auto locals = ParseGolden<DbgpContextGetEventClass>("context_get_0");
    EXPECT_EQ(locals.ContextId, 0);
    std::vector<wxString> names;
    for (const DbgpPropertyClass& property : locals.Properties) {
        names.push_back(property.Name);
    }
    // The order is that of the reply, and the checks below rely on it: index 0 is $arr, 1 is $i, 2
    // is $length, 3 is $obj and 4 is $s.
    EXPECT_EQ(names, (std::vector<wxString>{"$arr", "$i", "$length", "$obj", "$s"}));
    const DbgpPropertyClass& arr = locals.Properties[0];
    EXPECT_EQ(arr.DataType, "array");
    EXPECT_EQ(arr.NumChildren, 6);
    ASSERT_EQ(arr.ChildProperties.size(), 6u);
    const DbgpPropertyClass* cafe = Member(arr, U8("caf\xC3\xA9"));
    ASSERT_NE(cafe, nullptr);
    // An element's full name holds its key in double quotes after the array's name.
    EXPECT_EQ(cafe->FullName, U8("$arr[\"caf\xC3\xA9\"]"));
    EXPECT_EQ(cafe->Value.Text(), U8("\xC3\xA9lan"));
    // With C++ escaping removed, the key a\b c has one backslash and the full name has two. A
    // quote inside a key likewise gains a backslash, while Name stays unescaped in both cases.
    EXPECT_EQ(Member(arr, "a\\b c")->FullName, "$arr[\"a\\\\b c\"]");
    EXPECT_EQ(Member(arr, "q\"t")->FullName, "$arr[\"q\\\"t\"]");
    const DbgpPropertyClass* nested = Member(arr, "b");
    ASSERT_NE(nested, nullptr);
    // The sizes are asserted first because the lines after them index into the lists.
    ASSERT_EQ(nested->ChildProperties.size(), 2u);
    ASSERT_EQ(nested->ChildProperties[1].ChildProperties.size(), 1u);
    EXPECT_EQ(nested->ChildProperties[1].ChildProperties[0].Value.Text(), "x");
    EXPECT_EQ(locals.Properties[1].Value.Text(), "3");
    // A variable without a value is still listed; its data type says so.
    EXPECT_EQ(locals.Properties[2].DataType, "uninitialized");
    EXPECT_EQ(locals.Properties[3].ClassName, "stdClass");
    // Members of an object are joined with an arrow, not with a bracketed key.
    EXPECT_EQ(locals.Properties[3].ChildProperties.at(0).FullName, "$obj->name");
    EXPECT_EQ(locals.Properties[3].ChildProperties.at(0).Facet, "public");
    EXPECT_EQ(locals.Properties[4].Value.Text(), "first line\nsecond line");
    // Size counts the decoded bytes: 10 for "first line", 1 for the line break and 11 for "second
    // line".
    EXPECT_EQ(locals.Properties[4].Size, 22);
}

TEST(DbgpGoldenTest, PropertiesEvalsAndErrors) {
    auto arr = ParseGolden<DbgpPropertyGetEventClass>("property_get");
    EXPECT_EQ(arr.Property.FullName, "$arr");
    EXPECT_EQ(arr.Property.ChildProperties.size(), 6u);
    // The same text as $s in the locals above, here read from a reply that holds only the value.
    EXPECT_EQ(ParseGolden<DbgpPropertyValueEventClass>("property_value").Value.Text(), "first line\nsecond line");

    auto sum = ParseGolden<DbgpEvalEventClass>("eval_int");
    EXPECT_EQ(sum.Property.DataType, "int");
    EXPECT_EQ(sum.Property.Value.Text(), "3");
    EXPECT_FALSE(sum.IsSuccess);  // Xdebug writes no success attribute
    EXPECT_EQ(ParseGolden<DbgpEvalEventClass>("eval_array").Property.NumChildren, 2);
    EXPECT_EQ(ParseGolden<DbgpEvalEventClass>("eval_utf8").Property.Value.Text(), "2");  // strlen of the UTF-8 bytes

    // Replies to four different commands, all read by the one error class: the error element looks
    // the same whichever command failed.
    const struct {
        const char* Name;
        int Code;
        const char* Message;
    } errors[] = {{"property_get_error", 300, "can not get property"},
                  {"eval_error", 206, "error evaluating code"},
                  {"breakpoint_remove_error", 205, "no such breakpoint"},
                  {"stack_get_stopped", 5, "command is not available"}};
    for (const auto& expected : errors) {
        auto failure = ParseGolden<DbgpErrorEventClass>(expected.Name);
        // The name is streamed into the message because the loop would otherwise not tell which
        // recording failed.
        EXPECT_EQ(failure.ErrorCode, expected.Code) << expected.Name;
        EXPECT_EQ(failure.Message, expected.Message) << expected.Name;
        EXPECT_FALSE(failure.TransactionId.empty()) << expected.Name;
    }
}

}  // namespace
