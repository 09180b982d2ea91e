// The editor behaviour view on real code notebooks: options applied to every
// editor, the toggles and zoom steps, the Edit menu commands, the shortcut
// query and the right-click menu.
#include "support/editor_behavior_fixture.h"

#include <fstream>
#include <functional>

#include <wx/aui/auibar.h>
#include <wx/textctrl.h>

#include "project/keys/shortcut_profiles.h"

namespace {

using qvn::CodeControlOptionsClass;
using qvn_test::EditorBehaviorTest;
using qvn_test::Pump;

// Drives one editor behaviour view through its entry points and reads the results back from the
// controls, the shared options and the settings file. The table pairs a change of the options with
// the control state it must produce; the tests after it go through menu commands, the saved event,
// shortcut queries and built menus. The options live in the hub and are shared by the open
// editors, so a command given once is checked on several pages. Menus and tool bars are filled by
// the view and then inspected directly.
struct ApplyCase {
    const char* Name;
    std::function<void(CodeControlOptionsClass&)> Set;
    std::function<void(wxStyledTextCtrl*)> Check;
};

// The rows run in this order on one control, so state left by a row has to be undone by a later
// one: "no edge" must remove the line set by "edge", and "virtual space alone" must switch off the
// multiple and rectangular selection set by "selection".
const ApplyCase APPLY_CASES[] = {
    {"tabs",
     [](CodeControlOptionsClass& o) {
         o.IndentUsingTabs = true;
         o.TabWidth = 8;
     },
     [](wxStyledTextCtrl* c) {
         EXPECT_TRUE(c->GetUseTabs());
         EXPECT_EQ(8, c->GetTabWidth());
         // In Scintilla an indent of 0 means the indent follows the tab width, here 8.
         EXPECT_EQ(0, c->GetIndent());
         EXPECT_TRUE(c->GetTabIndents());
     }},
    {"spaces",
     [](CodeControlOptionsClass& o) {
         o.IndentUsingTabs = false;
         o.SpacesPerIndent = 3;
     },
     [](wxStyledTextCtrl* c) {
         EXPECT_FALSE(c->GetUseTabs());
         // With spaces, both the tab width and the indent come from SpacesPerIndent; TabWidth
         // plays no part.
         EXPECT_EQ(3, c->GetTabWidth());
         EXPECT_EQ(3, c->GetIndent());
         EXPECT_FALSE(c->GetTabIndents());
         EXPECT_TRUE(c->GetBackSpaceUnIndents());
     }},
    {"edge", [](CodeControlOptionsClass& o) { o.RightMargin = 80; },
     [](wxStyledTextCtrl* c) {
         EXPECT_EQ(wxSTC_EDGE_LINE, c->GetEdgeMode());
         EXPECT_EQ(80, c->GetEdgeColumn());
     }},
    {"no edge", [](CodeControlOptionsClass& o) { o.RightMargin = 0; },
     [](wxStyledTextCtrl* c) { EXPECT_EQ(wxSTC_EDGE_NONE, c->GetEdgeMode()); }},
    {"line endings",
     [](CodeControlOptionsClass& o) {
         o.LineEndingMode = 1;
         o.EnableLineEndings = true;
         o.EnableIndentationGuides = true;
     },
     [](wxStyledTextCtrl* c) {
         // 1 is wxSTC_EOL_CR, the same number as the option, so the mode is passed on without
         // translation.
         EXPECT_EQ(1, c->GetEOLMode());
         EXPECT_TRUE(c->GetViewEOL());
         EXPECT_EQ(1, c->GetIndentationGuides());
     }},
    {"wrap", [](CodeControlOptionsClass& o) { o.EnableWordWrap = true; },
     [](wxStyledTextCtrl* c) {
         EXPECT_EQ(wxSTC_WRAP_WORD, c->GetWrapMode());
         EXPECT_EQ(wxSTC_WRAPVISUALFLAG_START, c->GetWrapVisualFlags());
     }},
    {"selection",
     [](CodeControlOptionsClass& o) {
         o.EnableMultipleSelection = true;
         o.EnableVirtualSpace = true;
         o.EnableRectangularSelection = true;
     },
     [](wxStyledTextCtrl* c) {
         EXPECT_TRUE(c->GetMultipleSelection());
         EXPECT_TRUE(c->GetAdditionalSelectionTyping());
         // 1 is wxSTC_MULTIPASTE_EACH: a paste goes into each selection, not just the main one.
         EXPECT_EQ(1, c->GetMultiPaste());
         // The value is a bit set: 1 for virtual space in rectangular selections plus 2 for
         // virtual space reached by the caret gives 3. With the rectangular option off, only the 2
         // remains, as the next row checks.
         EXPECT_EQ(3, c->GetVirtualSpaceOptions());
         EXPECT_EQ(wxSTC_SEL_RECTANGLE, c->GetSelectionMode());
     }},
    {"virtual space alone",
     [](CodeControlOptionsClass& o) {
         o.EnableVirtualSpace = true;
         o.EnableRectangularSelection = false;
         o.EnableMultipleSelection = false;
     },
     [](wxStyledTextCtrl* c) {
         EXPECT_EQ(2, c->GetVirtualSpaceOptions());
         EXPECT_EQ(wxSTC_SEL_STREAM, c->GetSelectionMode());
         EXPECT_FALSE(c->GetMultipleSelection());
     }},
    {"whitespace and zoom",
     [](CodeControlOptionsClass& o) {
         o.ShowWhitespace = true;
         o.Zoom = 5;
     },
     [](wxStyledTextCtrl* c) {
         EXPECT_EQ(wxSTC_WS_VISIBLEALWAYS, c->GetViewWhiteSpace());
         EXPECT_EQ(5, c->GetZoom());
     }},
};

}  // namespace

