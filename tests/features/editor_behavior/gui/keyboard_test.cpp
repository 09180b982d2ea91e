// Real key presses into editors set up by the editor behaviour view: the
// keyboard commands (defaults and settings) are the editors' whole key map.
#include "support/editor_behavior_fixture.h"

#include <fstream>
#include <iterator>
#include <map>

namespace {

using qvn_test::EditorBehaviorTest;
using qvn_test::Pump;

// Runs rows of key presses against editors and compares the text afterwards. For each row the
// stored shortcuts are replaced, the feature loads them, and a page is created only then, so the
// press meets the row's own key map. Two further tests follow undo through the menu accelerators
// and Enter through load, typing and save. They share the fixture's hub, notebook and feature, so
// each row closes its pages before the next begins.
struct KeyCase {
    const char* Name;
    std::map<int, const char*> Settings;  // command number -> shortcut text
    int KeyCode;
    int Modifiers;
    const char* Before;
    int Caret;
    const char* After;
};

const KeyCase KEY_CASES[] = {
    {"default Ctrl+L cuts the line", {}, 'L', wxMOD_CONTROL, "one\ntwo\n", 0, "two\n"},
    {"default Ctrl+D duplicates", {}, 'D', wxMOD_CONTROL, "one\n", 0, "one\none\n"},
    {"Ctrl+Shift+K from the settings cuts", {{2337, "Ctrl+Shift+K"}}, 'K', wxMOD_CONTROL | wxMOD_SHIFT,
     "one\ntwo\n", 0, "two\n"},
    {"the others keep their keys", {{2337, "Ctrl+Shift+K"}}, 'D', wxMOD_CONTROL, "one\n", 0, "one\none\n"},
    {"the old key of a moved command is free", {{2337, "Ctrl+Shift+K"}}, 'L', wxMOD_CONTROL, "one\ntwo\n", 0,
     "one\ntwo\n"},
    {"F5 from the settings fires", {{2339, "F5"}}, WXK_F5, wxMOD_NONE, "one\ntwo\n", 4, "two\none\n"},
    {"two commands on one key: the later wins", {{2337, "F6"}, {2404, "F6"}}, WXK_F6, wxMOD_NONE, "one\n", 0,
     "one\none\n"},
    {"Ctrl+Z is not in the key map", {}, 'Z', wxMOD_CONTROL, "one", 3, "one"},
    {"letters type", {}, 'a', wxMOD_NONE, "one", 3, "onea"},
    {"Enter through row 25", {}, WXK_RETURN, wxMOD_NONE, "one", 3, "one\n"},
    {"Backspace through row 14", {}, WXK_BACK, wxMOD_NONE, "one", 3, "on"},
};

}  // namespace

TEST_F(EditorBehaviorTest, KeyPressesFollowTheKeyboardCommands) {
    // Mode 2 is wxSTC_EOL_LF; the Enter row expects a bare "\n" after "one".
    Hub->Preferences.CodeControlOptions.LineEndingMode = 2;
    for (const KeyCase& c : KEY_CASES) {
        SCOPED_TRACE(c.Name);
        wxConfigBase* config = wxConfigBase::Get();
        // Rows share one configuration. Without this, the Ctrl+Shift+K stored for 2337 by one row
        // would still be there for a later row that expects the defaults.
        config->DeleteGroup("KeyboardCommands");
        for (const auto& [command, text] : c.Settings) {
            config->Write(qvn::EditorKeyboardCommandKey(command), text);
        }
        Feature.LoadPreferences(config);
        qvn::CodeControlClass* control = NewPage();
        ASSERT_NE(nullptr, control);
        control->SetText(c.Before);
        control->EmptyUndoBuffer();
        control->GotoPos(c.Caret);
        Press(c.KeyCode, c.Modifiers);
        EXPECT_EQ(c.After, control->GetText());
        // Leaves the control unmodified before its page is closed.
        control->SetSavePoint();
        Book(1)->CloseAllPages();
        Pump(30);
    }
}

TEST_F(EditorBehaviorTest, UndoWorksThroughTheEditMenu) {
    qvn::CodeControlClass* control = NewPage();
    ASSERT_NE(nullptr, control);
    Press('x');
    ASSERT_EQ("x", control->GetText());
    // Without the menu Ctrl+Z has no key; with it the accelerator undoes.
    Press('Z', wxMOD_CONTROL);
    EXPECT_EQ("x", control->GetText());
    ShowMenuBar();
    // Simulated keys go to the window that has the focus, so the editor takes it again after the
    // menu bar appears.
    Focus(control);
    Press('Z', wxMOD_CONTROL);
    EXPECT_EQ("", control->GetText());
    Press('Y', wxMOD_CONTROL);
    EXPECT_EQ("x", control->GetText());
}

// Enter inserts the loaded file's own most frequent line end, whatever the
// preference says; an untitled page takes the preference. Real keys, saved
// bytes read back.
TEST_F(EditorBehaviorTest, EnterKeepsTheFileLineEnds) {
    // CRLF differs from the line ends of most files below, so an Enter that followed the
    // preference would show: lf.php would become "a\r\nx\nb\n". Only no-end.txt, which has no line
    // end of its own, falls back to it.
    Hub->Preferences.CodeControlOptions.LineEndingMode = wxSTC_EOL_CRLF;
    struct Case {
        const char* Name;
        std::string Before;
        std::string After;  // Enter and "x" typed at the end of the first line
    };
    const Case cases[] = {
        {"crlf.php", "a\r\nb\r\n", "a\r\nx\r\nb\r\n"},
        {"lf.php", "a\nb\n", "a\nx\nb\n"},
        {"cr.txt", "a\rb\r", "a\rx\rb\r"},
        {"mostly-lf.txt", "a\nb\nc\r\n", "a\nx\nb\nc\r\n"},
        {"no-end.txt", "a", "a\r\nx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const wxString path = Dir.Join(c.Name);
        // Binary mode keeps "\n" from becoming "\r\n" on Windows. The temporary stream closes at
        // the end of the statement, so the bytes are on disk before the page loads.
        std::ofstream(path.utf8_string(), std::ios::binary) << c.Before;
        ASSERT_TRUE(Book(1)->LoadPage(path));
        qvn::CodeControlClass* control = Book(1)->GetCurrentCodeControl();
        ASSERT_NE(nullptr, control);
        Focus(control);
        // Each case starts with the single letter "a", so position 1 is the end of the first line,
        // before its line end.
        control->GotoPos(1);
        Press(WXK_RETURN);
        Press('x');
        ASSERT_TRUE(Book(1)->SaveCurrentPage());
        std::ifstream in(path.utf8_string(), std::ios::binary);
        EXPECT_EQ(c.After, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        Book(1)->CloseAllPages();
        Pump(30);
    }
    qvn::CodeControlClass* untitled = NewPage();
    ASSERT_NE(nullptr, untitled);
    Press('a');
    Press(WXK_RETURN);
    EXPECT_EQ("a\r\n", untitled->GetText());
    untitled->SetSavePoint();
    Book(1)->CloseAllPages();
}
