// The privileged save of a file the user may not write: the copy runs as a
// separate process (here sh itself, unelevated, as root writes anything), the
// control is marked saved only when the copy ended well, and no text is lost
// when it did not.
#include "support/code_control_fixture.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <wx/dir.h>
#include <wx/filefn.h>

#include "project/code_control/code_control_save_system_class.h"
#include "project/files/file_contents.h"
#include "support/temp_dir.h"

using qvn_test::CodeControlTest;
using qvn_test::ReadBytes;
using qvn_test::Utf16Le;
using qvn_test::PumpUntil;
using qvn_test::TempDirClass;

namespace {

const std::string ORIGINAL = "\xFF\xFE" + Utf16Le("<?php\r\necho 1;\r\n");
const std::string EDITED = "\xFF\xFE" + Utf16Le("x<?php\r\necho 1;\r\n");

// Every file is "not writable"; the copy runs through sh, or through an sh
// that cannot find cat when BreakCopy is set.
class TestSaveSystemClass : public qvn::CodeControlSaveSystemClass {
public:
    bool IsWritable(const wxString&) override { return false; }
    std::vector<wxString> ElevatedCommand(const wxString& script) override {
        Scripts.push_back(script);
        ScriptTexts.push_back(ReadBytes(script));
        if (BreakCopy) {
            return {"/bin/sh", "-c", "PATH=/nonexistent; . \"$1\"", "sh", script};
        }
        return {"/bin/sh", script};
    }
    void ShowSaveFailure(const wxString& message) override { Failures.push_back(message); }

    bool BreakCopy = false;
    std::vector<wxString> Scripts;
    std::vector<std::string> ScriptTexts;
    std::vector<wxString> Failures;
};

class PrivilegedSaveTest : public CodeControlTest {
protected:
    PrivilegedSaveTest() {
        Options.TrimTrailingSpaceBeforeSave = false;
        Options.RemoveTrailingBlankLinesBeforeSave = false;
        HadTmp = wxGetEnv("TMPDIR", &OldTmp);
        wxSetEnv("TMPDIR", Temp.Path());
        OldCwd = wxGetCwd();
        wxSetWorkingDirectory(Files.Path());
        Control->SetSaveSystem(&System);
    }
    ~PrivilegedSaveTest() override {
        wxSetWorkingDirectory(OldCwd);
        if (HadTmp) {
            wxSetEnv("TMPDIR", OldTmp);
        } else {
            wxUnsetEnv("TMPDIR");
        }
    }

    wxString Original(const std::string& name) {
        const wxString path = Files.Join(wxString::FromUTF8(name));
        std::ofstream(path.utf8_string(), std::ios::binary) << ORIGINAL;
        return path;
    }

    // Waits for the copy to end: a saved event or a reported failure.
    bool WaitForCopy(int savedBefore) {
        return PumpUntil(
            [&] { return Recorder.Count(qvn::EVENT_APP_FILE_SAVED) > savedBefore || !System.Failures.empty(); },
            10000);
    }

    std::vector<wxString> TempFiles() {
        wxArrayString names;
        wxDir::GetAllFiles(Temp.Path(), &names);
        return std::vector<wxString>(names.begin(), names.end());
    }

    TempDirClass Temp{"editor tmp"};
    TempDirClass Files{"editor files"};
    TestSaveSystemClass System;
    bool HadTmp = false;
    wxString OldTmp;
    wxString OldCwd;
};

}  // namespace

