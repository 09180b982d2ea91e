/*
 * Starts real child processes through ProcessWithHeartbeatClass and checks their output, ends,
 * heartbeats and stops by the events an owner receives. A successful Start hands out a pid, and
 * one COMPLETE or FAILED event with the collected output follows through the event loop; a process
 * ended by Stop or by the runner's destructor reports nothing. A fork hook can hold the parent
 * until a child has ended, which forces the case of a child gone before Start returns. To show
 * that something does not happen, tests run the loop a while longer and count again. The tests
 * need php, /bin/sh and /proc.
 */
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <fstream>
#include <map>
#include <memory>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/utils.h>

#include "project/tasks/process_with_heartbeat_class.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

using namespace qvn;
using qvn_test::EventRecorderClass;
using qvn_test::RunEventLoopFor;
using qvn_test::RunEventLoopUntil;
using qvn_test::TempDirClass;

namespace {

// True while the process exists and is not a zombie.
bool IsAlive(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    // No file, or an empty one, means that the process is gone and already reaped.
    if (!std::getline(stat, line)) {
        return false;
    }
    // The line reads like "12 (name) S 1 ...". The name may itself contain blanks and parentheses,
    // so the state letter is found from the last ')', two characters further on: "12 (a) b) Z 1"
    // gives Z, a zombie.
    size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

// While set, fork() returns in the parent only once some child has ended
// (without reaping it), so that the library reaps a short-lived child inside
// wxExecute, before Start knows its pid: what a heavily loaded machine does
// now and then, made certain.
std::atomic<bool> HoldParentAfterFork{false};

// Called in the parent after a fork anywhere in this program, so it returns at once unless a test
// has set the flag.
void WaitForAChildToEnd() {
    if (!HoldParentAfterFork) {
        return;
    }
    siginfo_t info;
    // WNOWAIT leaves the ended child waitable, so the library can still collect its exit status.
    // An interrupted wait is repeated; another error, such as having no child at all, ends the
    // loop. P_ALL accepts whichever child ends first, not necessarily the one just forked.
    while (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
}

// Installed once during static initialization, since a pthread_atfork handler cannot be removed
// again; the flag switches its effect. The second argument is the handler that runs in the parent.
const bool ForkHookInstalled = (pthread_atfork(nullptr, WaitForAChildToEnd, nullptr) == 0);

class ProcessTest : public ::testing::Test {
protected:
    ProcessTest() : Runner(Owner) {
        Owner.Listen(EVENT_PROCESS_IN_PROGRESS);
        Owner.Listen(EVENT_PROCESS_COMPLETE);
        Owner.Listen(EVENT_PROCESS_FAILED);
    }

    // Successful and failed ends together; heartbeats are left out.
    size_t Ends() const {
        return Owner.Count(EVENT_PROCESS_COMPLETE) + Owner.Count(EVENT_PROCESS_FAILED);
    }
    std::vector<wxThreadEvent*> Of(wxEventType type) const { return Owner.Of<wxThreadEvent>(type); }
    // Runs a PHP snippet and waits for its end.
    wxThreadEvent* RunPhp(const wxString& code, int commandId) {
        long pid = 0;
        // The -n option makes php ignore its ini file, so settings of the machine cannot change
        // the output.
        EXPECT_TRUE(Runner.Start({"php", "-n", "-r", code}, wxFileName(), commandId, pid));
        EXPECT_NE(pid, 0);
        // Read after Start, which relies on the end event being delivered by the event loop and
        // not inside Start, even for a very short process.
        size_t before = Ends();
        if (!RunEventLoopUntil([&] { return Ends() > before; })) {
            return nullptr;
        }
        // The newest event is taken as the end, since heartbeats stop at an end. The pointer
        // belongs to Owner.Events and is valid only while that entry is kept.
        return static_cast<wxThreadEvent*>(Owner.Events.back().get());
    }

    // Declared before Runner, which posts to it, and so built earlier and destroyed later.
    EventRecorderClass Owner;
    ProcessWithHeartbeatClass Runner;
};

}  // namespace

TEST_F(ProcessTest, ExitZeroGivesStdoutLinesThenStderrLines) {
    wxThreadEvent* done = RunPhp("echo \"one\\n\"; fwrite(STDERR, \"oops\\n\"); echo \"two\\n\";", 11);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->GetEventType(), EVENT_PROCESS_COMPLETE);
    EXPECT_EQ(done->GetId(), 11);
    // The order between the two streams is not kept: "oops" was written before "two" but comes
    // last, because the stderr lines follow the whole of stdout.
    EXPECT_EQ(done->GetString(), "one\ntwo\noops\n");
}

TEST_F(ProcessTest, ExitOneGivesFailedWithTheOutput) {
    wxThreadEvent* done = RunPhp("echo \"half\"; fwrite(STDERR, \"bad\\r\\n\"); exit(1);", 12);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->GetEventType(), EVENT_PROCESS_FAILED);
    EXPECT_EQ(done->GetId(), 12);
    // "\r\n" arrives as a plain "\n", and "half", written without a line end, gets one.
    EXPECT_EQ(done->GetString(), "half\nbad\n");  // a last line without its end still counts
}

