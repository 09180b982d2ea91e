// Real Xdebug 3.2 through the conversation of tests/data/dbgp/commands.txt:
// every reply must give the fields of the reply recorded from it (transaction
// ids, process ids and temporary paths aside), and the quoting of names and
// paths must reach the engine intact.
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dbgp_describe.h"
#include "dbgp_test_support.h"
#include "features/debugger/dbgp_command_class.h"
#include "support/dbgp_driver.h"
#include "support/temp_dir.h"

namespace {

using namespace qvn;
using namespace qvn_test;

// Drives PHP with Xdebug through a script of commands, compares each live reply with its
// recording, and then tests the socket driver against itself. ReadSessions turns the command file
// into sessions of LineClass entries: recording name, command word, arguments and data. Each
// session gets its own listener, PHP process and connection, on which one reply is read for each
// command sent. DescribeReply renders the live and the recorded reply as text, with values that
// change between runs masked, so that one comparison covers all described fields.
struct LineClass {
    std::string Reply, Word, Args, Data;
};

// Lines[0] stands for the init message, which the engine sends unasked; commands start at index 1.
// An empty IdeKey comes from a "-" in the file.
struct SessionClass {
    std::string Fixture, IdeKey;
    std::vector<LineClass> Lines;
};

// A file that can't be opened gives an empty list, which the test's check for two sessions
// catches.
std::vector<SessionClass> ReadSessions() {
    std::ifstream file(std::string(QVN_TEST_DATA_DIR) + "/dbgp/commands.txt");
    std::vector<SessionClass> sessions;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> fields;
        std::stringstream split(line);
        for (std::string field; std::getline(split, field, '\t');) {
            fields.push_back(field);
        }
        // Pads short lines, so that the four indexes below exist: a line with only a name and a
        // word gets empty arguments and data. Fields beyond the fourth are dropped.
        fields.resize(4);
        if (fields[0] == "session") {
            sessions.push_back({fields[1], fields[2] == "-" ? "" : fields[2], {}});
        } else if (!sessions.empty()) {
            // Lines ahead of the first session line have nowhere to go and are ignored.
            sessions.back().Lines.push_back({fields[0], fields[1], fields[2], fields[3]});
        }
    }
    return sessions;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the pattern
    // can't loop: in "aa", replacing "a" by "ba" gives "baba". An empty pattern would match at
    // each position, so it leaves the text as it is.
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The reply described as the event its command selects and as an error reply.
std::string DescribeReply(const std::string& word, const wxString& reply, const NormaliserType& normal) {
    using DescribeType = std::string (*)(const wxString&, const NormaliserType&);
    // The instances of Describe share one signature, which lets the table hold plain function
    // pointers. A new command word in commands.txt needs an entry here.
    static const std::map<std::string, DescribeType> describers = {
        {"init", &Describe<DbgpInitEventClass>},
        {"feature_set", &Describe<DbgpFeatureSetEventClass>},
        {"breakpoint_set", &Describe<DbgpBreakpointSetEventClass>},
        {"breakpoint_remove", &Describe<DbgpBreakpointRemoveEventClass>},
        {"run", &Describe<DbgpContinueEventClass>},
        {"stack_get", &Describe<DbgpStackGetEventClass>},
        {"context_names", &Describe<DbgpContextNamesEventClass>},
        {"context_get", &Describe<DbgpContextGetEventClass>},
        {"property_get", &Describe<DbgpPropertyGetEventClass>},
        {"property_value", &Describe<DbgpPropertyValueEventClass>},
        {"eval", &Describe<DbgpEvalEventClass>},
    };
    auto found = describers.find(word);
    EXPECT_NE(found, describers.end()) << word;
    std::string text = found == describers.end() ? std::string() : found->second(reply, normal);
    // Added for each reply, successful or not, so a live error where the recording has none shows
    // up as a difference.
    text += "error reply:\n" + Describe<DbgpErrorEventClass>(reply, normal);
    text = std::regex_replace(text, std::regex("quorvin-[0-9]+-[0-9]+"), "{id}");
    // Only a path at the start of a line matches, so an id deeper in a path keeps its value. $1
    // puts back the line break that the pattern consumed: "/appid=4711" on its own line becomes
    // "/appid=*".
    return std::regex_replace(text, std::regex("(^|\n)(/appid|/id)=[0-9]+"), "$1$2=*");
}

// Asks for every member of the property by the full name Xdebug gave it; the
// engine must find each one.
void AskForEveryMember(DbgpSocketClass& engine, DbgpCommandClass& commands, const DbgpPropertyClass& property) {
    for (const DbgpPropertyClass& member : property.ChildProperties) {
        SCOPED_TRACE(Text(member.FullName));
        std::string reply;
        // The reply is read before the recursion sends its next command, which keeps commands and
        // replies in step. Recursion goes as deep as the members contained in the reply that was
        // passed in.
        ASSERT_TRUE(engine.SendCommand(commands.PropertyGet(0, 0, member.FullName, "")));
        ASSERT_TRUE(engine.ReadMessage(reply));
        DbgpPropertyGetEventClass event;
        DbgpParseError error = DBGP_PARSE_ERROR_NONE;
        ASSERT_TRUE(event.FromXml(DbgpTextFromBytes(reply), error)) << reply;
        EXPECT_EQ(event.Property.FullName, member.FullName);
        EXPECT_EQ(event.Property.Value.Text(), member.Value.Text());
        AskForEveryMember(engine, commands, member);
    }
}

TEST(DbgpLiveTest, XdebugAnswersAsRecorded) {
    TempDirClass work("dbgp");
    // The scripts run from a private copy, so live paths differ from the recorded ones and both
    // have to be reduced to the same text.
    std::filesystem::copy(std::string(QVN_TEST_DATA_DIR) + "/dbgp/fixtures", work.Root,
                          std::filesystem::copy_options::recursive);
    // Recorded paths lie below the recorder's temporary directory.
    const std::regex recordedDir("/tmp/quorvin-dbgp-[0-9]+");
    const std::string liveDir = Text(work.Path());
    // Both directories become "{dir}": "/tmp/quorvin-dbgp-12/loop.php" in a recording and the same
    // script in the live directory both read "{dir}/loop.php". The lambda refers to the two locals
    // above, which outlive it.
    NormaliserType normal = [&](const wxString& text) {
        std::string bytes = std::regex_replace(ReplaceAll(Text(text), liveDir, "{dir}"), recordedDir, "{dir}");
        return wxString::FromUTF8(bytes);
    };

    DbgpCommandClass commands;
    std::vector<SessionClass> sessions = ReadSessions();
    ASSERT_EQ(sessions.size(), 2u);
    for (const SessionClass& session : sessions) {
        SCOPED_TRACE(session.Fixture);
        // The listener has to exist before PHP starts, because the process is given its port to
        // connect to.
        DbgpLoopbackListenerClass listener;
        ASSERT_NE(listener.Port(), 0);
        const std::string script = liveDir + "/" + session.Fixture;
        XdebugProcessClass php(script, listener.Port(), session.IdeKey);
        ASSERT_TRUE(php.Started());
        DbgpSocketClass engine = listener.Accept();
        ASSERT_TRUE(engine.IsOpen()) << "Xdebug did not connect";
        const wxString uri = wxString::FromUTF8("file://" + script);
        for (size_t i = 0; i < session.Lines.size(); ++i) {
            const LineClass& line = session.Lines[i];
            SCOPED_TRACE(line.Reply);
            std::string word = i == 0 ? "init" : line.Word;
            if (i > 0) {
                // The breakpoint on the path with a blank and a non-ASCII name
                // goes through the builder's quoting.
                std::string command =
                    line.Reply == "page_breakpoint_set"
                        ? commands.BreakpointLine(uri, 3, true, 0, "")
                        : commands.Build(line.Word, wxString::FromUTF8(ReplaceAll(line.Args, "{file}", Text(uri))),
                                         wxString::FromUTF8(line.Data));
                ASSERT_TRUE(engine.SendCommand(command));
            }
            std::string reply;
            ASSERT_TRUE(engine.ReadMessage(reply));
            wxString live = DbgpTextFromBytes(reply);
            wxString golden = DbgpTextFromBytes(GoldenBytes(line.Reply));
            // Both sides go through the same parser and the same masks, so what is left to differ
            // is what the engine sent.
            EXPECT_EQ(DescribeReply(word, live, normal), DescribeReply(word, golden, normal));
            if (line.Reply == "property_get") {
                DbgpPropertyGetEventClass arr;
                DbgpParseError error = DBGP_PARSE_ERROR_NONE;
                ASSERT_TRUE(arr.FromXml(live, error));
                EXPECT_EQ(arr.Property.ChildProperties.size(), 6u);
                // This runs before the next scripted command, while the script is still stopped
                // where the variables exist. Each extra reply is consumed inside, so the next line
                // of the session reads its own.
                AskForEveryMember(engine, commands, arr.Property);
            }
        }
        // The connection is closed before waiting, so that PHP isn't left waiting for a further
        // command while the test waits for its exit.
        engine.Close();
        EXPECT_EQ(php.Wait(), 0);
    }
}

}  // namespace

