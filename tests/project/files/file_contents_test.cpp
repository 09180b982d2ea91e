/*
 * Runs the reading and saving of text files against real files and compares the raw bytes on disk.
 * A test puts a file into the temporary directory, reads it into the fixture's Text, Charset and
 * Signature, and in the round-trip tests hands these back to the save, so a lost or added byte
 * shows up. Other tests cover refused reads (size, kind of file, name, charset) and what a failed
 * or interrupted save leaves behind. Bytes and PutBytes use plain streams, independent of the code
 * under test. NonUtf8NameTest extends the same fixture with a replaced global file-name converter.
 */
#include "project/files/file_contents.h"

#include "support/immutable_flag.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace qvn;

const wxString FIXTURES = wxString(QVN_TEST_DATA_DIR) + "/project/charsets/";

// Binary mode and rdbuf bring back zero bytes and line ends unchanged. A file that cannot be
// opened gives an empty string, the same as an empty file.
std::string Bytes(const wxString& path) {
    std::ifstream in(path.utf8_str().data(), std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The stream closes on return, so the bytes are in the file before the caller goes on. An existing
// file is cut first; empty bytes therefore leave a file of length zero.
void PutBytes(const wxString& path, const std::string& bytes) {
    std::ofstream out(path.utf8_str().data(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

class FileContentsTest : public ::testing::Test {
protected:
    qvn_test::TempDirClass Dir;
    UnicodeString Text;
    // Starts with a value that no read should report, so a check on Charset passes only after Read
    // has replaced it.
    wxString Charset = "stale";
    bool Signature = false;

    // A fixture copied into the temp directory, so that writing it is harmless.
    wxString Copy(const wxString& fixture) {
        const wxString path = Dir.Join(fixture);
        PutBytes(path, Bytes(FIXTURES + fixture));
        return path;
    }
    // Overwrites the fixture's members. gtest builds a new fixture for each test, but a second
    // Read within one test starts from what the first one left.
    ReadFileResult Read(const wxString& path) { return ReadFileContents(path, Text, Charset, Signature); }
};

TEST_F(FileContentsTest, Utf8SignatureRoundTripIsByteIdentical) {
    const wxString path = Copy("utf8_bom.php");
    const std::string before = Bytes(path);
    ASSERT_EQ(Read(path), READ_FILE_OK);
    EXPECT_EQ(Charset, "UTF-8");
    EXPECT_TRUE(Signature);
    ASSERT_GT(Text.length(), 0);
    EXPECT_EQ(Text.charAt(0), u'<') << "the mark is not part of the text";
    // The UTF-8 mark is the three bytes EF BB BF; the text must match everything after them.
    EXPECT_EQ(IcuToChar(Text), before.substr(3));
    ASSERT_TRUE(WriteFileContents(path, IcuToWx(Text), Charset, Signature));
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(FileContentsTest, Utf16LittleEndianSignature) {
    const wxString path = Copy("utf16le_bom.php");
    const std::string before = Bytes(path);
    ASSERT_EQ(Read(path), READ_FILE_OK);
    EXPECT_EQ(Charset, "UTF-16LE");
    EXPECT_TRUE(Signature);
    // C3 A9 is one character in UTF-8; in the little-endian file the same character is the byte
    // pair E9 00.
    EXPECT_EQ(IcuToWx(Text), wxString::FromUTF8("<?php echo \"h\xC3\xA9\";\n"));
    ASSERT_TRUE(WriteFileContents(path, IcuToWx(Text), Charset, true));
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(FileContentsTest, BigEndianSignatureWhateverTheCase) {
    const wxString path = Dir.Join("be.txt");
    ASSERT_TRUE(WriteFileContents(path, "ab", "utf-16be", true));
    // The length is given because the text holds zero bytes, at which a plain C string would end:
    // FE FF, then 00 61 and 00 62.
    EXPECT_EQ(Bytes(path), std::string("\xFE\xFF\0a\0b", 6));
    ASSERT_EQ(Read(path), READ_FILE_OK);
    // The name comes back in upper case although the save was asked for it in lower case, so it
    // comes from the mark and not from the caller's spelling.
    EXPECT_EQ(Charset, "UTF-16BE");
    EXPECT_TRUE(Signature);
    EXPECT_EQ(Text, UnicodeString("ab"));
    // Without a signature asked for, none is written.
    ASSERT_TRUE(WriteFileContents(path, "ab", "UTF-16BE", false));
    EXPECT_EQ(Bytes(path), std::string("\0a\0b", 4));
}

TEST_F(FileContentsTest, PlainAsciiReadsAsUtf8AndTakesAnyText) {
    const wxString path = Copy("plain_ascii.php");
    ASSERT_EQ(Read(path), READ_FILE_OK);
    EXPECT_EQ(Charset, "UTF-8");
    EXPECT_FALSE(Signature);
    // The added euro sign is outside ASCII. The save can succeed because the read reported UTF-8,
    // which holds any character, and not a charset limited to the bytes seen.
    const wxString edited = IcuToWx(Text) + wxString::FromUTF8("// \xE2\x82\xAC 5\n");
    ASSERT_TRUE(WriteFileContents(path, edited, Charset, Signature));
    EXPECT_EQ(Bytes(path), Bytes(FIXTURES + "plain_ascii.php") + "// \xE2\x82\xAC 5\n");
}

TEST_F(FileContentsTest, EmptyFileReadsAsEmptyText) {
    const wxString path = Dir.Join("empty.php");
    PutBytes(path, "");
    // Old text is put in first, so that a read which returns early without clearing Text is
    // noticed.
    Text = UnicodeString("old");
    ASSERT_EQ(Read(path), READ_FILE_OK);
    EXPECT_TRUE(Text.isEmpty());
    EXPECT_EQ(Charset, "UTF-8");
}

TEST_F(FileContentsTest, DetectedCharsetWithoutSignature) {
    const wxString path = Copy("latin1.php");
    ASSERT_EQ(Read(path), READ_FILE_OK);
    EXPECT_FALSE(Signature);
    // Either answer fits: the two charsets differ only in the bytes 80 to 9F, and the character
    // looked for below is E7 in both.
    EXPECT_TRUE(Charset == "ISO-8859-1" || Charset == "windows-1252") << Charset;
    // The literal is split because a hex escape takes as many hex digits as follow; unsplit, the
    // a, d and e of the word would be drawn into the escape.
    EXPECT_NE(IcuToWx(Text).Find(wxString::FromUTF8("fa\xC3\xA7" "ade")), wxNOT_FOUND);
    const std::string before = Bytes(path);
    ASSERT_TRUE(WriteFileContents(path, IcuToWx(Text), Charset, Signature));
    EXPECT_EQ(Bytes(path), before) << "read and written with the same converter";
}

// Random bytes are often taken for some charset; bytes that charset does not
// define must refuse the file, not turn into substitution characters that a
// save would write over the original bytes.
TEST_F(FileContentsTest, BinaryBytesAreRefusedOrKeptExactly) {
    // A fixed seed gives the same bytes on every run. The state is carried from round to round, so
    // the eight files differ.
    uint32_t state = 12345;
    for (int round = 0; round < 8; ++round) {
        std::string bytes = "<?php ";
        for (int i = 0; i < 4000; ++i) {
            state = state * 1103515245u + 12345u;
            // Takes the top eight bits, since the low bits of such a generator repeat after short
            // periods. The multiplication above wraps at 32 bits, which is well defined for
            // unsigned values.
            bytes += static_cast<char>(state >> 24);
        }
        const wxString path = Dir.Join(wxString::Format("binary%d.php", round));
        PutBytes(path, bytes);
        const ReadFileResult result = Read(path);
        EXPECT_EQ(result, READ_FILE_CHARSET_ERROR) << "round " << round << " read as " << Charset;
        // The check above does not stop the test, so a round that was read after all still shows
        // whether a save would have changed its bytes.
        if (result == READ_FILE_OK) {
            ASSERT_TRUE(WriteFileContents(path, IcuToWx(Text), Charset, Signature));
            EXPECT_EQ(Bytes(path), bytes) << "round " << round;
        }
    }
}

TEST_F(FileContentsTest, UnrepresentableTextLeavesTheFileAsItWas) {
    const wxString path = Copy("latin1.php");
    const std::string before = Bytes(path);
    // The euro sign has no place in ISO-8859-1. The rest of the text is ASCII, so this one
    // character is enough to refuse the whole save.
    EXPECT_FALSE(WriteFileContents(path, wxString::FromUTF8("<?php echo '\xE2\x82\xAC';"), "ISO-8859-1", false));
    EXPECT_EQ(Bytes(path), before);
    wxArrayString leftovers;
    // Hidden files are counted too, because the siblings a save writes have names that start with
    // a dot. The single file expected is the fixture copy itself.
    EXPECT_EQ(wxDir::GetAllFiles(Dir.Path(), &leftovers, "*", wxDIR_FILES | wxDIR_HIDDEN), 1u)
        << "no temporary file stays behind";
}

TEST_F(FileContentsTest, UnknownCharsetLeavesTheFileAsItWas) {
    const wxString path = Copy("plain_ascii.php");
    const std::string before = Bytes(path);
    EXPECT_FALSE(WriteFileContents(path, "new", "no-such-charset-xyz", false));
    EXPECT_EQ(Bytes(path), before);
}

TEST_F(FileContentsTest, PermissionsAreKept) {
    const wxString path = Copy("plain_ascii.php");
    // A mode that a newly created file would not normally get, so a save that replaces the file
    // without carrying the mode over is noticed.
    ASSERT_EQ(chmod(path.utf8_str(), 0750), 0);
    ASSERT_TRUE(WriteFileContents(path, "<?php\n", "UTF-8", false));
    struct stat info;
    ASSERT_EQ(stat(path.utf8_str(), &info), 0);
    // The mask keeps the permission, set-id and sticky bits and drops the file type, which st_mode
    // also holds.
    EXPECT_EQ(info.st_mode & 07777, 0750u);
    EXPECT_EQ(Bytes(path), "<?php\n");
}

TEST_F(FileContentsTest, NewFileGetsTheUmaskPermissions) {
    // The mask belongs to the whole process, so the old one is kept and put back. With 022 a file
    // created with 0666 ends as 0644, whatever mask the test run started with.
    const mode_t mask = umask(022);
    const wxString path = Dir.Join(wxString::FromUTF8("n\xC3\xA9w.php"));
    ASSERT_TRUE(WriteFileContents(path, "x", "", false));
    umask(mask);
    struct stat info;
    ASSERT_EQ(stat(path.utf8_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
    EXPECT_EQ(Bytes(path), "x");
}

TEST_F(FileContentsTest, LinkStaysALinkAndItsTargetChanges) {
    const wxString target = Copy("plain_ascii.php");
    const wxString link = Dir.Join("link.php");
    // A relative target is resolved from the directory of the link, so this names the copy beside
    // it and not a file in the working directory.
    ASSERT_EQ(symlink("plain_ascii.php", link.utf8_str()), 0);
    ASSERT_TRUE(WriteFileContents(link, "changed", "UTF-8", false));
    struct stat info;
    // lstat describes the link itself; stat would follow it and report a regular file even if the
    // link were still there.
    ASSERT_EQ(lstat(link.utf8_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(Bytes(target), "changed");
}

TEST_F(FileContentsTest, SizeLimit) {
    const wxString exact = Dir.Join("exact.txt");
    // The limit is inclusive: 10,000,000 bytes are read and one byte more is refused.
    PutBytes(exact, std::string(10000000, 'a'));
    ASSERT_EQ(Read(exact), READ_FILE_OK);
    EXPECT_EQ(Text.length(), 10000000);

    const wxString over = Dir.Join("over.txt");
    PutBytes(over, std::string(10000001, 'a'));
    // Set again because the read of exact.txt replaced it; the refused read must change it as
    // well.
    Charset = "stale";
    EXPECT_EQ(Read(over), READ_FILE_TOO_LARGE);
    EXPECT_EQ(Charset, "");

    // A huge (sparse) file is refused before anything is read.
    const wxString huge = Dir.Join("huge.bin");
    PutBytes(huge, "");
    // truncate lengthens the file with a hole, so hardly any disk space is used. The LL suffix is
    // needed because 8 * 1024 * 1024 * 1024 does not fit a 32-bit int.
    ASSERT_EQ(truncate(huge.utf8_str(), 8LL * 1024 * 1024 * 1024), 0);
    EXPECT_EQ(Read(huge), READ_FILE_TOO_LARGE);
}

TEST_F(FileContentsTest, MissingFileOrDirectoryIsAReadError) {
    EXPECT_EQ(Read(Dir.Join("missing.php")), READ_FILE_ERROR);
    EXPECT_EQ(Read(Dir.Path() + "/"), READ_FILE_ERROR);
    EXPECT_EQ(Read(""), READ_FILE_ERROR);
}

TEST_F(FileContentsTest, UnwritablePlaceFailsAndReportsIt) {
    EXPECT_FALSE(WriteFileContents(Dir.Join("no/such/dir/a.php"), "x", "UTF-8", false));
    WriteFileFailureClass failure;
    // Fails for the same cause as the call above, but also fills in the failure, from which
    // WriteFailureMessage builds the text for the user.
    EXPECT_FALSE(WriteFileContentsOrTellWhy(Dir.Join("no/such/dir/a.php"), "x", "UTF-8", false, failure));
    EXPECT_EQ(failure.Kind, WriteFileFailureClass::NO_DIRECTORY);
    EXPECT_EQ(WriteFailureMessage(Dir.Join("no/such/dir/a.php"), "UTF-8", failure),
              "Could not save " + Dir.Join("no/such/dir/a.php") + ": the directory no longer exists.");
}

// The first character the charset cannot hold is found with its line and
// column (in characters, a pair counting once), whatever the line ends.
TEST_F(FileContentsTest, TheFirstUnencodableCharacterIsLocated) {
    struct Case {
        const char* Text;  // UTF-8
        int Line;
        int Column;
        UChar32 Character;
    };
    const Case cases[] = {
        {"\xE2\x82\xAC", 1, 1, 0x20AC},
        {"ab\ncd\xE2\x82\xACx\xE2\x82\xAC", 2, 3, 0x20AC},
        {"a\r\nb\r\n\xC3\xA9\xF0\x9F\x98\x80", 3, 2, 0x1F600},
        {"a\rb\r\xE6\x97\xA5", 3, 1, 0x65E5},
    };
    for (const Case& c : cases) {
        std::string bytes;
        WriteFileFailureClass failure;
        EXPECT_FALSE(EncodeFileContents(UnicodeString::fromUTF8(c.Text), "ISO-8859-1", false, bytes, &failure)) << c.Text;
        EXPECT_EQ(failure.Kind, WriteFileFailureClass::UNENCODABLE) << c.Text;
        EXPECT_EQ(failure.Line, c.Line) << c.Text;
        EXPECT_EQ(failure.Column, c.Column) << c.Text;
        EXPECT_EQ(failure.Character, c.Character) << c.Text;
    }
}

// FIFOs and devices are refused by stat, before anything is opened: a FIFO
// nobody writes to would block the reader for good.
TEST_F(FileContentsTest, OnlyRegularFilesAreRead) {
    const wxString fifo = Dir.Join("pipe.php");
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0644), 0);
    std::string bytes;
    EXPECT_EQ(ReadFileBytes(fifo, bytes), READ_FILE_NOT_REGULAR);
    EXPECT_EQ(Read(fifo), READ_FILE_NOT_REGULAR);
    EXPECT_EQ(Read("/dev/null"), READ_FILE_NOT_REGULAR);
    EXPECT_EQ(Read("/dev/zero"), READ_FILE_NOT_REGULAR);
    // The indexers' stream.
    EXPECT_EQ(OpenRegularFile(fifo.utf8_string()), nullptr);
    EXPECT_EQ(OpenRegularFile("/dev/zero"), nullptr);
    const wxString plain = Dir.Join("plain.php");
    PutBytes(plain, "<?php");
    FILE* stream = OpenRegularFile(plain.utf8_string());
    ASSERT_NE(stream, nullptr);
    char read[8] = {};
    // With an element size of 1 the result is a byte count: the buffer has room for 8, the file
    // ends after 5.
    EXPECT_EQ(std::fread(read, 1, sizeof read, stream), 5u);
    std::fclose(stream);
}

// What a save cut short left beside the file goes at the next save: a
// sibling of a process that is gone, an old privileged copy; a sibling of a
// running process, a fresh privileged copy and other names stay.
TEST_F(FileContentsTest, LeftoversOfCutSavesGoAtTheNextSave) {
    const wxString path = Dir.Join("page.php");
    PutBytes(path, "<?php\n");
    pid_t gone = fork();
    if (gone == 0) {
        // _exit leaves the child at once, without running exit handlers or flushing output buffers
        // copied from the test process.
        _exit(0);
    }
    ASSERT_GT(gone, 0);
    // Until it is waited for, an ended child still holds its process id and would look alive to a
    // check by id.
    waitpid(gone, nullptr, 0);
    const std::string stale = ".page.php.qvn-save-" + std::to_string(gone) + "-0";
    const std::string running = ".page.php.qvn-save-1-0";  // init is always running
    // This form carries no process id, so only its age can tell a leftover from a copy in use; the
    // next name has the same form but stays recent.
    const std::string oldCopy = ".page.php.qvn-save-Ab12Cd";
    const std::string freshCopy = ".page.php.qvn-save-Zz98Yy";
    // Has the id of the ended process as well, but belongs to another file, so saving page.php
    // must not touch it.
    const std::string other = ".other.php.qvn-save-" + std::to_string(gone) + "-0";
    for (const std::string& name : {stale, running, oldCopy, freshCopy, other}) {
        PutBytes(Dir.Join(name), std::string(1000, 'x'));
    }
    // The first entry is the access time, the second the modification time; both are set one hour
    // back.
    const struct timespec old[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, Dir.Join(oldCopy).fn_str(), old, 0), 0);
    EXPECT_TRUE(WriteFileContents(path, "<?php saved", "UTF-8", false));
    EXPECT_FALSE(wxFileExists(Dir.Join(stale)));
    EXPECT_FALSE(wxFileExists(Dir.Join(oldCopy)));
    EXPECT_TRUE(wxFileExists(Dir.Join(running)));
    EXPECT_TRUE(wxFileExists(Dir.Join(freshCopy)));
    EXPECT_TRUE(wxFileExists(Dir.Join(other)));
    EXPECT_EQ(Bytes(path), "<?php saved");
}

using qvn_test::SetImmutable;

// A directory that takes no new file makes the save rewrite the file in
// place; when the disk fills up (here: the file-size limit) the save fails
// and the old bytes stay whole, never a cut file.
TEST_F(FileContentsTest, InPlaceSaveThatRunsOutOfRoomKeepsTheOldBytes) {
    const wxString dir = Dir.Join("locked");
    ASSERT_TRUE(wxMkdir(dir));
    const wxString path = dir + "/a.php";
    const std::string old(6000, 'o');
    PutBytes(path, old);
    // A skip leaves the test here, before the guard below exists, so nothing tries to unlock a
    // directory that was not locked.
    if (!SetImmutable(dir, true)) {
        GTEST_SKIP() << "this file system has no immutable directories";
    }
    // Clears the flag on every way out, including a failed ASSERT. The fixture's temporary
    // directory is destroyed after the test body and could not be emptied while this one is still
    // locked.
    struct UnlockClass {
        wxString Dir;
        ~UnlockClass() { SetImmutable(Dir, false); }
    } unlock{dir};

    // Shows first that the rewrite in place works when there is room, so the later failure can be
    // put down to the limit. The new text is shorter, so the old tail has to go.
    EXPECT_TRUE(WriteFileContents(path, "<?php short", "UTF-8", false));
    EXPECT_EQ(Bytes(path), "<?php short");
    PutBytes(path, old);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Lies between the old 6000 bytes and the new 20000: the write gets past the old length before
    // it fails, and the old bytes still fit when they are put back. Lowering only the soft limit
    // allows it to be raised again.
    limited.rlim_cur = 8192;
    // A write beyond the limit raises SIGXFSZ, which ends the process by default; when ignored,
    // the write fails with an error instead.
    std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool wrote = WriteFileContents(path, wxString(20000, 'n'), "UTF-8", false);
    // The limit holds for the whole process, so it is lifted before any check; the result of the
    // save waits in a variable until then.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(wrote);
    const std::string kept = Bytes(path);
    // Compared as a bool so that a failure prints the size and not thousands of letters.
    EXPECT_TRUE(kept == old) << "the file holds " << kept.size() << " bytes";
}

}  // namespace

// The converter the GUI program uses for file names (the toolkit sets it at
// start-up): bytes that are not UTF-8 become private-use characters and
// turn back into the bytes. Set for the fixture's life.
class NonUtf8NameTest : public FileContentsTest {
protected:
    // Both members are initialised before the body runs, so Previous holds the old global pointer
    // and Converter is ready when the pointer is switched to it.
    NonUtf8NameTest() : Previous(wxConvFileName) { wxConvFileName = &Converter; }
    // The body runs before the members are destroyed, so the global pointer no longer refers to
    // Converter when that goes away.
    ~NonUtf8NameTest() override { wxConvFileName = Previous; }

    // Makes the file under its raw name and gives the path as the program sees it.
    wxString MakeRaw(const std::string& rawName, const std::string& bytes) {
        const std::string raw = std::string(Dir.Path().utf8_str()) + "/" + rawName;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned.
        std::ofstream(raw, std::ios::binary) << bytes;
        return wxString(raw.c_str(), *wxConvFileName);
    }
    std::vector<std::string> Entries() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Dir.Root)) {
            names.push_back(entry.path().filename().string());
        }
        // A directory is listed in no fixed order. Strings compare by unsigned byte, so C3 sorts
        // before E9, as the test below expects.
        std::sort(names.begin(), names.end());
        return names;
    }

    wxConvBrokenFileNames Converter{"UTF-8"};
    wxMBConv* Previous;
};

// Such a file is refused before it is opened (never read as an empty or
// foreign text) and a save never writes under the UTF-8 form of the name,
// which would be another file; a valid name opens as ever.
TEST_F(NonUtf8NameTest, IsRefusedAndNeverWrittenUnderAnotherName) {
    // E9 opens a three-byte sequence in UTF-8, but a dot follows, so the name is invalid. C3 A9 in
    // the next name is the valid form of the same letter.
    const wxString bad = MakeRaw("caf\xE9.php", "<?php echo 1;\n");
    const wxString good = MakeRaw("caf\xC3\xA9.php", "<?php echo 2;\n");
    ASSERT_TRUE(IsNonUtf8FileName(bad));
    EXPECT_FALSE(IsNonUtf8FileName(good));
    EXPECT_EQ(EscapedFileName(bad), Dir.Path() + "/caf\\xE9.php");
    EXPECT_EQ(EscapedFileName(good), good);
    std::string bytes;
    EXPECT_EQ(ReadFileBytes(bad, bytes), READ_FILE_NAME_NOT_UTF8);
    EXPECT_EQ(CheckFileBeforeReading(bad), READ_FILE_NAME_NOT_UTF8);
    EXPECT_EQ(Read(bad), READ_FILE_NAME_NOT_UTF8);
    EXPECT_EQ(Read(good), READ_FILE_OK);

    WriteFileFailureClass failure;
    EXPECT_FALSE(WriteFileContentsOrTellWhy(bad, "<?php lost();", "UTF-8", false, failure));
    EXPECT_EQ(failure.Kind, WriteFileFailureClass::NAME_NOT_UTF8);
    const wxString message = WriteFailureMessage(bad, "UTF-8", failure);
    EXPECT_TRUE(message.Contains(Dir.Path() + "/caf\\xE9.php")) << message;
    EXPECT_TRUE(message.Contains("not valid UTF-8")) << message;
    // Opened by its raw bytes, because Bytes would turn the path into UTF-8 and so look for
    // another name.
    std::ifstream kept(Dir.Root.string() + "/caf\xE9.php", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "<?php echo 1;\n");
    // Exactly the two files made above: no third one under a converted name and no temporary file.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"caf\xC3\xA9.php", "caf\xE9.php"}));
}

// The checks a reader makes before it opens a file itself.
TEST_F(FileContentsTest, CheckBeforeReadingTellsWhatWouldBeRefused) {
    const wxString fifo = Dir.Join("pipe.php");
    ASSERT_EQ(mkfifo(fifo.fn_str(), 0644), 0);
    // A directory counts as a read error, not as an irregular file, and the large file is one byte
    // over the limit.
    const struct {
        wxString Path;
        ReadFileResult Expected;
    } cases[] = {
        {fifo, READ_FILE_NOT_REGULAR},
        {"/dev/null", READ_FILE_NOT_REGULAR},
        {Dir.Path(), READ_FILE_ERROR},
        {Dir.Join("missing.php"), READ_FILE_ERROR},
        {Dir.Write("large.php", std::string(10000001, 'a')), READ_FILE_TOO_LARGE},
        {Dir.Write("plain.php", "<?php"), READ_FILE_OK},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CheckFileBeforeReading(c.Path), c.Expected) << c.Path;
    }
}
