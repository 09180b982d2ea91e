/*
 * Turns the Edit-menu commands into searches and docks the find panel on demand. Each find command
 * looks the panel up by its window id, and the panel does the searching through the shared
 * FinderFeatureClass. A double click takes another path: it queues a search over a copy of the
 * text, and the hits come back later as events that mark the editor. Escape in an editor hides the
 * panel but keeps it for the next command.
 */
#include "features/finder/finder_view_class.h"

#include <algorithm>
#include <map>

#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/numdlg.h>

#include "features/finder/replace_panel_class.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_events.h"
#include "project/text/string_conversions.h"

namespace qvn {

const int ID_FIND_PANEL = wxNewId();

// clang-format off
wxBEGIN_EVENT_TABLE(FinderViewClass, FeatureViewClass)
    EVT_MENU(FinderViewClass::ID_MENU_FIND_REPLACE, FinderViewClass::OnFindReplace)
    EVT_MENU(FinderViewClass::ID_MENU_FIND_NEXT, FinderViewClass::OnFindNext)
    EVT_MENU(FinderViewClass::ID_MENU_FIND_PREVIOUS, FinderViewClass::OnFindPrevious)
    EVT_MENU(FinderViewClass::ID_MENU_GO_TO_LINE, FinderViewClass::OnGoToLine)
    EVT_STC_DOUBLECLICK(wxID_ANY, FinderViewClass::OnDoubleClick)
wxEND_EVENT_TABLE()
// clang-format on

FinderViewClass::FinderViewClass(FinderFeatureClass& feature) : Feature(feature) {
    Bind(EVENT_FINDER_HIT, &FinderViewClass::OnFinderHit, this, ID_FINDER_ACTION);
    Bind(EVENT_CODE_CONTROL_ESCAPE, &FinderViewClass::OnCodeControlEscape, this);
}

void FinderViewClass::AddEditMenuItems(wxMenu* editMenu) {
    editMenu->Append(ID_MENU_FIND_REPLACE, _("Find / Replace\tCTRL+F"), _("Find"));
    editMenu->Append(ID_MENU_FIND_NEXT, _("Find Next\tF3"), _("Advance to the next match"));
    editMenu->Append(ID_MENU_FIND_PREVIOUS, _("Find Previous\tSHIFT+F3"), _("Advance to the previous match"));
    editMenu->Append(ID_MENU_GO_TO_LINE, _("Go To Line\tCTRL+G"), _("Go To Line"));
}

void FinderViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    // The shortcuts use the menu's own command ids, so a key and its menu item end in the same
    // handler.
    AddDynamicCmd({{ID_MENU_FIND_REPLACE, "Find-Show Find Panel"},
                   {ID_MENU_FIND_NEXT, "Find-Next"},
                   {ID_MENU_FIND_PREVIOUS, "Find-Previous"},
                   {ID_MENU_GO_TO_LINE, "Find-Go To Line"}},
                  shortcuts);
}

// The frame's window tree is the one record of the panel; no pointer is kept here that could
// outlive it. Null means no main window or no panel yet, while a hidden panel is still found.
ReplacePanelClass* FinderViewClass::GetPanel() const {
    wxWindow* frame = GetMainWindow();
    return frame ? dynamic_cast<ReplacePanelClass*>(wxWindow::FindWindowById(ID_FIND_PANEL, frame)) : nullptr;
}