namespace {

// The driver's two sides against each other: messages are delimited by their
// NULs alone, several may arrive in one read, and a closed peer ends a read.
TEST(DbgpDriverTest, FramesBothDirections) {
    DbgpLoopbackListenerClass listener;
    ASSERT_NE(listener.Port(), 0);
    DbgpSocketClass engine = DbgpSocketClass::Connect(listener.Port());
    ASSERT_TRUE(engine.IsOpen());
    DbgpSocketClass ide = listener.Accept();
    ASSERT_TRUE(ide.IsOpen());

    // The explicit lengths keep the embedded NULs: 1 + 1 + 7 + 1 = 10 and 1 + 1 + 11 + 1 = 14. The
    // length fields say 0 and 5 where the bodies have 7 and 11 bytes, so a reader that trusted
    // them would fail. Sent in one call, the second message must survive the first read.
    ASSERT_TRUE(engine.SendAll(std::string("0\0<init/>\0", 10) + std::string("5\0<response/>\0", 14)));
    std::string message;
    ASSERT_TRUE(ide.ReadMessage(message));
    EXPECT_EQ(message, "<init/>");
    ASSERT_TRUE(ide.ReadMessage(message));
    EXPECT_EQ(message, "<response/>");

    ASSERT_TRUE(ide.SendCommand("run -i quorvin-1-0"));
    std::string command;
    ASSERT_TRUE(engine.ReadCommand(command));
    EXPECT_EQ(command, "run -i quorvin-1-0");
    ASSERT_TRUE(engine.SendMessage("<response command=\"run\"/>"));
    ASSERT_TRUE(ide.ReadMessage(message));
    EXPECT_EQ(message, "<response command=\"run\"/>");

    engine.Close();
    EXPECT_FALSE(ide.ReadMessage(message, 2000));
    // No peer can be reached on port 0; the failure shows in IsOpen of the returned socket.
    EXPECT_FALSE(DbgpSocketClass::Connect(0).IsOpen());
}

}  // namespace