TEST_F(EditorBehaviorTest, ApplyPreferencesSetsTheControl) {
    qvn::CodeControlClass* control = NewPage();
    ASSERT_NE(nullptr, control);
    for (const ApplyCase& c : APPLY_CASES) {
        SCOPED_TRACE(c.Name);
        // New options for each row, so a field set by one row does not reach the next; only the
        // control carries state over.
        CodeControlOptionsClass options;
        c.Set(options);
        View.ApplyPreferences(options, control);
        c.Check(control);
        // Caret moves after applying select nothing.
        control->SetText("one\ntwo\n");
        // Setting a selection mode in Scintilla can leave caret moves extending the selection.
        // Going from the start to the end would then select all eight characters, and the two ends
        // compared below would be 0 and 8.
        control->DocumentStart();
        control->DocumentEnd();
        EXPECT_EQ(control->GetSelectionStart(), control->GetSelectionEnd());
    }
}

TEST_F(EditorBehaviorTest, YamlEditorsNeverIndentWithTabs) {
    // Tabs are asked for globally, so a false on the YAML page can only come from its file type;
    // the untitled page is the counterpart that does follow the preference.
    Hub->Preferences.CodeControlOptions.IndentUsingTabs = true;
    const wxString path = Dir.Join("site.yml");
    std::ofstream(path.utf8_string()) << "key: value\n";
    ASSERT_TRUE(Book(1)->LoadPage(path));
    qvn::CodeControlClass* yaml = Book(1)->GetCurrentCodeControl();
    qvn::CodeControlClass* text = NewPage();
    EXPECT_FALSE(yaml->GetUseTabs());
    EXPECT_TRUE(text->GetUseTabs());
    // Toggling an unrelated option applies the whole set of options again, which must not bring
    // the tabs back. The saved event below is a second way to the same apply.
    Menu(qvn::ID_EDITOR_WORD_WRAP);
    EXPECT_FALSE(yaml->GetUseTabs());
    wxCommandEvent saved(qvn::EVENT_APP_PREFERENCES_SAVED);
    Hub->EventSink.Publish(saved);
    EXPECT_FALSE(yaml->GetUseTabs());
    EXPECT_TRUE(text->GetUseTabs());
}