TEST_F(ProcessTest, ArgumentsWithBlanksAndQuotesArriveIntact) {
    TempDirClass dir("run dir \"quoted\"");
    long pid = 0;
    const wxString tricky = "a b \"c\" 'd' $HOME ; |";
    // The "--" ends php's own options, so the tricky text becomes $argv[1]. The directory name has
    // blanks and quotes as well, which tests the working directory in the same run.
    ASSERT_TRUE(Runner.Start({"php", "-n", "-r", "echo getcwd(), \"\\n\", $argv[1], \"\\n\";", "--", tricky},
                             wxFileName::DirName(dir.Path()), 3, pid));
    ASSERT_TRUE(RunEventLoopUntil([&] { return Ends() == 1; }));
    // getcwd reports an absolute path, so the temporary path is made absolute before the two are
    // compared.
    wxFileName real(dir.Path(), "");
    real.Normalize(wxPATH_NORM_ABSOLUTE | wxPATH_NORM_DOTS);
    EXPECT_EQ(Of(EVENT_PROCESS_COMPLETE).at(0)->GetString(),
              real.GetPath() + "\n" + tricky + "\n");
}

TEST_F(ProcessTest, AnInvalidWorkingDirectoryRunsInTheProgramsOwn) {
    long pid = 0;
    // An empty wxFileName means that no directory is asked for. A directory that is named but
    // missing makes Start fail instead, as CommandsThatCannotStartFailWithoutEvents shows.
    ASSERT_TRUE(Runner.Start({"/bin/sh", "-c", "pwd"}, wxFileName(), 4, pid));
    ASSERT_TRUE(RunEventLoopUntil([&] { return Ends() == 1; }));
    EXPECT_EQ(Of(EVENT_PROCESS_COMPLETE).at(0)->GetString(), wxGetCwd() + "\n");
}

// A child that exits at once can be reaped while it is being started; each
// start still gives exactly one end event and nothing outlives its process.
TEST_F(ProcessTest, ProcessesThatExitAtOnceEndOnceEach) {
    const int count = 60;
    int started = 0;
    for (int i = 0; i < count; ++i) {
        long pid = 0;
        if (Runner.Start({"/bin/true"}, wxFileName(), 7, pid)) {
            ++started;
        }
        // Pauses of 0, 1 and 2 ms vary how far a child has got when the next one starts. They do
        // not run the event loop.
        wxMilliSleep(i % 3);
    }
    ASSERT_EQ(started, count);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Ends() == count; }));
    // A process that ended twice would raise the count to 61 during this time.
    RunEventLoopFor(300);
    EXPECT_EQ(Ends(), count);
    EXPECT_EQ(Of(EVENT_PROCESS_COMPLETE).size(), static_cast<size_t>(count));
}