TEST_F(PrivilegedSaveTest, CopiesExactlyWhateverTheDestinationIsNamed) {
    const std::vector<std::string> names = {"a b.php",       "it's.php", "say \"hi\".php", "$HOME.php", "`id`.php",
                                            "semi;colon.php", "back\\slash.php", "page.php;touch pwned"};
    int saved = 0;
    for (const std::string& name : names) {
        const wxString path = Original(name);
        ASSERT_TRUE(Control->LoadAndTrackFile(path)) << name;
        Control->InsertText(0, "x");
        ASSERT_TRUE(Control->SaveAndTrackFile(wxEmptyString, false)) << name;
        // Nothing is reported before the copy has ended.
        EXPECT_EQ(saved, Recorder.Count(qvn::EVENT_APP_FILE_SAVED)) << name;
        EXPECT_TRUE(Control->GetModify()) << name;
        ASSERT_TRUE(WaitForCopy(saved)) << name;
        ++saved;
        EXPECT_EQ(EDITED, ReadBytes(path)) << name;
        EXPECT_FALSE(Control->GetModify()) << name;
        EXPECT_EQ(saved, Recorder.Count(qvn::EVENT_APP_FILE_SAVED)) << name;
        EXPECT_EQ(Control, Recorder.Controls.back()) << name;
        EXPECT_TRUE(System.Failures.empty()) << name;
        EXPECT_TRUE(TempFiles().empty()) << name;
    }
    qvn_test::Pump(200);
    EXPECT_EQ(saved, Recorder.Count(qvn::EVENT_APP_FILE_SAVED));
    EXPECT_FALSE(wxFileExists(Files.Join("pwned")));
    EXPECT_FALSE(wxFileExists(Temp.Join("pwned")));
    // Unique scripts in the temporary directory, copying from a text copy there.
    ASSERT_EQ(names.size(), System.Scripts.size());
    for (size_t i = 0; i < System.Scripts.size(); ++i) {
        EXPECT_TRUE(System.Scripts[i].StartsWith(Temp.Join("quorvin_script"))) << System.Scripts[i];
        EXPECT_NE(std::string::npos, System.ScriptTexts[i].find("cat -- '" + Temp.Join("quorvin_temp").utf8_string()))
            << System.ScriptTexts[i];
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(System.Scripts[i], System.Scripts[j]);
        }
    }
}

// A name that is not valid UTF-8 (as the program's file-name converter gives
// it) is written by neither the copy nor the privileged save: its UTF-8 form
// would make another file beside it.
TEST_F(PrivilegedSaveTest, ANameThatIsNotUtf8IsNeverWrittenUnderAnother) {
    const std::string raw = std::string(Files.Path().fn_str()) + "/caf\xE9.php";
    std::ofstream(raw, std::ios::binary) << "<?php old";
    const wxString path(raw.c_str(), *wxConvFileName);
    ASSERT_TRUE(qvn::IsNonUtf8FileName(path));
    Control->SetText("<?php new");
    EXPECT_FALSE(Control->SaveAndTrackFile(path, false));
    EXPECT_TRUE(System.Scripts.empty());
    EXPECT_FALSE(Control->CanSavePrivileged());
    EXPECT_EQ(Control->GetLastSaveError(),
              "Could not save " + Files.Path() + "/caf\\xE9.php: the file name is not valid UTF-8. "
              "Save As writes the text under another name.");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Files.Root), {}), 1);
    std::ifstream in(raw, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<?php old");
}