TEST_F(EditorBehaviorTest, TogglesAndZoomChangeSaveAndApplyTheOptions) {
    CodeControlOptionsClass& options = Hub->Preferences.CodeControlOptions;
    qvn::CodeControlClass* first = NewPage();
    qvn::CodeControlClass* second = NewPage();
    // The starting value is read, not assumed: the first toggle must give its opposite and the
    // second must restore it.
    const bool wrap = options.EnableWordWrap;
    Menu(qvn::ID_EDITOR_WORD_WRAP);
    EXPECT_EQ(!wrap, options.EnableWordWrap);
    EXPECT_EQ(!wrap ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE, first->GetWrapMode());
    EXPECT_EQ(first->GetWrapMode(), second->GetWrapMode());
    Menu(qvn::ID_EDITOR_WORD_WRAP);
    EXPECT_EQ(wrap, options.EnableWordWrap);
    EXPECT_EQ(wrap ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE, second->GetWrapMode());
    Menu(qvn::ID_EDITOR_WHITESPACE);
    // Compares the option with the control instead of a fixed value, so the check holds whichever
    // way the option started.
    EXPECT_EQ(wxSTC_WS_VISIBLEALWAYS == first->GetViewWhiteSpace(), options.ShowWhitespace);
    Menu(qvn::ID_EDITOR_INDENTATION);
    EXPECT_EQ(options.EnableIndentationGuides ? 1 : 0, second->GetIndentationGuides());

    // One below the upper limit: the first step gives 50 and the second must stay there.
    options.Zoom = 49;
    Menu(qvn::ID_EDITOR_ZOOM_IN);
    Menu(qvn::ID_EDITOR_ZOOM_IN);
    EXPECT_EQ(50, options.Zoom);
    EXPECT_EQ(50, first->GetZoom());
    // The editor's own zoom command changes that editor only, until the
    // next apply.
    second->CmdKeyExecute(wxSTC_CMD_ZOOMOUT);
    EXPECT_EQ(50, options.Zoom);
    // Already at the lower limit, so the step changes nothing in the option, yet it still applies
    // it: the second editor, moved by its own zoom command, comes back to the shared value.
    options.Zoom = -35;
    Menu(qvn::ID_EDITOR_ZOOM_OUT);
    EXPECT_EQ(-35, options.Zoom);
    EXPECT_EQ(-35, second->GetZoom());
    Menu(qvn::ID_EDITOR_ZOOM_RESET);
    EXPECT_EQ(0, options.Zoom);
    EXPECT_EQ(0, first->GetZoom());
    // Every step was saved at once.
    wxFileConfig stored("", "", SettingsPath(), "", wxCONFIG_USE_LOCAL_FILE);
    // Read from the file through a separate config object, so a value held only in memory would
    // not pass. The default of 99 tells a missing key from a stored 0.
    EXPECT_EQ(0, stored.ReadLong("EditorBehavior/Zoom", 99));
}

TEST_F(EditorBehaviorTest, EditMenuCommandsGoToTheFocusedField) {
    qvn::CodeControlClass* control = NewPage();
    control->SetText("abc");
    auto* field = new wxTextCtrl(Frame, wxID_ANY, "field");
    Aui.AddPane(field, wxAuiPaneInfo().Bottom());
    Aui.Update();
    Pump(50);
    field->SetFocus();
    Pump(50);
    // The same two commands are sent twice with only the focus changed. The first pair must empty
    // the field and leave "abc" in the editor; the second must empty the editor.
    Menu(wxID_SELECTALL);
    Menu(wxID_CUT);
    EXPECT_EQ("", field->GetValue());
    EXPECT_EQ("abc", control->GetText());
    Focus(control);
    Menu(wxID_SELECTALL);
    Menu(wxID_CUT);
    EXPECT_EQ("", control->GetText());
    Menu(wxID_UNDO);
    EXPECT_EQ("abc", control->GetText());
    control->SetText("a\nb\n");
    Menu(qvn::ID_EDITOR_EOL_CRLF);
    EXPECT_EQ("a\r\nb\r\n", control->GetText());
    // The manager keeps a pointer to the pane's window, so the pane is detached before the window
    // is destroyed.
    Aui.DetachPane(field);
    field->Destroy();
}

