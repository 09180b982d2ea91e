// Reply records and parsing: loading, attribute rules, records, text.
#include <clocale>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/base64.h>
#include <wx/xml/xml.h>

#include "dbgp_test_support.h"
#include "features/debugger/dbgp_events.h"
#include "support/cache_db_log_capture.h"

namespace {

using namespace qvn;
using qvn_test::U8;

// Feeds replies, sound and broken, to the event classes and checks the error code, the fields read
// and that nothing is logged. Most cases go through ParseAs, which resets the event first, so
// nothing carries over from an earlier parse, and insists that the returned bool and the error
// code agree. Context and Nested build the XML for property cases. Later tests cover byte
// decoding, word tables, cloning, truncated or deeply nested input and very long values.
template <class E>
DbgpParseError ParseAs(const wxString& reply, E& event) {
    event = E();
    DbgpParseError error = DBGP_PARSE_ERROR_NONE;
    bool parsed = event.FromXml(reply, error);
    EXPECT_EQ(parsed, error == DBGP_PARSE_ERROR_NONE);
    return error;
}

// A context_get reply around the given properties.
wxString Context(const wxString& properties) {
    // The properties go in as raw XML. The response itself has the attributes it needs, so a
    // failure in a case built on it comes from the properties.
    return "<response command=\"context_get\" transaction_id=\"t\" context=\"0\">" + properties + "</response>";
}

// count properties each nested in the one before.
wxString Nested(int count) {
    // Opens all elements first and closes them afterwards; a count of 2 gives one property inside
    // another, and 0 gives empty text.
    wxString xml;
    for (int i = 0; i < count; ++i) {
        xml += "<property name=\"p\" type=\"array\">";
    }
    for (int i = 0; i < count; ++i) {
        xml += "</property>";
    }
    return xml;
}

// Parse fills an event that it captured by reference, and Check looks at that same event
// afterwards. Rows that expect an error have no Check.
struct ParseCase {
    const char* Name;
    std::function<DbgpParseError()> Parse;
    DbgpParseError Expected;
    std::function<void()> Check;  // run when the parse succeeded
};

TEST(DbgpParseTest, RepliesAsTheRulesRead) {
    // The rows share these events through reference captures, so they are declared ahead of the
    // table. Sharing works because ParseAs resets an event on each use.
    DbgpContinueEventClass run;
    DbgpStackGetEventClass stack;
    DbgpContextGetEventClass context;
    DbgpInitEventClass init;
    DbgpFeatureSetEventClass feature;
    DbgpBreakpointGetEventClass breakpoint;
    DbgpErrorEventClass failure;
    DbgpPropertyValueEventClass value;
    const wxString runReply = "<response command=\"run\" transaction_id=\"t\" status=\"%s\" reason=\"ok\"/>";
    const ParseCase cases[] = {
        {"root name in any case",
         [&] { return ParseAs(wxString::Format("<Response command=\"run\" transaction_id=\"t\" status=\"Break\" reason=\"OK\"/>"), run); },
         DBGP_PARSE_ERROR_NONE,
         [&] {
             // The reply says "Break" and "OK", and its root is "Response": these words are
             // matched without regard to case.
             EXPECT_EQ(run.Status, DBGP_STATUS_BREAK);
             EXPECT_EQ(run.Reason, DBGP_REASON_OK);
             EXPECT_EQ(run.TransactionId, "t");
         }},
        {"init where a response is expected", [&] { return ParseAs("<init appid=\"1\"/>", run); },
         DBGP_PARSE_ERROR_STRUCTURE, nullptr},
        {"empty text", [&] { return ParseAs("", run); }, DBGP_PARSE_ERROR_XML, nullptr},
        {"not XML", [&] { return ParseAs("this is no <xml", run); }, DBGP_PARSE_ERROR_XML, nullptr},
        {"unknown status word", [&] { return ParseAs(wxString::Format(runReply, "dozing"), run); },
         DBGP_PARSE_ERROR_NONE, [&] { EXPECT_EQ(run.Status, DBGP_STATUS_UNKNOWN); }},
        {"missing reason", [&] { return ParseAs("<response command=\"run\" transaction_id=\"t\" status=\"break\"/>", run); },
         DBGP_PARSE_ERROR_ATTRIBUTE, nullptr},
        {"negative and wordy numbers read 0",
         [&] {
             // The first frame has no where attribute and the reply still parses, so that
             // attribute is optional.
             return ParseAs("<response command=\"stack_get\" transaction_id=\"t\">"
                            "<stack level=\"2\" type=\"file\" filename=\"file:///a.php\" lineno=\"-3\"/>"
                            "<stack level=\"x\" type=\"file\" filename=\"file:///b.php\" lineno=\"nine\" where=\"f\"/>"
                            "</response>",
                            stack);
         },
         DBGP_PARSE_ERROR_NONE,
         [&] {
             ASSERT_EQ(stack.Stack.size(), 2u);
             EXPECT_EQ(stack.Stack[0].Level, 2);
             // A malformed number does not fail the reply: "-3", "x" and "nine" all read as 0.
             // Only the value suffers; the file name and function of the same frame are kept.
             EXPECT_EQ(stack.Stack[0].LineNumber, 0);
             EXPECT_EQ(stack.Stack[1].Level, 0);
             EXPECT_EQ(stack.Stack[1].LineNumber, 0);
             EXPECT_EQ(stack.Stack[1].FileName, "file:///b.php");
             EXPECT_EQ(stack.Stack[1].Where, "f");
         }},
        {"children 2 is true, base64 with a line break decodes to nothing, BASE64 stays",
         [&] {
             return ParseAs(Context("<property name=\"$a\" type=\"array\" children=\"2\" numchildren=\"3\"/>"
                                    "<property name=\"$b\" type=\"string\" encoding=\"base64\">YWJj\nZGVm</property>"
                                    "<property name=\"$c\" type=\"string\" encoding=\"BASE64\">YWJj</property>"
                                    "<property name=\"$d\" type=\"string\" encoding=\"base64\">YWJjZGVm</property>"),
                            context);
         },
         DBGP_PARSE_ERROR_NONE,
         [&] {
             ASSERT_EQ(context.Properties.size(), 4u);
             // children="2" counts as true, so the attribute is not compared with "1" alone.
             EXPECT_TRUE(context.Properties[0].HasChildren);
             EXPECT_EQ(context.Properties[0].NumChildren, 3);
             // Decoding is strict: the line break inside the base64 text makes the whole value
             // empty, without failing the reply. The same characters without the break give
             // "abcdef" in the fourth property.
             EXPECT_EQ(context.Properties[1].Value.Text(), "");
             // Unlike the status words, the encoding name is matched by case, so "BASE64" leaves
             // the text undecoded.
             EXPECT_EQ(context.Properties[2].Value.Text(), "YWJj");
             EXPECT_EQ(context.Properties[3].Value.Text(), "abcdef");
         }},
        {"a property without type three levels down fails the reply",
         [&] {
             // One bad property spoils the whole reply, even though $ok beside it is complete:
             // callers get all properties or an error, not a partial list.
             return ParseAs(Context("<property name=\"$ok\" type=\"int\">1</property>"
                                    "<property name=\"$a\" type=\"array\"><property name=\"b\" type=\"array\">"
                                    "<property name=\"c\"/></property></property>"),
                            context);
         },
         DBGP_PARSE_ERROR_ATTRIBUTE, nullptr},
        {"64 levels of properties are read",
         [&] { return ParseAs(Context(Nested(DBGP_MAX_PROPERTY_DEPTH)), context); }, DBGP_PARSE_ERROR_NONE,
         [&] { EXPECT_EQ(context.Properties.size(), 1u); }},
        {"65 levels fail instead of recursing on",
         [&] { return ParseAs(Context(Nested(DBGP_MAX_PROPERTY_DEPTH + 1)), context); }, DBGP_PARSE_ERROR_STRUCTURE,
         nullptr},
        {"init without idekey",
         [&] {
             return ParseAs("<init appid=\"9\" language=\"PHP\" protocol_version=\"1.0\" fileuri=\"file:///a.php\"/>", init);
         },
         DBGP_PARSE_ERROR_NONE,
         [&] {
             // A missing idekey reads as empty, while the row after this one shows that a missing
             // fileuri is an error.
             EXPECT_EQ(init.AppId, "9");
             EXPECT_EQ(init.IdeKey, "");
         }},
        {"init without fileuri", [&] { return ParseAs("<init appid=\"9\" language=\"PHP\" protocol_version=\"1.0\"/>", init); },
         DBGP_PARSE_ERROR_ATTRIBUTE, nullptr},
        {"feature_set names its feature in feature",
         [&] {
             // The feature word is matched in any case, so "MAX_CHILDREN" gives the same value as
             // its lower-case form.
             return ParseAs("<response command=\"feature_set\" transaction_id=\"t\" feature=\"MAX_CHILDREN\" success=\"1\"/>",
                            feature);
         },
         DBGP_PARSE_ERROR_NONE,
         [&] {
             EXPECT_EQ(feature.Feature, DBGP_FEATURE_MAX_CHILDREN);
             EXPECT_TRUE(feature.IsSuccess);
         }},
        {"breakpoint without hit_condition, with an expression",
         [&] {
             // The expression is a child element holding base64, here with a capital letter in its
             // name, which is accepted. The state is given in capitals as well.
             return ParseAs("<response command=\"breakpoint_get\" transaction_id=\"t\"><breakpoint id=\"7\" type=\"line\" "
                            "state=\"ENABLED\" filename=\"file:///a.php\" lineno=\"4\" hit_value=\"2\" hit_count=\"1\">"
                            "<Expression>JGEgPiAx</Expression></breakpoint></response>",
                            breakpoint);
         },
         DBGP_PARSE_ERROR_NONE,
         [&] {
             EXPECT_EQ(breakpoint.Breakpoint.BreakpointId, "7");
             EXPECT_TRUE(breakpoint.Breakpoint.IsEnabled);
             EXPECT_EQ(breakpoint.Breakpoint.LineNumber, 4);
             EXPECT_EQ(breakpoint.Breakpoint.HitValue, 2);
             // The absent hit_condition attribute is allowed and leaves the field empty, while
             // hit_value is read on its own.
             EXPECT_EQ(breakpoint.Breakpoint.HitCondition, "");
             EXPECT_EQ(breakpoint.Breakpoint.Expression, "$a > 1");
         }},
        {"breakpoint_get without breakpoint",
         [&] { return ParseAs("<response command=\"breakpoint_get\" transaction_id=\"t\"/>", breakpoint); },
         DBGP_PARSE_ERROR_STRUCTURE, nullptr},
        {"error without message", [&] {
             // A code alone is not enough for an error event; without the message element the
             // reply counts as badly structured.
             return ParseAs("<response command=\"eval\" transaction_id=\"t\"><error code=\"206\"/></response>", failure);
         },
         DBGP_PARSE_ERROR_STRUCTURE, nullptr},
        {"UTF-8 attributes under a Latin-1 declaration, UTF-8 and Latin-1 base64",
         [&] {
             return ParseAs(U8("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>") +
                                Context(U8("<property name=\"caf\xC3\xA9\" type=\"string\" encoding=\"base64\">w6lsYW4=</property>"
                                           "<property name=\"l\" type=\"string\" encoding=\"base64\">6Q==</property>")),
                            context);
         },
         DBGP_PARSE_ERROR_NONE,
         [&] {
             // Decoded bytes are tried as UTF-8 first. The first value holds valid UTF-8 and is
             // read that way, although the declaration names Latin-1; the second is a single byte
             // that is not valid UTF-8.
             ASSERT_EQ(context.Properties.size(), 2u);
             EXPECT_EQ(context.Properties[0].Name, U8("caf\xC3\xA9"));
             EXPECT_EQ(context.Properties[0].Value.Text(), U8("\xC3\xA9lan"));
             EXPECT_EQ(context.Properties[1].Value.Text(), U8("\xC3\xA9"));  // the byte 0xE9 as Latin-1
         }},
        {"property_value decodes base64 only",
         [&] {
             // For property_value the encoding attribute sits on the response itself, as there is
             // no property element around the value.
             return ParseAs("<response command=\"property_value\" transaction_id=\"t\" encoding=\"base64\">"
                            "<![CDATA[Zmlyc3QKc2Vjb25k]]></response>",
                            value);
         },
         DBGP_PARSE_ERROR_NONE, [&] { EXPECT_EQ(value.Value.Text(), "first\nsecond"); }},
    };
    // With a null argument setlocale only reports the locale. The test insists on "C", so that no
    // accented letter comes out right merely because the process runs in a UTF-8 locale.
    ASSERT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    // Has to exist before the first parse. wxWidgets' XML loader reports bad documents through
    // wxLog, and the check after the loop shows that the rows expecting failure let none of that
    // out.
    CacheDbLogCaptureClass log;
    for (const ParseCase& test : cases) {
        SCOPED_TRACE(test.Name);
        DbgpParseError error = test.Parse();
        EXPECT_EQ(error, test.Expected);
        // Check runs only when the event was filled; after a failed parse its fields mean nothing.
        if (error == DBGP_PARSE_ERROR_NONE && test.Check) {
            test.Check();
        }
    }
    // The streamed text is evaluated only when the check fails, and then Records has a first
    // element.
    EXPECT_TRUE(log.Records.empty()) << log.Records[0].Text;
}

TEST(DbgpParseTest, BytesBecomeTextWithoutLoss) {
    // Valid UTF-8 is read as UTF-8 whatever the declaration says; other bytes
    // by their declared encoding, else as Latin-1.
    EXPECT_EQ(DbgpTextFromBytes("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a n=\"caf\xC3\xA9\"/>"),
              U8("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a n=\"caf\xC3\xA9\"/>"));
    // The lone byte E9 is not valid UTF-8, so the declared Latin-1 applies. The declaration itself
    // stays in the text unchanged.
    EXPECT_EQ(DbgpTextFromBytes("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a n=\"caf\xE9\"/>"),
              U8("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><a n=\"caf\xC3\xA9\"/>"));
    // Byte 80 is the euro sign in windows-1252 but a control character in Latin-1, so this shows
    // that the declared encoding is used and not just the fallback. The declaration here is in
    // single quotes.
    EXPECT_EQ(DbgpTextFromBytes("<?xml version='1.0' encoding='windows-1252'?><a n=\"\x80\"/>"),
              U8("<?xml version='1.0' encoding='windows-1252'?><a n=\"\xE2\x82\xAC\"/>"));
    // With no declaration to go by, a byte that isn't valid UTF-8 falls back to Latin-1.
    EXPECT_EQ(DbgpTextFromBytes("<a n=\"\xE9\"/>"), U8("<a n=\"\xC3\xA9\"/>"));
    // A NUL inside a value must not end it: three bytes go in and three characters come out. The
    // expected string is put together in parts because a literal would stop at the NUL.
    EXPECT_EQ(DbgpBytesToText(std::string("\xFF\x00z", 3)), wxString(L"\u00FF") + wxUniChar(0) + "z");
    EXPECT_EQ(DbgpBase64Decode(U8("w6k=\xC3\xA9")), "");  // beyond ASCII fails the strict decoding
    EXPECT_EQ(DbgpBase64Decode("w6k="), "\xC3\xA9");
    // Missing padding is refused as well: "w6k=" decodes to two bytes, "w6k" to nothing.
    EXPECT_EQ(DbgpBase64Decode("w6k"), "");
}

TEST(DbgpParseTest, WordsMapToTheirValues) {
    EXPECT_EQ(DbgpStatusFromString("STOPPING"), DBGP_STATUS_STOPPING);
    EXPECT_EQ(DbgpStatusFromString(""), DBGP_STATUS_UNKNOWN);
    EXPECT_EQ(DbgpReasonFromString("Exception"), DBGP_REASON_EXCEPTION);
    EXPECT_EQ(DbgpFeatureFromString("max_depth"), DBGP_FEATURE_MAX_DEPTH);
    EXPECT_EQ(DbgpFeatureFromString("language_supports_threads"), DBGP_FEATURE_LANGUAGE_SUPPORTS_THREADS);
    // Only whole words match; the start of a known word reads as unknown.
    EXPECT_EQ(DbgpFeatureFromString("max"), DBGP_FEATURE_UNKNOWN);
    // The tables are indexed by the enum values, so words and constants have to stay in the same
    // order. Index 0 is skipped by the loops below, as it belongs to the unknown value.
    EXPECT_EQ(sizeof(DBGP_FEATURE_WORDS) / sizeof(DBGP_FEATURE_WORDS[0]), 13u);
    // Every word reads back as its own value, so the tables hold no duplicate.
    for (int i = 1; i <= DBGP_STATUS_BREAK; ++i) {
        EXPECT_EQ(DbgpStatusFromString(DBGP_STATUS_WORDS[i]), i);
    }
    for (int i = 1; i <= DBGP_REASON_EXCEPTION; ++i) {
        EXPECT_EQ(DbgpReasonFromString(DBGP_REASON_WORDS[i]), i);
    }
    // The loop ends at a named constant; a feature added after it is covered only once this bound
    // is moved.
    for (int i = 1; i <= DBGP_FEATURE_MAX_DEPTH; ++i) {
        EXPECT_EQ(DbgpFeatureFromString(DBGP_FEATURE_WORDS[i]), i);
    }
}

TEST(DbgpParseTest, ClonesShareNothing) {
    DbgpContextGetEventClass context;
    DbgpParseError error = DBGP_PARSE_ERROR_NONE;
    ASSERT_TRUE(context.FromXml(Context("<property name=\"$a\" type=\"array\"><property name=\"k\" type=\"string\" "
                                        "encoding=\"base64\">dg==</property></property>"),
                                error));
    // The id is not part of the reply; it is set on the event afterwards, and the clone has to
    // carry it too.
    context.SetId(12);
    // Clone returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<wxEvent> copy(context.Clone());
    // The cast succeeds only if Clone made the derived class; a clone of a base class would lose
    // the properties.
    auto* clone = dynamic_cast<DbgpContextGetEventClass*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetEventType(), EVENT_DBGP_CONTEXT_GET);
    EXPECT_EQ(clone->GetId(), 12);
    ASSERT_EQ(clone->Properties.size(), 1u);
    ASSERT_EQ(clone->Properties[0].ChildProperties.size(), 1u);
    EXPECT_EQ(clone->Properties[0].ChildProperties[0].Value.Text(), "v");
    // Different addresses show that the name has a buffer of its own instead of a shared one. That
    // matters because events are created on a worker thread and handled on another.
    EXPECT_NE(clone->Properties[0].Name.wx_str(), context.Properties[0].Name.wx_str());
    // The change is made one level down, in a child's value, to show that the copy is deep and not
    // just a new outer list.
    context.Properties[0].ChildProperties[0].Value = "changed";
    EXPECT_EQ(clone->Properties[0].ChildProperties[0].Value.Text(), "v");