void FinderViewClass::OnFindReplace(wxCommandEvent&) {
    wxWindow* frame = GetMainWindow();
    if (!frame || !AuiManager) {
        return;
    }
    // Freeze needs a matching Thaw on every way out, the failed insert below included, or the
    // frame stops repainting.
    frame->Freeze();
    ReplacePanelClass* panel = GetPanel();
    if (!panel) {
        panel = new ReplacePanelClass(frame, ID_FIND_PANEL, Feature, this, AuiManager);
        wxAuiPaneInfo info;
        info.Bottom().Row(1).Floatable(false).DockFixed(true).CaptionVisible(false).CloseButton(false);
        if (!AuiManager->InsertPane(panel, info, wxAUI_INSERT_ROW)) {
            // The panel is already a child of the frame; if it were left there, GetPanel would
            // find a panel that has no pane.
            panel->Destroy();
            frame->Thaw();
            return;
        }
    }
    const wxString selected = GetSelectedText();
    // With no selection the box keeps its last search text.
    if (!selected.empty()) {
        panel->FindText->SetValue(selected);
        panel->TransferDataFromWindow();
    }
    // Show is needed for an existing panel too, since closing it only hides the pane. Nothing
    // changes on screen until Update, and the focus is set after that, when the box is visible.
    AuiManager->GetPane(panel).Row(1).Show();
    frame->Thaw();
    AuiManager->Update();
    panel->FindText->SetFocus();
}

void FinderViewClass::FindFromMenu(bool findNext) {
    CodeControlClass* control = GetCurrentCodeControl();
    if (!control) {
        return;
    }
    ReplacePanelClass* panel = GetPanel();
    // The first Find Next or Find Previous only opens the panel; there is nothing to search for
    // yet. Once the panel exists, even hidden, the command searches at once.
    if (!panel) {
        wxCommandEvent event;
        OnFindReplace(event);
        return;
    }
    if (findNext) {
        panel->FindNext();
    } else {
        panel->FindPrevious();
    }
    control->SetFocus();
}

void FinderViewClass::OnFindNext(wxCommandEvent&) {
    FindFromMenu(true);
}

void FinderViewClass::OnFindPrevious(wxCommandEvent&) {
    FindFromMenu(false);
}

void FinderViewClass::OnGoToLine(wxCommandEvent&) {
    CodeControlClass* control = GetCurrentCodeControl();
    if (!control) {
        return;
    }
    // Cancel returns -1, which the test below drops. The number is passed on as the user counts,
    // from 1.
    const long line = wxGetNumberFromUser(_("Enter A Line Number"), wxEmptyString, _("Go To Line Number"), 0, 1,
                                          control->GetLineCount(), control);
    if (line > 0) {
        control->GotoLineAndEnsureVisible(static_cast<int>(line));
        control->SetFocus();
    }
}

void FinderViewClass::OnDoubleClick(wxStyledTextEvent& event) {
    event.Skip();
    CodeControlClass* control = GetCurrentCodeControl();
    if (!control) {
        return;
    }
    const UnicodeString word = control->GetWordAtCurrentPos();
    if (word.isEmpty()) {
        return;
    }
    const int length = control->GetLength();
    const char* text = control->GetCharacterPointer();
    // The pointer leads into the editor's own buffer, which later edits can move or change, so the
    // queued search gets a copy. Five bytes of text take six here, with the closing zero. This
    // handler does not free the copy.
    char* copy = new char[length + 1];
    std::copy(text, text + length, copy);
    copy[length] = '\0';
    Feature.QueueWordSearch(word, copy, length, control);
}

void FinderViewClass::OnFinderHit(FinderHitEventClass& event) {
    // Only the editor that was searched, and only while it is open.
    const std::vector<CodeControlClass*> open = AllCodeControls();
    // Compares addresses only: a hit can arrive after its editor was closed, so event.Editor must
    // not be used before it is found in the list.
    if (std::find(open.begin(), open.end(), event.Editor) == open.end()) {
        return;
    }
    event.Editor->MarkSearchHit(event.Start, event.Length);
}

void FinderViewClass::OnCodeControlEscape(wxCommandEvent& event) {
    // Lets other handlers of Escape run as well.
    event.Skip();
    ReplacePanelClass* panel = GetPanel();
    if (panel && AuiManager) {
        AuiManager->GetPane(panel).Hide();
        AuiManager->Update();
    }
}

}  // namespace qvn
