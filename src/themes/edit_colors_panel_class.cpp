/*
 * Builds the page and keeps its style list, pickers and previews in step with one edited copy of
 * the styles. FillStyles attaches to each list row a pointer to its record in EditedOptions, and
 * the edit handlers reach the record through that row, so those vectors must not be resized while
 * the page lives. Selecting a row loads the record into the controls; a new font or colour is
 * written back and the previews are restyled. Choosing a theme changes the copy first and then
 * queues a selection event, so that the controls reload from it. Confirming copies the styles back
 * to the caller's options.
 */
#include "themes/edit_colors_panel_class.h"

#include <wx/aui/auibook.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/fontpicker.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "project/code_control/code_control_class.h"
#include "themes/theme_dispatcher.h"
#include "themes/theme_names.h"

namespace qvn {

namespace {

// Mixes a doc comment, keywords, variables, operators and a single quoted string, so that edits to
// those styles have text to show on. The opening tag must stay: without it PHP treats the text as
// plain output, not as code.
const char* const PHP_SAMPLE =
    "<?php\n"
    "/**\n"
    " * A user of the site.\n"
    " */\n"
    "class MyClass {\n"
    "\n"
    "    /**\n"
    "     * @var string the user's name\n"
    "     */\n"
    "    private $name;\n"
    "\n"
    "    public function __construct($name) {\n"
    "        $this->name = $name;\n"
    "        if (empty($name)) {\n"
    "            throw new Exception('Name Cannot be empty');\n"
    "        }\n"
    "    }\n"
    "}\n";

// Covers a line comment, keywords, identifiers, a number and a quoted string.
const char* const SQL_SAMPLE =
    "-- the users of the site\n"
    "CREATE TABLE my_users (\n"
    "  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,\n"
    "  name VARCHAR(255) NOT NULL DEFAULT '',\n"
    "  created TIMESTAMP DEFAULT CURRENT_TIMESTAMP\n"
    ");\n";

// Covers a comment, a class selector, properties and values.
const char* const CSS_SAMPLE =
    "/* the user's name */\n"
    ".user {\n"
    "  font-weight: bold;\n"
    "  font-family: Arial, sans-serif;\n"
    "}\n";

// Covers a line comment, keywords, a number, operators and double quoted strings; the quotes are
// escaped for C++ only.
const char* const JS_SAMPLE =
    "// greets the user by the time of day\n"
    "function myFunction() {\n"
    "  var greeting;\n"
    "  var hour = new Date().getHours();\n"
    "  if (hour < 18) {\n"
    "    greeting = \"Good day\";\n"
    "  } else {\n"
    "    greeting = \"Good evening\";\n"
    "  }\n"
    "  document.getElementById(\"demo\").innerHTML = greeting;\n"
    "}\n";

}  // namespace

// ---------------------------------------------------------------------------
// The form
// ---------------------------------------------------------------------------

SyntaxHighlightPanelGeneratedClass::SyntaxHighlightPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                       const wxPoint& pos, const wxSize& size,
                                                                       long style)
    : wxPanel(parent, id, pos, size, style) {
    // One column of four rows: the theme box, the styles box, the preview label and the notebook.
    // Rows count from 0, so growable row 3 is the notebook, which takes the spare height. A row
    // inserted above it must move that index too.
    auto* grid = new wxFlexGridSizer(4, 1, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(3);

    auto* themeSizer = new wxStaticBoxSizer(wxVERTICAL, this, _("Theme"));
    // The controls inside a static box sizer are created as children of its box, not of the panel.
    // Their command events still reach the handlers bound on the panel, because command events
    // travel up through the parents.
    wxStaticBox* themeBox = themeSizer->GetStaticBox();
    themeSizer->Add(new wxStaticText(themeBox, ID_HELP,
                                     _("Selecting one of the pre-defined themes will change all styles according "
                                       "to the selected theme.")),
                    0, wxEXPAND | wxALL, 5);
    // Placeholder entries of the bare form; EditColorsPanelClass clears them and fills in the real
    // theme names.
    const wxString choices[] = {_("Dark On Light"), _("Light On Dark")};
    ThemeChoice = new wxChoice(themeBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, choices);
    themeSizer->Add(ThemeChoice, 0, wxEXPAND | wxALL, 5);
    grid->Add(themeSizer, 0, wxEXPAND | wxALL, 5);

    auto* stylesSizer = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Defined Styles"));
    wxStaticBox* stylesBox = stylesSizer->GetStaticBox();
    StylesList = new wxListBox(stylesBox, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, wxLB_SINGLE);
    stylesSizer->Add(StylesList, 1, wxEXPAND | wxALL, 5);
    // Eight cells filled from left to right: three pairs of label and picker, then the two check
    // boxes side by side in the last row.
    auto* fields = new wxFlexGridSizer(4, 2, 0, 0);
    fields->AddGrowableCol(1);
    // Puts a caption into the next free cell, so each call must come right before the Add of its
    // picker; otherwise the two columns shift.
    auto label = [&](const wxString& text) {
        fields->Add(new wxStaticText(stylesBox, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    };
    label(_("Style Font"));
    FontPicker = new wxFontPickerCtrl(stylesBox, wxID_ANY, wxNullFont, wxDefaultPosition, wxDefaultSize,
                                      wxFNTP_FONTDESC_AS_LABEL | wxFNTP_USEFONT_FOR_LABEL);
    fields->Add(FontPicker, 0, wxEXPAND | wxALL, 5);
    label(_("Foreground Color"));
    ForegroundColorPicker = new wxColourPickerCtrl(stylesBox, ID_FOREGROUND, *wxBLACK);
    fields->Add(ForegroundColorPicker, 0, wxALL, 5);
    label(_("Background Color"));
    BackgroundColorPicker = new wxColourPickerCtrl(stylesBox, ID_BACKGROUND, *wxBLACK);
    fields->Add(BackgroundColorPicker, 0, wxALL, 5);
    BoldCheck = new wxCheckBox(stylesBox, ID_BOLD, _("Bold"));
    ItalicCheck = new wxCheckBox(stylesBox, ID_ITALIC, _("Italic"));
    fields->Add(BoldCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    fields->Add(ItalicCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    stylesSizer->Add(fields, 1, wxEXPAND);
    grid->Add(stylesSizer, 0, wxEXPAND | wxALL, 5);

    grid->Add(new wxStaticText(this, ID_PREVIEW_LABEL, _("Style Preview")), 0, wxALL, 5);
    PreviewNotebook = new wxAuiNotebook(this, ID_PREVIEW);
    grid->Add(PreviewNotebook, 1, wxEXPAND | wxALL, 5);
    SetSizer(grid);
    Layout();

    // The handlers are virtual, so binding the base members still calls the overrides of the
    // derived page. The choice and list box bindings name no id; that lets the selection event
    // queued by OnThemeChoice, whose id is wxID_ANY, arrive at OnListBox.
    Bind(wxEVT_CHOICE, &SyntaxHighlightPanelGeneratedClass::OnThemeChoice, this);
    Bind(wxEVT_LISTBOX, &SyntaxHighlightPanelGeneratedClass::OnListBox, this);
    Bind(wxEVT_FONTPICKER_CHANGED, &SyntaxHighlightPanelGeneratedClass::OnFontChanged, this);
    // The two ids are the ends of a range, 1002 to 1003 here and 1004 to 1005 for the check boxes.
    // Each pair must stay adjacent in the enum, or other controls would fall into the range.
    Bind(wxEVT_COLOURPICKER_CHANGED, &SyntaxHighlightPanelGeneratedClass::OnColorChanged, this, ID_FOREGROUND,
         ID_BACKGROUND);
    Bind(wxEVT_CHECKBOX, &SyntaxHighlightPanelGeneratedClass::OnCheck, this, ID_BOLD, ID_ITALIC);
}

// Defined here and not in the header, because the header only forward declares the picker event
// classes and Skip needs the full type.
void SyntaxHighlightPanelGeneratedClass::OnFontChanged(wxFontPickerEvent& event) { event.Skip(); }

void SyntaxHighlightPanelGeneratedClass::OnColorChanged(wxColourPickerEvent& event) { event.Skip(); }

// ---------------------------------------------------------------------------
// The page
// ---------------------------------------------------------------------------

EditColorsPanelClass::EditColorsPanelClass(wxWindow* parent, CodeControlOptionsClass& options,
                                           PreviewStylerClass styler)
    : SyntaxHighlightPanelGeneratedClass(parent),
      CodeControlOptions(&options),
      EditedOptions(options),
      Styler(std::move(styler)) {
    // Runs after EditedOptions has been copied, since the rows point into that copy and not into
    // the caller's options.
    FillStyles();
    StylesList->SetSelection(0);
    // Setting the selection from code sends no event, so the first record is shown by hand. It
    // belongs to row 0 because FillStyles starts with the PHP list and the list box does not sort.
    if (!EditedOptions.PhpStyles.empty()) {
        ShowStyle(EditedOptions.PhpStyles[0]);
    }
    wxArrayString themes = CodeControlStylesGetThemes();
    themes.Sort();
    ThemeChoice->Clear();
    ThemeChoice->Append(themes);
    // Replaces the whole style, not just the tab position: the default flags for closing, moving
    // and splitting tabs go away. The page keeps plain pointers to the previews and
    // RestylePreviews uses them, so a tab the user could close would leave one dangling.
    PreviewNotebook->SetWindowStyleFlag(wxAUI_NB_BOTTOM);
    CreatePreviews();
}

// The body runs before the members are destroyed. Left to the wxWindow destructor, the children
// would go only after EditedOptions, PreviewFileTypes and PreviewEventSink were already gone.
EditColorsPanelClass::~EditColorsPanelClass() { DestroyChildren(); }

void EditColorsPanelClass::FillStyles() {
    // Every list but the C++ one, which the page does not offer.
    std::vector<StylePreferenceClass>* lists[] = {
        &EditedOptions.PhpStyles,    &EditedOptions.SqlStyles,      &EditedOptions.CssStyles,
        &EditedOptions.JsStyles,     &EditedOptions.ConfigStyles,   &EditedOptions.CrontabStyles,
        &EditedOptions.YamlStyles,   &EditedOptions.RubyStyles,     &EditedOptions.LuaStyles,
        &EditedOptions.MarkdownStyles, &EditedOptions.BashStyles,   &EditedOptions.DiffStyles,
    };
    for (std::vector<StylePreferenceClass>* list : lists) {
        // Iterates by reference, because the address of the element itself is stored; a copy would
        // leave every row pointing at a dead local.
        for (StylePreferenceClass& style : *list) {
            // The translated label is for display only; the untyped client pointer ties the row to
            // its record. The list box does not own that pointer and never deletes it.
            StylesList->Append(wxGetTranslation(style.Name ? style.Name : ""), &style);
        }
    }
}

void EditColorsPanelClass::CreatePreviews() {
    // Preview holds the address of a member pointer, so one loop can create the four editors and
    // store each in its own member.
    const struct {
        CodeControlClass** Preview;
        int FileType;
        const char* Sample;
        const char* Tab;
    } previews[] = {
        {&PhpPreview, FileTypeClass::FILE_TYPE_PHP, PHP_SAMPLE, "PHP"},
        {&SqlPreview, FileTypeClass::FILE_TYPE_SQL, SQL_SAMPLE, "SQL"},
        {&CssPreview, FileTypeClass::FILE_TYPE_CSS, CSS_SAMPLE, "CSS"},
        {&JsPreview, FileTypeClass::FILE_TYPE_JS, JS_SAMPLE, "Javascript"},
    };
    for (const auto& preview : previews) {
        // The editor starts as a child of the page and AddPage moves it under the notebook. It is
        // given the page's own options, file types and sink, which must therefore outlive it; see
        // the destructor.
        auto* control = new CodeControlClass(this, EditedOptions, &PreviewFileTypes, PreviewEventSink, wxID_ANY,
                                             wxDefaultPosition, wxDefaultSize, 0, "code");
        control->SetFileType(preview.FileType);
        control->SetText(preview.Sample);
        PreviewNotebook->AddPage(control, wxGetTranslation(preview.Tab), false);
        *preview.Preview = control;
        // An empty std::function throws when called, so a page built without a styler skips this
        // step.
        if (Styler) {
            Styler(control, EditedOptions);
        }
    }
}

// Applies the edited copy to all four editors, whichever language the changed style belongs to.
// The editors must exist by then, which CreatePreviews ensures within the constructor.
void EditColorsPanelClass::RestylePreviews() {
    if (!Styler) {
        return;
    }
    for (CodeControlClass* preview : {PhpPreview, SqlPreview, CssPreview, JsPreview}) {
        Styler(preview, EditedOptions);
    }
}

// Loads a record into the controls without changing it. A font or colour that is not set leaves
// its picker at the previous value, since there is nothing valid to show; the two check boxes are
// set in every case.
void EditColorsPanelClass::ShowStyle(const StylePreferenceClass& style) {
    if (style.Font.IsOk()) {
        FontPicker->SetSelectedFont(style.Font);
    }
    if (style.Color.IsOk()) {
        ForegroundColorPicker->SetColour(style.Color);
    }
    if (style.BackgroundColor.IsOk()) {
        BackgroundColorPicker->SetColour(style.BackgroundColor);
    }
    BoldCheck->SetValue(style.IsBold);
    ItalicCheck->SetValue(style.IsItalic);
}

// Gives the record behind the selected row, or null when no row is selected, which callers must
// check. The pointer leads into EditedOptions, so writing through it edits the copy directly.
StylePreferenceClass* EditColorsPanelClass::SelectedStyle() const {
    const int index = StylesList->GetSelection();
    if (index == wxNOT_FOUND) {
        return nullptr;
    }
    return static_cast<StylePreferenceClass*>(StylesList->GetClientData(index));
}

// wxWidgets calls this when the dialog is accepted; returning false would keep the dialog open.
// Cancelling needs no undo, because edits up to here touched only the copy.
bool EditColorsPanelClass::TransferDataFromWindow() {
    CodeControlOptions->CopyStyles(EditedOptions);
    return true;
}

// Serves both real clicks and the event queued by OnThemeChoice, so it takes the row from the
// event and not from the list box. The range check drops -1 for no selection, and also row 0 when
// the list is empty.
void EditColorsPanelClass::OnListBox(wxCommandEvent& event) {
    const int index = event.GetInt();
    if (index < 0 || index >= static_cast<int>(StylesList->GetCount())) {
        return;
    }
    auto* style = static_cast<StylePreferenceClass*>(StylesList->GetClientData(index));
    if (!style) {
        return;
    }
    ShowStyle(*style);
    // The window-property styles have no font of their own; the highlight
    // of matches has a foreground only.
    const int number = style->StcStyle;
    // Sorts the styles into three kinds. By the catalogue's numbers, 513 (current line) lies
    // between caret and right margin, so only its colours can be edited; 517 (highlight matches)
    // keeps just the foreground; 118 (PHP default) matches neither test and leaves every control
    // enabled. The range test relies on the caret and right margin constants enclosing the
    // window-property styles between them.
    const bool colorsOnly = number == wxSTC_STYLE_INDENTGUIDE ||
                            (number >= CODE_CONTROL_STYLE_CARET && number <= CODE_CONTROL_STYLE_RIGHT_MARGIN);
    const bool foregroundOnly = number == CODE_CONTROL_STYLE_HIGHLIGHT_MATCHES;
    const bool fontEditable = !colorsOnly && !foregroundOnly;
    FontPicker->Enable(fontEditable);
    BoldCheck->Enable(fontEditable);
    ItalicCheck->Enable(fontEditable);
    // Each of the three kinds has a foreground, so this picker is never disabled.
    ForegroundColorPicker->Enable(true);
    BackgroundColorPicker->Enable(!foregroundOnly);
}

void EditColorsPanelClass::OnFontChanged(wxFontPickerEvent& event) {
    // Without a selected row there is no record to change, and the event is dropped.
    if (StylePreferenceClass* style = SelectedStyle()) {
        style->Font = event.GetFont();
        RestylePreviews();
    }
}

void EditColorsPanelClass::OnColorChanged(wxColourPickerEvent& event) {
    StylePreferenceClass* style = SelectedStyle();
    if (!style) {
        return;
    }
    // Both colour pickers share this handler. The binding lets only their two ids through, so
    // anything but the foreground id is the background.
    if (event.GetId() == ID_FOREGROUND) {
        style->Color = event.GetColour();
    } else {
        style->BackgroundColor = event.GetColour();
    }
    RestylePreviews();
}

void EditColorsPanelClass::OnCheck(wxCommandEvent& event) {
    StylePreferenceClass* style = SelectedStyle();
    if (!style) {
        return;
    }
    // As with the colours, the bound id range leaves only italic for the other branch.
    if (event.GetId() == ID_BOLD) {
        style->IsBold = event.IsChecked();
    } else {
        style->IsItalic = event.IsChecked();
    }
}

// Applies the chosen theme to the copy, then reloads the controls for the row that was selected,
// or for row 0 when none was. The rows keep their record pointers across the call, so the theme
// has to be applied to the existing records in place.
void EditColorsPanelClass::OnThemeChoice(wxCommandEvent& event) {
    wxCommandEvent select(wxEVT_LISTBOX, wxID_ANY);
    const int selection = StylesList->GetSelection();
    select.SetInt(selection == wxNOT_FOUND ? 0 : selection);
    CodeControlStylesSetTheme(EditedOptions, event.GetString());
    // Queued events are handled after this handler returns, when the theme is already in the copy,
    // so OnListBox reads the new values. The queue takes ownership of the event and deletes it,
    // hence a heap clone and not the local object.
    wxQueueEvent(this, select.Clone());
    RestylePreviews();
}

}  // namespace qvn