TEST_F(PrivilegedSaveTest, AFailedCopyLeavesThePageModified) {
    System.BreakCopy = true;
    const wxString path = Original("page.php");
    ASSERT_TRUE(Control->LoadAndTrackFile(path));
    Control->InsertText(0, "x");
    ASSERT_TRUE(Control->SaveAndTrackFile(wxEmptyString, false));
    ASSERT_TRUE(WaitForCopy(0));
    ASSERT_EQ(1u, System.Failures.size());
    EXPECT_TRUE(System.Failures[0].StartsWith("File could not be saved:")) << System.Failures[0];
    EXPECT_TRUE(System.Failures[0].Contains("not found")) << System.Failures[0];
    EXPECT_EQ(0, Recorder.Count(qvn::EVENT_APP_FILE_SAVED));
    EXPECT_TRUE(Control->GetModify());
    EXPECT_EQ(ORIGINAL, ReadBytes(path));
    // The page still holds the text: no copy is left behind.
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(PrivilegedSaveTest, AClosedPageKeepsItsTextCopyWhenTheCopyFails) {
    System.BreakCopy = true;
    const wxString path = Original("page.php");
    ASSERT_TRUE(Control->LoadAndTrackFile(path));
    Control->InsertText(0, "x");
    ASSERT_TRUE(Control->SaveAndTrackFile(wxEmptyString, true));
    Control->Destroy();
    Control = nullptr;
    ASSERT_TRUE(WaitForCopy(0));
    ASSERT_EQ(1u, System.Failures.size());
    const std::vector<wxString> left = TempFiles();
    ASSERT_EQ(1u, left.size());
    EXPECT_TRUE(left[0].StartsWith(Temp.Join("quorvin_temp"))) << left[0];
    EXPECT_TRUE(System.Failures[0].Contains(left[0])) << System.Failures[0];
    EXPECT_EQ(EDITED, ReadBytes(left[0]));
    EXPECT_EQ(0, Recorder.Count(qvn::EVENT_APP_FILE_SAVED));
}

TEST_F(PrivilegedSaveTest, APageClosedOrEditedDuringTheCopyIsNotMarked) {
    // Closing: the file is written, nobody is told about a control that is gone.
    const wxString closing = Original("closing.php");
    ASSERT_TRUE(Control->LoadAndTrackFile(closing));
    Control->InsertText(0, "x");
    ASSERT_TRUE(Control->SaveAndTrackFile(wxEmptyString, true));
    ASSERT_TRUE(PumpUntil([&] { return TempFiles().empty(); }, 10000));
    EXPECT_EQ(EDITED, ReadBytes(closing));
    EXPECT_EQ(0, Recorder.Count(qvn::EVENT_APP_FILE_SAVED));
    EXPECT_TRUE(Control->GetModify());

    // Destroyed while the copy runs, without being announced as closing.
    qvn::CodeControlClass* second = MakeControl();
    second->SetSaveSystem(&System);
    const wxString destroyed = Original("destroyed.php");
    ASSERT_TRUE(second->LoadAndTrackFile(destroyed));
    second->InsertText(0, "x");
    ASSERT_TRUE(second->SaveAndTrackFile(wxEmptyString, false));
    delete second;
    ASSERT_TRUE(PumpUntil([&] { return TempFiles().empty(); }, 10000));
    EXPECT_EQ(EDITED, ReadBytes(destroyed));
    EXPECT_EQ(0, Recorder.Count(qvn::EVENT_APP_FILE_SAVED));

    // Typed while the copy runs: saved is told, but the page stays modified.
    const wxString typed = Original("typed.php");
    ASSERT_TRUE(Control->LoadAndTrackFile(typed));
    Control->InsertText(0, "x");
    ASSERT_TRUE(Control->SaveAndTrackFile(wxEmptyString, false));
    Control->AppendText("more");
    ASSERT_TRUE(WaitForCopy(0));
    EXPECT_EQ(EDITED, ReadBytes(typed));
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_APP_FILE_SAVED));
    EXPECT_TRUE(Control->GetModify());
}

TEST(PrivilegedSaveCommand, RunsTheScriptThroughPkexecAsOneArgument) {
    const std::vector<wxString> command = qvn::CodeControlSaveSystemClass::Default().ElevatedCommand("/tmp/a b;c");
    EXPECT_EQ(std::vector<wxString>({"pkexec", "/bin/sh", "/tmp/a b;c"}), command);
    EXPECT_EQ("'it'\\''s $x'", qvn::ShellQuote("it's $x"));
}