TEST_F(ProcessTest, AChildReapedBeforeStartReturnsEndsOnceWithItsOutput) {
    ASSERT_TRUE(ForkHookInstalled);
    const int count = 4;
    for (int i = 0; i < count; ++i) {
        long pid = 0;
        HoldParentAfterFork = true;
        bool started = Runner.Start({"/bin/sh", "-c", wxString::Format("echo early %d; exit %d", i, i % 2)},
                                    wxFileName(), 20 + i, pid);
        // Cleared before the assertion, because a failed ASSERT leaves the test at once and the
        // hook would then hold later forks too.
        HoldParentAfterFork = false;
        ASSERT_TRUE(started);
        // The pid is handed out although the process has gone, but the runner no longer lists it.
        // Its output cannot be fetched by pid any more and comes with the end event.
        EXPECT_NE(pid, 0);
        EXPECT_FALSE(Runner.IsRunning(pid));  // it ended inside Start
        EXPECT_TRUE(Runner.GetProcessOutput(pid).empty());
        ASSERT_TRUE(RunEventLoopUntil([&] { return Ends() == static_cast<size_t>(i) + 1; }));
        const auto& done = static_cast<const wxThreadEvent&>(*Owner.Events.back());
        // Odd numbers exit with 1: i = 3 must give FAILED, id 23 and "early 3\n".
        EXPECT_EQ(done.GetEventType(), i % 2 == 0 ? EVENT_PROCESS_COMPLETE : EVENT_PROCESS_FAILED);
        EXPECT_EQ(done.GetId(), 20 + i);
        EXPECT_EQ(done.GetString(), wxString::Format("early %d\n", i));
    }
    RunEventLoopFor(300);  // the drain timer runs over what is left
    EXPECT_EQ(Ends(), static_cast<size_t>(count));
}

// Several runners with many short processes: some end before their start
// returns, some are stopped, some runners are destroyed while their processes
// end. Each process of a living runner ends once, with its own output; a
// stopped one posts nothing; one of a destroyed runner posts at most once.
TEST_F(ProcessTest, ManyShortProcessesStopsAndDestructionsStayConsistent) {
    std::map<int, wxString> expected;  // command id -> output, for ends that must come
    std::map<int, wxString> allowed;   // ends that may come (destroyed runners)
    std::vector<std::unique_ptr<ProcessWithHeartbeatClass>> kept;
    for (int round = 0; round < 6; ++round) {
        auto runner = std::make_unique<ProcessWithHeartbeatClass>(Owner);
        // True for rounds 2 and 5, whose runner is not moved to kept and is destroyed as the round
        // ends.
        const bool destroy = round % 3 == 2;
        for (int k = 0; k < 12; ++k) {
            // Unique over the whole test, so an event can be traced to its process: round 2, k = 5
            // gives 1205.
            const int id = 1000 + round * 100 + k;
            // True for k = 3, 7 and 11, which leaves nine processes a round that end by
            // themselves.
            const bool stop = k % 4 == 3;
            wxString script = stop ? wxString::Format("echo %d; sleep 5", id) : wxString::Format("echo %d", id);
            long pid = 0;
            // Holds the parent for k = 0, 6 and 9. A process meant to be stopped is never held,
            // since its shell sleeps for 5 seconds and could stall the fork that long.
            HoldParentAfterFork = !stop && k % 3 == 0;
            bool started = runner->Start({"/bin/sh", "-c", script}, wxFileName(), id, pid);
            HoldParentAfterFork = false;
            ASSERT_TRUE(started) << id;
            if (stop) {
                // A stopped process enters neither map, so an end event from it finds no output
                // below and fails the test.
                EXPECT_TRUE(runner->Stop(pid)) << id;
            } else {
                (destroy ? allowed : expected)[id] = wxString::Format("%d\n", id);
            }
            RunEventLoopFor(k % 3);
        }
        if (!destroy) {
            kept.push_back(std::move(runner));
        }
    }
    ASSERT_TRUE(RunEventLoopUntil([&] {
        size_t found = 0;
        for (const auto& event : Owner.Events) {
            found += expected.count(event->GetId());
        }
        return found >= expected.size();
    }));
    // Lets second ends and ends from destroyed runners arrive before anything is counted.
    RunEventLoopFor(500);
    std::map<int, int> seen;
    for (const auto& event : Owner.Events) {
        if (event->GetEventType() == EVENT_PROCESS_IN_PROGRESS) {
            continue;
        }
        const int id = event->GetId();
        ++seen[id];
        const wxString* output = expected.count(id) ? &expected[id] : allowed.count(id) ? &allowed[id] : nullptr;
        ASSERT_NE(output, nullptr) << "an end from a stopped process " << id;
        EXPECT_EQ(event->GetEventType(), EVENT_PROCESS_COMPLETE) << id;
        EXPECT_EQ(static_cast<wxThreadEvent&>(*event).GetString(), *output) << id;
    }
    size_t mustCome = 0;
    for (const auto& entry : seen) {
        EXPECT_EQ(entry.second, 1) << entry.first;
        // An id adds 1 however many events it had, so the sum reaches the size of expected, four
        // kept rounds of nine or 36, only when none is missing.
        mustCome += expected.count(entry.first);
    }
    EXPECT_EQ(mustCome, expected.size());
    // The kept runners are destroyed here, ahead of the loop run that follows, while Owner is
    // still there.
    kept.clear();
    RunEventLoopFor(300);  // the library reaps what the destructors let go
}

