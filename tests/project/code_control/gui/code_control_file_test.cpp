// Files in and out of the editor control: charsets and byte-order marks kept,
// the clean-ups before saving, and bad input that loses nothing.
#include "support/code_control_fixture.h"

#include "support/cache_db_log_capture.h"
#include "project/state/errors.h"
#include "support/temp_dir.h"

using qvn_test::CodeControlTest;
using qvn_test::ReadBytes;
using qvn_test::Utf16Le;
using qvn_test::TempDirClass;

namespace {

wxString WriteBytes(const TempDirClass& dir, const std::string& name, const std::string& bytes) {
    const wxString path = dir.Join(wxString::FromUTF8(name));
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
    return path;
}

class CodeControlFileTest : public CodeControlTest {
protected:
    CodeControlFileTest() {
        Options.TrimTrailingSpaceBeforeSave = false;
        Options.RemoveTrailingBlankLinesBeforeSave = false;
    }
    TempDirClass Dir{"editor files"};
};

}  // namespace

// Each file is loaded, edited at its start and saved: the bytes come back in
// the same charset with the same mark, only the edit differs.
TEST_F(CodeControlFileTest, SavesInTheCharsetAndMarkItWasReadIn) {
    const std::string latin1 = "Caf\xE9 cr\xE8me br\xFBl\xE9" "e, voil\xE0 le r\xE9sum\xE9 de la journ\xE9" "e.\n";
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Expected;
        bool HadBom;
    };
    const Case cases[] = {
        {"utf16le.php", "\xFF\xFE" + Utf16Le("<?php\r\necho 1;\r\n"), "\xFF\xFE" + Utf16Le("x<?php\r\necho 1;\r\n"),
         true},
        {"plain.php", "<?php echo '\xC3\xA9';\n", "x<?php echo '\xC3\xA9';\n", false},
        {"bom.php", "\xEF\xBB\xBF<?php echo '\xC3\xA9';\n", "\xEF\xBB\xBFx<?php echo '\xC3\xA9';\n", true},
        {"latin1.txt", latin1 + latin1 + latin1, "x" + latin1 + latin1 + latin1, false},
    };
    for (const Case& c : cases) {
        const wxString path = WriteBytes(Dir, c.Name, c.Bytes);
        ASSERT_TRUE(Control->LoadAndTrackFile(path)) << c.Name;
        EXPECT_EQ(c.HadBom, Control->GetHadBom()) << c.Name;
        EXPECT_FALSE(Control->GetModify()) << c.Name;
        // Saved untouched, the file stays byte for byte.
        ASSERT_TRUE(Control->SaveAndTrackFile(wxEmptyString, false)) << c.Name;
        EXPECT_EQ(c.Bytes, ReadBytes(path)) << c.Name;
        Control->InsertText(0, "x");
        EXPECT_TRUE(Control->GetModify());
        ASSERT_TRUE(Control->SaveAndTrackFile(wxT("/ignored/for/a/named/page"), false)) << c.Name;
        EXPECT_EQ(c.Expected, ReadBytes(path)) << c.Name;
        EXPECT_FALSE(Control->GetModify()) << c.Name;
        EXPECT_EQ(path, Control->GetFileName());
    }
    EXPECT_EQ(8, Recorder.Count(qvn::EVENT_APP_FILE_SAVED));
    EXPECT_TRUE(Control->GetCharset().Upper().Contains("8859") || Control->GetCharset().Upper().Contains("1252"))
        << Control->GetCharset();
}

TEST_F(CodeControlFileTest, TrackFileStartsACleanHistory) {
    Control->SetText("old");
    Control->SetTouched(true);
    const wxString path = WriteBytes(Dir, "a.php", "<?php\n");
    Control->TrackFile(path, icu::UnicodeString("<?php\n"), "UTF-8", false);
    EXPECT_FALSE(Control->CanUndo());
    EXPECT_FALSE(Control->GetModify());
    EXPECT_FALSE(Control->IsTouched());
    EXPECT_EQ(path, Control->GetFileName());
    EXPECT_TRUE(Control->GetFileOpenedDateTime().IsValid());
    Control->TreatAsNew();
    EXPECT_TRUE(Control->IsNew());
    EXPECT_EQ("<?php\n", Control->GetText());
}