namespace {

// A small tmpfs mounted on a directory for one test, unmounted when it goes.
class SmallMountClass {
public:
    explicit SmallMountClass(const std::string& dir) : Dir(dir) {
        Mounted = mount("tmpfs", Dir.c_str(), "tmpfs", 0, "size=64k") == 0;
        if (!Mounted) {
            Error = std::strerror(errno);
        }
    }
    ~SmallMountClass() {
        if (Mounted) {
            umount2(Dir.c_str(), MNT_DETACH);
        }
    }
    bool MakeReadOnly() { return mount("tmpfs", Dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k") == 0; }

    std::string Dir;
    bool Mounted = false;
    std::string Error;
};

struct ScriptRunClass {
    int Status;
    std::vector<std::string> Names;  // what the directory holds afterwards
};

// Runs the exact script the elevated copy runs (as root here) and lists the
// target's directory.
ScriptRunClass RunCopyScript(TempDirClass& scripts, const std::string& newBytes, const std::string& target) {
    const wxString source = scripts.Write("text copy", newBytes);
    const wxString script = scripts.Write("copy script.sh", qvn::CopyScript(source, wxString::FromUTF8(target)).utf8_string());
    ScriptRunClass run;
    run.Status = std::system(("/bin/sh '" + script.utf8_string() + "' 2>/dev/null").c_str());
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(target).parent_path())) {
        run.Names.push_back(entry.path().filename().string());
    }
    return run;
}

}  // namespace

// The copy replaces the target in one rename, keeping its owner and mode and
// following a link to the real file; a full file system or a directory that
// takes no new file leaves the target's bytes and no temporary behind.
TEST(PrivilegedCopyScript, ReplacesTheTargetOnlyWhenTheNewBytesAreSafe) {
    TempDirClass scripts("copy scripts");
    TempDirClass area("copy target");
    const std::string dir = (area.Root / "small").string();
    std::filesystem::create_directory(dir);
    SmallMountClass small(dir);
    if (!small.Mounted) {
        GTEST_SKIP() << "a 64k tmpfs could not be mounted (" << small.Error << "): the copy script is not tried";
    }
    const std::string target = dir + "/it's a \"page\".php";
    const std::string original(20000, 'o');
    std::ofstream(target, std::ios::binary) << original;
    ASSERT_EQ(0, chown(target.c_str(), 1234, 4321));
    ASSERT_EQ(0, chmod(target.c_str(), 0640));
    ASSERT_EQ(0, symlink("it's a \"page\".php", (dir + "/link.php").c_str()));

    // Through the link: the file is replaced with its owner and mode, the link stays a link.
    ScriptRunClass run = RunCopyScript(scripts, "<?php new\n", dir + "/link.php");
    EXPECT_EQ(0, run.Status);
    EXPECT_EQ("<?php new\n", ReadBytes(wxString::FromUTF8(target)));
    struct stat info;
    ASSERT_EQ(0, stat(target.c_str(), &info));
    EXPECT_EQ(1234u, info.st_uid);
    EXPECT_EQ(4321u, info.st_gid);
    EXPECT_EQ(0640u, info.st_mode & 07777);
    ASSERT_EQ(0, lstat((dir + "/link.php").c_str(), &info));
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(2u, run.Names.size());

    // 20,000 bytes held, 50,000 new ones do not fit beside them.
    std::ofstream(target, std::ios::binary | std::ios::trunc) << original;
    run = RunCopyScript(scripts, std::string(50000, 'n'), target);
    EXPECT_NE(0, run.Status);
    EXPECT_EQ(original, ReadBytes(wxString::FromUTF8(target)));
    EXPECT_EQ(2u, run.Names.size()) << "a temporary was left";

    // A read-only directory (root ignores modes, not a read-only mount).
    ASSERT_TRUE(small.MakeReadOnly()) << std::strerror(errno);
    run = RunCopyScript(scripts, "<?php new\n", target);
    EXPECT_NE(0, run.Status);
    EXPECT_EQ(original, ReadBytes(wxString::FromUTF8(target)));
    EXPECT_EQ(2u, run.Names.size());
}