TEST_F(EditorBehaviorTest, LineCommandsRunFromTheirMenuIds) {
    qvn::CodeControlClass* control = NewPage();
    control->SetText("one\ntwo\n");
    // Both commands act on the caret's line. Duplicating "one" and then cutting one of the two
    // copies brings the text back to where it started.
    control->GotoPos(0);
    Menu(18020);  // duplicate line
    EXPECT_EQ("one\none\ntwo\n", control->GetText());
    Menu(18019);  // cut line
    EXPECT_EQ("one\ntwo\n", control->GetText());
    Menu(18060);  // in the bound range, no command
    EXPECT_EQ("one\ntwo\n", control->GetText());
}

TEST_F(EditorBehaviorTest, ShortcutsOfTheEditorCommandsAreKnown) {
    wxString name;
    EXPECT_TRUE(View.IsShortcutDefined(wxMOD_CONTROL, 'L', name));
    EXPECT_EQ("Cut line", name);
    EXPECT_FALSE(View.IsShortcutDefined(wxMOD_CONTROL, 'Q', name));
    // Cleared so that the name checked next must have been filled in by the hub's query.
    name.clear();
    EXPECT_TRUE(Hub->IsShortcutDefined(wxMOD_CONTROL | wxMOD_SHIFT, 'L', name, nullptr));
    EXPECT_EQ("Delete line", name);
    // The last argument leaves a view out of the search. Ctrl+L belongs to this view, so it counts
    // as free here, whereas nullptr above leaves nobody out.
    EXPECT_FALSE(Hub->IsShortcutDefined(wxMOD_CONTROL, 'L', name, &View));

    // The eight Edit commands are bindable, with their accelerators.
    std::vector<qvn::DynamicCmdClass> shortcuts;
    View.AddKeyboardShortcuts(shortcuts);
    // Fatal on failure, because elements are read by index below; the order of the identifiers is
    // part of the check too.
    ASSERT_EQ(8u, shortcuts.size());
    std::vector<wxString> identifiers;
    for (const qvn::DynamicCmdClass& command : shortcuts) {
        identifiers.push_back(command.GetIdentifier());
    }
    EXPECT_EQ((std::vector<wxString>{"Edit-Undo", "Edit-Redo", "Edit-Cut", "Edit-Copy", "Edit-Paste",
                                     "Edit-Select All", "Edit-Complete Symbol", "Edit-Call Tip"}),
              identifiers);
    ASSERT_EQ(1u, shortcuts[0].GetCmd().GetShortcuts().size());
    EXPECT_EQ("Ctrl+Z", qvn::ShortcutToString(shortcuts[0].GetCmd().GetShortcuts()[0]));
}