TEST_F(ProcessTest, CommandsThatCannotStartFailWithoutEvents) {
    TempDirClass dir("unstartable");
    // A file written through ofstream gets no execute permission, so this one exists but cannot be
    // run.
    wxString plain = dir.Path() + "/not-executable.sh";
    { std::ofstream(plain.ToStdString()) << "echo hi\n"; }
    const std::vector<std::vector<wxString>> commands = {
        {},
        {"no-such-program-here-anywhere"},
        {"/nonexistent/bin/prog"},
        {plain},
        {dir.Path()},  // a directory
    };
    for (const auto& argv : commands) {
        // A value Start would not give by chance: finding 0 afterwards shows that Start itself
        // resets the pid on failure.
        long pid = 99;
        EXPECT_FALSE(Runner.Start(argv, wxFileName(), 1, pid)) << (argv.empty() ? "" : argv[0]);
        EXPECT_EQ(pid, 0);
    }
    long pid = 99;
    EXPECT_FALSE(Runner.Start({"/bin/sh", "-c", "true"}, wxFileName::DirName(dir.Path() + "/missing"), 1, pid));
    EXPECT_EQ(pid, 0);
    // The first line fails because its quote is never closed, the second because blanks alone give
    // no words, which amounts to the empty command above.
    EXPECT_FALSE(Runner.StartCommandLine("php -r 'unterminated", wxFileName(), 1, pid));
    EXPECT_FALSE(Runner.StartCommandLine("   ", wxFileName(), 1, pid));
    RunEventLoopFor(400);
    EXPECT_TRUE(Owner.Events.empty());
}

TEST_F(ProcessTest, HeartbeatsCarryTheLastCommandIdAndStopAtAnyEnd) {
    long first = 0, second = 0;
    ASSERT_TRUE(Runner.Start({"php", "-n", "-r", "usleep(700000);"}, wxFileName(), 5, first));
    ASSERT_TRUE(Runner.Start({"php", "-n", "-r", "sleep(20);"}, wxFileName(), 7, second));
    ASSERT_TRUE(RunEventLoopUntil([&] { return Ends() == 1; }));
    EXPECT_EQ(Of(EVENT_PROCESS_COMPLETE).at(0)->GetId(), 5);
    auto beats = Of(EVENT_PROCESS_IN_PROGRESS);
    EXPECT_GE(beats.size(), 1u);
    for (wxThreadEvent* beat : beats) {
        // The heartbeat is shared and not kept per process: it carries the id of the latest start,
        // 7, even while the process with id 5 is running too.
        EXPECT_EQ(beat->GetId(), 7);
        EXPECT_TRUE(beat->GetString().empty());
    }
    size_t counted = Owner.Count(EVENT_PROCESS_IN_PROGRESS);
    RunEventLoopFor(700);
    EXPECT_EQ(Owner.Count(EVENT_PROCESS_IN_PROGRESS), counted);  // stopped, though one still runs
    EXPECT_TRUE(Runner.IsRunning(second));
    EXPECT_TRUE(Runner.Stop(second));
}