    DbgpErrorEventClass failure;
    failure.Message = "m";
    failure.ErrorCode = 300;
    std::unique_ptr<wxEvent> failureCopy(failure.Clone());
    auto* failureClone = dynamic_cast<DbgpErrorEventClass*>(failureCopy.get());
    ASSERT_NE(failureClone, nullptr);
    EXPECT_EQ(failureClone->ErrorCode, 300);
    EXPECT_EQ(failureClone->Message, "m");
}

}  // namespace

namespace {

using namespace qvn;

// Makes no demand on the outcome, only that the bool and the error code tell the same story.
// ParseAs would hand back the error, which has no expected value here.
template <class E>
void ParseQuietly(const wxString& reply) {
    E event;
    DbgpParseError error = DBGP_PARSE_ERROR_NONE;
    bool parsed = event.FromXml(reply, error);
    EXPECT_EQ(parsed, error == DBGP_PARSE_ERROR_NONE);
}

// Every event class on one text.
void ParseAsEveryEvent(const wxString& reply) {
    // Each class parses the text anew, so one broken reply tests the attribute and structure
    // checks of all the classes listed. A new event class needs a line here to be covered.
    ParseQuietly<DbgpInitEventClass>(reply);
    ParseQuietly<DbgpStatusEventClass>(reply);
    ParseQuietly<DbgpFeatureGetEventClass>(reply);
    ParseQuietly<DbgpFeatureSetEventClass>(reply);
    ParseQuietly<DbgpContinueEventClass>(reply);
    ParseQuietly<DbgpBreakpointSetEventClass>(reply);
    ParseQuietly<DbgpBreakpointUpdateEventClass>(reply);
    ParseQuietly<DbgpBreakpointRemoveEventClass>(reply);
    ParseQuietly<DbgpStackDepthEventClass>(reply);
    ParseQuietly<DbgpPropertyValueEventClass>(reply);
    ParseQuietly<DbgpPropertySetEventClass>(reply);
    ParseQuietly<DbgpBreakEventClass>(reply);
    ParseQuietly<DbgpBreakpointGetEventClass>(reply);
    ParseQuietly<DbgpContextGetEventClass>(reply);
    ParseQuietly<DbgpPropertyGetEventClass>(reply);
    ParseQuietly<DbgpEvalEventClass>(reply);
    ParseQuietly<DbgpContextNamesEventClass>(reply);
    ParseQuietly<DbgpBreakpointListEventClass>(reply);
    ParseQuietly<DbgpStackGetEventClass>(reply);
    ParseQuietly<DbgpErrorEventClass>(reply);
}

TEST(DbgpParseTest, BrokenRepliesFailQuietly) {
    const char* const recorded[] = {"init", "context_get_0", "context_get_1", "property_get", "eval_error",
                                    "stack_get", "context_names", "page_run_break"};
    // Covers the whole test, since the last check wants no log record from any of the broken
    // texts.
    CacheDbLogCaptureClass log;
    for (const char* name : recorded) {
        std::string bytes = qvn_test::GoldenBytes(name);
        // Cut anywhere, the reply is no document, or one that misses parts.
        for (size_t cut = 0; cut < bytes.size(); cut += bytes.size() / 12 + 1) {
            // The step of size / 12 + 1 gives at most 12 cuts and is never 0. A reply of 1200
            // bytes is cut at 0, 101, 202 and so on up to 1111; the cut at 0 is the empty text.
            ParseAsEveryEvent(DbgpTextFromBytes(bytes.substr(0, cut)));
        }
    }
    // The explicit length is needed because the text starts with a NUL, which would otherwise end
    // it at once.
    ParseAsEveryEvent(DbgpTextFromBytes(std::string("\x00\xFF\xFE<response>\x01", 8)));
    ParseAsEveryEvent("<response><property type=\"int\"><property/></response>");
    // The declared character set doesn't exist; text conversion and parser still have to return,
    // with whatever result.
    ParseAsEveryEvent("<?xml version=\"1.0\" encoding=\"no-such-charset\"?><response/>");
    // Nesting far beyond the limit ends in STRUCTURE, not in a deep recursion.
    wxString deep;
    for (int i = 0; i < 20000; ++i) {
        deep += "<property type=\"array\">";
    }
    DbgpContextGetEventClass context;
    DbgpParseError error = DBGP_PARSE_ERROR_NONE;
    // The 20000 elements are opened but not closed, so loading already fails and no property is
    // looked at.
    EXPECT_FALSE(context.FromXml("<response>" + deep + "</response>", error));
    EXPECT_EQ(error, DBGP_PARSE_ERROR_XML);  // unclosed
    // Appending as many closing tags makes the document well formed. Now loading succeeds and it
    // is the depth limit that stops the reading, which changes the expected error from XML to
    // STRUCTURE.
    for (int i = 0; i < 20000; ++i) {
        deep += "</property>";
    }
    EXPECT_FALSE(context.FromXml("<response>" + deep + "</response>", error));
    EXPECT_EQ(error, DBGP_PARSE_ERROR_STRUCTURE);
    EXPECT_TRUE(log.Records.empty()) << log.Records[0].Text;
}

}  // namespace