TEST_F(EditorBehaviorTest, ContextMenuShowsCurrentShortcuts) {
    qvn::CodeControlClass* control = NewPage();
    control->SetText("one two");
    // Rebound on the page: "Move to next word" to Alt+Right.
    for (qvn::EditorKeyboardCommandClass& command : Feature.KeyboardCommands) {
        // Found by command, not by position, and changed in memory only: nothing is loaded or
        // saved, so the menu must read the feature's current list when it is filled.
        if (command.CmdId == wxSTC_CMD_WORDRIGHT) {
            command.SetShortcut("Alt+Right");
        }
    }
    wxMenu menu;
    View.AddCodeControlClassContextMenuItems(&menu);
    // Nothing is selected yet, so the items that need a selection are disabled, 18024 and 18025
    // among them.
    EXPECT_FALSE(menu.IsEnabled(wxID_CUT));
    EXPECT_FALSE(menu.IsEnabled(wxID_COPY));
    EXPECT_FALSE(menu.IsEnabled(18024));
    EXPECT_FALSE(menu.IsEnabled(18025));
    EXPECT_TRUE(menu.IsEnabled(wxID_SELECTALL));
    EXPECT_TRUE(menu.IsEnabled(wxID_FIND));
    EXPECT_EQ("Move to next word\tAlt+Right", menu.FindItem(18044)->GetItemLabel());
    EXPECT_EQ("Cut Line\tCtrl+L", menu.FindItem(18019)->GetItemLabel());
    // An unbound command's item has no shortcut (the toolkit drops the bare tab).
    EXPECT_EQ("Duplicate selection", menu.FindItem(18030)->GetItemLabel().BeforeFirst('\t'));
    // GetAccel returns a new entry that the caller owns, hence the unique_ptr; null means the
    // label holds no shortcut.
    EXPECT_EQ(nullptr, std::unique_ptr<wxAcceleratorEntry>(menu.FindItem(18030)->GetAccel()).get());
    EXPECT_EQ(nullptr, menu.FindItem(18047));

    control->SetSelection(0, 3);
    // A second menu is needed because the enabled states are set while the items are added; the
    // first one was filled before "one" was selected.
    wxMenu selected;
    View.AddCodeControlClassContextMenuItems(&selected);
    EXPECT_TRUE(selected.IsEnabled(wxID_CUT));
    EXPECT_TRUE(selected.IsEnabled(18024));
}

TEST_F(EditorBehaviorTest, CompletionItemsFollowTheOpenEditors) {
    ShowMenuBar();
    EXPECT_TRUE(MenuBar->IsEnabled(qvn::ID_EDITOR_COMPLETE_SYMBOL));
    Menu(qvn::ID_EDITOR_COMPLETE_SYMBOL);  // no editor: nothing happens
    qvn::CodeControlClass* first = NewPage();
    NewPage();
    // One of the two editors is left, so the items must stay enabled; they are disabled only after
    // the last one closes.
    Book(1)->CloseCurrentPage();
    Pump(30);
    EXPECT_TRUE(MenuBar->IsEnabled(qvn::ID_EDITOR_CALL_TIP));
    (void)first;
    Book(1)->CloseCurrentPage();
    Pump(30);
    EXPECT_FALSE(MenuBar->IsEnabled(qvn::ID_EDITOR_COMPLETE_SYMBOL));
    EXPECT_FALSE(MenuBar->IsEnabled(qvn::ID_EDITOR_CALL_TIP));
}

TEST_F(EditorBehaviorTest, ToolsGoOnTheToolBar) {
    auto* toolBar = new wxAuiToolBar(Frame, wxID_ANY);
    View.AddToolBarItems(toolBar);
    toolBar->Realize();
    // The count takes in every item on the bar, separators included; three of the four are looked
    // up by id below.
    ASSERT_EQ(4u, toolBar->GetToolCount());
    for (int id : {qvn::ID_EDITOR_WORD_WRAP, qvn::ID_EDITOR_INDENTATION, qvn::ID_EDITOR_WHITESPACE}) {
        wxAuiToolBarItem* tool = toolBar->FindTool(id);
        ASSERT_NE(nullptr, tool);
        // Plain buttons, not check tools: the bar itself shows no on or off state for these
        // toggles.
        EXPECT_EQ(wxITEM_NORMAL, tool->GetKind());
        EXPECT_TRUE(tool->GetBitmap().IsOk()) << id;
    }
    EXPECT_EQ("Word Wrap", toolBar->FindTool(qvn::ID_EDITOR_WORD_WRAP)->GetLabel());
    // The bar was not handed to the pane manager, so it can be destroyed without detaching it
    // first.
    toolBar->Destroy();
}