// A text far longer than the pieces it is converted in, with runs of ASCII
// and surrogate pairs throughout (so that pieces end inside pairs), a NUL and an unpaired
// surrogate: every character arrives, the unpaired one as a replacement
// character, and the page takes edits and undoes them as usual.
TEST_F(CodeControlFileTest, TrackFileTakesALongTextWhole) {
    Control->SetText("old text\nold line\n");
    const icu::UnicodeString pair = icu::UnicodeString::fromUTF8("\xF0\x9F\x98\x80");
    icu::UnicodeString text;
    std::string expected;
    for (int i = 0; i < 300000; ++i) {
        if (i % 7 == 0) {
            text.append(icu::UnicodeString("abcdefghij"));
            expected += "abcdefghij";
        }
        text.append(pair).append(static_cast<UChar>(i % 1000 == 999 ? '\n' : 'a'));
        expected += i % 1000 == 999 ? "\xF0\x9F\x98\x80\n" : "\xF0\x9F\x98\x80" "a";
    }
    // Pieces of three-byte characters only, with pairs between them.
    for (int i = 0; i < 600000; ++i) {
        if (i % 1000 == 0) {
            text.append(pair);
            expected += "\xF0\x9F\x98\x80";
        }
        text.append(static_cast<UChar>(0x4E2D));
        expected += "\xE4\xB8\xAD";
    }
    text.append(static_cast<UChar>(0)).append(static_cast<UChar>(0xDC00)).append(icu::UnicodeString::fromUTF8("\xC3\xA9"));
    expected += std::string("\0", 1) + "\xEF\xBF\xBD\xC3\xA9";
    const wxString path = WriteBytes(Dir, "long.php", "");
    Control->TrackFile(path, text, "UTF-8", false);
    EXPECT_EQ(expected, Utf8Text());
    EXPECT_EQ(301, Control->GetLineCount());
    EXPECT_EQ(0, Control->GetCurrentPos());
    EXPECT_FALSE(Control->CanUndo());
    EXPECT_FALSE(Control->GetModify());
    Control->InsertText(0, "x");
    ASSERT_TRUE(Control->CanUndo());
    Control->Undo();
    EXPECT_EQ(expected, Utf8Text());
    EXPECT_FALSE(Control->GetModify());
}

TEST_F(CodeControlFileTest, TrimsBeforeSaving) {
    Options.TrimTrailingSpaceBeforeSave = true;
    Options.RemoveTrailingBlankLinesBeforeSave = true;
    struct Case {
        const char* Name;
        const char* Text;
        const char* Expected;
    };
    const Case cases[] = {
        {"a.php", "<?php  \n\tb\t\n \t \r\n\tc\n?>\n\n", "<?php\n\tb\n\r\n\tc\n?>"},
        {"b.css", "a { }  \n?>\n\n", "a { }\n?>\n\n"},
        {"c.php", "<?php ?> x", "<?php ?> x"},
        {"d.php", "<?php\n?> \t\r\n\x0B\x0C", "<?php\n?>"},
        {"e.php", "<?php ? >\n", "<?php ? >\n"},
        {"f.php", "  last line without end  ", "  last line without end"},
    };
    for (const Case& c : cases) {
        const wxString path = WriteBytes(Dir, c.Name, "");
        Control->TrackFile(path, icu::UnicodeString::fromUTF8(c.Text), "UTF-8", false);
        ASSERT_TRUE(Control->SaveAndTrackFile(wxEmptyString, false)) << c.Name;
        EXPECT_EQ(c.Expected, ReadBytes(path)) << c.Name;
        EXPECT_EQ(c.Expected, Utf8Text()) << c.Name;
    }
    // An untitled PHP page gets the same treatment under its new name.
    Control->TreatAsNew();
    Control->SetFileType(qvn::FileTypeClass::FILE_TYPE_PHP);
    Control->SetText("<?php  \n?>\n\n");
    const wxString target = Dir.Join("untitled.txt");
    ASSERT_TRUE(Control->SaveAndTrackFile(target, false));
    EXPECT_EQ("<?php\n?>", ReadBytes(target));
    EXPECT_EQ(target, Control->GetFileName());
}