TEST_F(ProcessTest, StopEndsTheProcessAndItsChildrenSilently) {
    long pid = 0;
    // The shell starts sleep in the background, prints its pid through $! and waits, which gives
    // the test a grandchild to watch.
    ASSERT_TRUE(Runner.StartCommandLine("/bin/sh -c 'sleep 30 & echo $!; wait'", wxFileName(), 8, pid));
    wxString output;
    ASSERT_TRUE(RunEventLoopUntil([&] {
        // GetProcessOutput returns what has come since the last call and removes it, so the pieces
        // are joined here.
        output += Runner.GetProcessOutput(pid);
        return output.EndsWith("\n");
    }));
    long child = 0;
    ASSERT_TRUE(output.BeforeFirst('\n').ToLong(&child));
    EXPECT_TRUE(IsAlive(child));

    EXPECT_TRUE(Runner.Stop(pid));
    // The runner forgets the process as soon as Stop returns, though it may live a little longer;
    // IsAlive tells when it is really gone.
    EXPECT_FALSE(Runner.IsRunning(pid));
    EXPECT_FALSE(Runner.Stop(pid));  // no longer running
    EXPECT_TRUE(Runner.GetProcessOutput(pid).empty());
    ASSERT_TRUE(RunEventLoopUntil([&] { return !IsAlive(pid) && !IsAlive(child); }));
    size_t beats = Owner.Count(EVENT_PROCESS_IN_PROGRESS);
    RunEventLoopFor(500);
    EXPECT_EQ(Ends(), 0u);
    EXPECT_EQ(Owner.Count(EVENT_PROCESS_IN_PROGRESS), beats);
}

TEST_F(ProcessTest, AProcessThatIgnoresTermIsKilledAfterTheGracePeriod) {
    long pid = 0;
    ASSERT_TRUE(Runner.Start({"/bin/sh", "-c", "trap '' TERM; echo ready; while :; do sleep 1; done"},
                             wxFileName(), 9, pid));
    wxString output;
    // "ready" is printed after the trap is set. A SIGTERM sent earlier would simply kill the shell
    // and the test would prove nothing.
    ASSERT_TRUE(RunEventLoopUntil([&] {
        output += Runner.GetProcessOutput(pid);
        return output == "ready\n";
    }));
    EXPECT_TRUE(Runner.Stop(pid));
    // Half the grace period is long enough for SIGTERM to have worked and too short for the kill
    // that follows it.
    RunEventLoopFor(ProcessWithHeartbeatClass::STOP_GRACE_MS / 2);
    EXPECT_TRUE(IsAlive(pid));  // SIGTERM is ignored
    ASSERT_TRUE(RunEventLoopUntil([&] { return !IsAlive(pid); }, ProcessWithHeartbeatClass::STOP_GRACE_MS * 3));
    RunEventLoopFor(200);
    EXPECT_EQ(Ends(), 0u);
}

TEST_F(ProcessTest, DestroyingTheRunnerEndsItsProcesses) {
    long pid = 0;
    // An owner of its own, outside the block, so it outlives the runner and would record an event
    // sent during or after the destructor.
    EventRecorderClass owner;
    owner.Listen(EVENT_PROCESS_COMPLETE);
    owner.Listen(EVENT_PROCESS_FAILED);
    {
        ProcessWithHeartbeatClass runner(owner);
        ASSERT_TRUE(runner.Start({"php", "-n", "-r", "sleep(30);"}, wxFileName(), 1, pid));
        ASSERT_TRUE(IsAlive(pid));
    }
    ASSERT_TRUE(RunEventLoopUntil([&] { return !IsAlive(pid); }));
    RunEventLoopFor(200);  // lets the library reap and delete the detached process object
    EXPECT_TRUE(owner.Events.empty());
}

// Closing a console or the program must not wait for a child that ignores
// SIGTERM: the destructor returns at once and the reaper kills it later.
TEST_F(ProcessTest, DestroyingTheRunnerDoesNotWaitForAChildThatIgnoresTerm) {
    long pid = 0;
    EventRecorderClass owner;
    owner.Listen(EVENT_PROCESS_COMPLETE);
    owner.Listen(EVENT_PROCESS_FAILED);
    // Held by a pointer so that the destructor can be run, and timed, on its own through reset.
    auto runner = std::make_unique<ProcessWithHeartbeatClass>(owner);
    ASSERT_TRUE(runner->Start({"/bin/sh", "-c", "trap '' TERM; echo ready; while :; do sleep 1; done"},
                              wxFileName(), 3, pid));
    wxString output;
    ASSERT_TRUE(RunEventLoopUntil([&] {
        output += runner->GetProcessOutput(pid);
        return output == "ready\n";
    }));
    auto before = std::chrono::steady_clock::now();
    runner.reset();
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    EXPECT_LT(took.count(), 200);
    RunEventLoopFor(ProcessWithHeartbeatClass::STOP_GRACE_MS / 2);
    EXPECT_TRUE(IsAlive(pid));  // SIGTERM is ignored
    ASSERT_TRUE(RunEventLoopUntil([&] { return !IsAlive(pid); }, ProcessWithHeartbeatClass::STOP_GRACE_MS * 2));
    RunEventLoopFor(200);  // the library reaps it and deletes the let-go process object
    EXPECT_TRUE(owner.Events.empty());
}