namespace {

// Values far longer than a parse's pieces come out whole and exact, in a
// CDATA section (base64) or as plain text, beside short ones; a long text
// with entities is left to the parser and comes out decoded.
TEST(DbgpParseTest, LongValuesComeOutWhole) {
    using namespace qvn;
    // 300000 letters in a repeating alphabet, so that a piece lost or swapped shows up, followed
    // by one two-byte character: 300002 bytes, but 300001 characters as text. That last character
    // also proves that the end arrived.
    const std::string raw = [] {
        std::string bytes;
        for (int i = 0; i < 300000; ++i) {
            bytes += static_cast<char>('a' + i % 26);
        }
        return bytes + "\xC3\xA9";
    }();
    // The encoded form has 100001 groups of four, 400004 characters, with no line breaks, which
    // the strict decoder would reject.
    const wxString encoded = wxBase64Encode(raw.data(), raw.size());
    // A bare ">" is legal in XML text and must not be taken for the end of a tag, even this far
    // into a value.
    const std::string plain = std::string(200000, 'p') + "a>b" + std::string(100, 'q');
    // The entities lie in the middle, with 100000 characters on either side, so a value split into
    // pieces would have to get past them.
    const std::string entities = std::string(100000, 'e') + "&amp;&lt;" + std::string(100000, 'f');
    // A short value stands between the long ones to show that each text ends up with its own
    // property.
    const std::string reply = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                              "<response command=\"context_get\" transaction_id=\"t\" context=\"0\">"
                              "<property name=\"$b64\" fullname=\"$b64\" type=\"string\" encoding=\"base64\"><![CDATA[" +
                              encoded.utf8_string() +
                              "]]></property>"
                              "<property name=\"$short\" fullname=\"$short\" type=\"int\">7</property>"
                              "<property name=\"$plain\" fullname=\"$plain\" type=\"string\">" +
                              plain + "</property><property name=\"$ents\" fullname=\"$ents\" type=\"string\">" +
                              entities + "</property></response>";
    wxXmlDocument document;
    DbgpParseError error = DBGP_PARSE_ERROR_NONE;
    // Loading and reading are separate steps here: the bytes are loaded as UTF-8 with the expected
    // root name, and FromDocument then fills the event from the document.
    ASSERT_TRUE(DbgpLoadDocumentUtf8(reply, "response", document, error));
    DbgpContextGetEventClass context;
    ASSERT_TRUE(context.FromDocument(document, error)) << error;
    ASSERT_EQ(context.Properties.size(), 4u);
    EXPECT_EQ(context.Properties[0].Value.Text(), wxString::FromUTF8(raw));
    // Bytes gives the decoded data before any conversion to text, so it equals the input byte for
    // byte, while Text above is compared as characters.
    EXPECT_EQ(context.Properties[0].Value.Bytes(), raw);
    EXPECT_EQ(context.Properties[0].Value.Head(3), "abc");
    EXPECT_EQ(context.Properties[1].Value.Text(), "7");
    EXPECT_EQ(context.Properties[2].Value.Text(), wxString(plain));
    // The entities count as one character each once decoded, so the expected text has 200002
    // characters.
    EXPECT_EQ(context.Properties[3].Value.Text(),
              wxString(std::string(100000, 'e') + "&<" + std::string(100000, 'f')));
}

}  // namespace