TEST_F(CodeControlFileTest, ReadErrorsAreLoggedAndChangeNothing) {
    const wxString good = WriteBytes(Dir, "good.php", "<?php echo 1;\n");
    ASSERT_TRUE(Control->LoadAndTrackFile(good));
    Control->InsertText(0, "kept ");
    struct Case {
        const char* Name;
        wxString Path;
        qvn::EditorErrorTypes Error;
    };
    const Case cases[] = {
        {"missing", Dir.Join("missing.php"), qvn::ERR_FILE_LOAD},
        {"charset", WriteBytes(Dir, "ebcdic.txt", "\xDD\x73\x66\x73 text"), qvn::ERR_CHARSET_DETECTION},
        {"too large", WriteBytes(Dir, "large.txt", std::string(10000001, 'a')), qvn::ERR_FILE_TOO_LARGE},
    };
    for (const Case& c : cases) {
        qvn::CacheDbLogCaptureClass log;
        EXPECT_FALSE(Control->LoadAndTrackFile(c.Path)) << c.Name;
        ASSERT_EQ(1u, log.Errors().size()) << c.Name;
        EXPECT_EQ(qvn::BuildErrorMessage(c.Error, c.Path), log.Errors()[0]) << c.Name;
        EXPECT_EQ("kept <?php echo 1;\n", Control->GetText()) << c.Name;
        EXPECT_EQ(good, Control->GetFileName()) << c.Name;
        EXPECT_TRUE(Control->GetModify()) << c.Name;
    }
    // Revert of a file grown too large keeps the text; at the limit it opens.
    WriteBytes(Dir, "good.php", std::string(10000001, 'a'));
    {
        qvn::CacheDbLogCaptureClass log;
        Control->Revert();
        EXPECT_EQ(1u, log.Errors().size());
    }
    EXPECT_EQ("kept <?php echo 1;\n", Control->GetText());
    WriteBytes(Dir, "good.php", std::string(10000000, 'a'));
    Control->Revert();
    EXPECT_EQ(10000000, Control->GetLength());
    EXPECT_FALSE(Control->GetModify());
    // An untitled page has nothing to revert to.
    Control->TreatAsNew();
    Control->SetText("mine");
    Control->Revert();
    EXPECT_EQ("mine", Control->GetText());
}

TEST_F(CodeControlFileTest, FailedWritesKeepThePageAsItWas) {
    // Root may write anywhere, but not into a directory that is not there.
    Control->SetText("untitled text");
    EXPECT_FALSE(Control->SaveAndTrackFile(Dir.Join("no such dir/new.php"), false));
    EXPECT_TRUE(Control->IsNew());
    EXPECT_TRUE(Control->GetModify());
    EXPECT_EQ(0, Recorder.Count(qvn::EVENT_APP_FILE_SAVED));

    // A character the file's charset cannot hold.
    const std::string latin1 = "Caf\xE9 cr\xE8me br\xFBl\xE9" "e, voil\xE0 le r\xE9sum\xE9 de la journ\xE9" "e.\n";
    const wxString path = WriteBytes(Dir, "latin1.txt", latin1 + latin1);
    ASSERT_TRUE(Control->LoadAndTrackFile(path));
    Control->InsertText(0, wxString::FromUTF8("\xE4\xB8\xAD"));
    EXPECT_FALSE(Control->SaveAndTrackFile(wxEmptyString, false));
    EXPECT_EQ(latin1 + latin1, ReadBytes(path));
    EXPECT_TRUE(Control->GetModify());
    EXPECT_EQ(0, Recorder.Count(qvn::EVENT_APP_FILE_SAVED));
}

// A NUL in the file does not cut the text short on the way back.
TEST_F(CodeControlFileTest, NulBytesSurviveTheRoundTrip) {
    const std::string bytes("<?php\n$a = \"x\0y\";\necho $a;\n", 28);
    const wxString path = WriteBytes(Dir, "nul.php", bytes);
    ASSERT_TRUE(Control->LoadAndTrackFile(path));
    EXPECT_EQ(28, Control->GetLength());
    Control->AppendText("//");
    ASSERT_TRUE(Control->SaveAndTrackFile(wxEmptyString, false));
    EXPECT_EQ(bytes + "//", ReadBytes(path));
}