TEST(SplitCommandLineTest, ShellLikeWordsWithoutExpansion) {
    struct Case {
        const char* line;
        std::vector<wxString> words;
    };
    // Quoted and bare text that touch form one word, so a"b c"d is "ab cd", and empty quotes give
    // an empty word. Single quotes keep backslashes. Inside double quotes a backslash escapes only
    // a quote, a backslash, $ and a backtick, so \n stays two characters. Pipes, variables and
    // wildcards are plain text.
    const Case cases[] = {
        {"php -v", {"php", "-v"}},
        {"  php\t -v  \n", {"php", "-v"}},
        {"\"/opt/my php/bin/php\" 'a b'", {"/opt/my php/bin/php", "a b"}},
        {"a\"b c\"d", {"ab cd"}},
        {"'it''s' \"\" ''", {"its", "", ""}},
        {"'no \\escape \"here\"'", {"no \\escape \"here\""}},
        {"\"esc \\\" \\\\ \\$ \\` \\n\"", {"esc \" \\ $ ` \\n"}},
        {"one\\ word \\'q", {"one word", "'q"}},
        {"ls | grep x; rm $HOME *", {"ls", "|", "grep", "x;", "rm", "$HOME", "*"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<wxString> words;
        wxString error;
        EXPECT_TRUE(SplitCommandLine(c.line, words, error)) << c.line;
        EXPECT_EQ(words, c.words) << c.line;
    }
    // An open single quote, an open double quote and a backslash at the end. Failure also empties
    // the list passed in, so "left" must be gone.
    for (const char* bad : {"php 'open", "php \"open", "php end\\"}) {
        std::vector<wxString> words{"left"};
        wxString error;
        EXPECT_FALSE(SplitCommandLine(bad, words, error)) << bad;
        EXPECT_TRUE(words.empty());
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(ProcessTest, ATypedCommandLineRunsWithItsQuotedWords) {
    long pid = 0;
    // Two layers of quotes: the split removes the double ones, php the single ones, and both
    // blanks between x and y survive.
    ASSERT_TRUE(Runner.StartCommandLine("php -n -r \"echo 'x  y', PHP_EOL;\"", wxFileName(), 6, pid));
    ASSERT_TRUE(RunEventLoopUntil([&] { return Ends() == 1; }));
    EXPECT_EQ(Of(EVENT_PROCESS_COMPLETE).at(0)->GetString(), "x  y\n");
}

TEST_F(ProcessTest, LargeOutputNobodyReadsIsKeptWhole) {
    // Far more than a pipe holds: without draining, the child would block.
    wxThreadEvent* done = RunPhp("for ($i = 0; $i < 40000; $i++) echo str_pad($i, 15, '.'), \"\\n\";", 13);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->GetEventType(), EVENT_PROCESS_COMPLETE);
    const wxString& text = done->GetString();
    // 15 padded characters and a line end make 16 per line, 640000 in total.
    EXPECT_EQ(text.length(), 40000u * 16);
    EXPECT_TRUE(text.StartsWith("0..............\n1..............\n"));
    EXPECT_TRUE(text.EndsWith("39999..........\n"));
}

TEST_F(ProcessTest, OutputIsUtf8OrElseLatin1) {
    wxThreadEvent* done = RunPhp("echo \"caf\\xc3\\xa9\\n\"; echo \"caf\\xe9\\n\";", 14);
    ASSERT_NE(done, nullptr);
    // The first line is valid UTF-8; the second has a lone E9 byte, which is not, and is read as
    // Latin-1. Both give the same word, so the choice is not made once for the whole output: the
    // first line would then have come out garbled.
    EXPECT_EQ(done->GetString(), wxString::FromUTF8("caf\xc3\xa9\ncaf\xc3\xa9\n"));
}
