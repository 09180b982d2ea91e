// The two panels that show a stopped script: the "Variables" page of the
// debugger panel (a tree of the local and global variables, deeper levels
// loaded when an item is expanded, the whole value asked for when an item is
// activated) and the "Stack" page of the Outlines notebook (one row per
// frame of the latest stack reply). The view feeds both from the replies.
//
// Every variable item carries its DBGp full name as client data (the key of
// every later request); the two branch items carry none. An item that has
// children Xdebug did not send yet holds one placeholder child "Loading".
//
// Threads: GUI thread only. Windows belong to their wx parents.
#pragma once

#include <array>
#include <unordered_map>
#include <vector>

#include <wx/hashmap.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/treelist.h>

#include "features/debugger/dbgp_records.h"

namespace qvn {

class DebuggerFeatureClass;

class DebuggerVariablePanelGeneratedClass : public wxPanel {
public:
    DebuggerVariablePanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                        long style);

    wxStaticText* TitleLabel;
    wxStaticText* StatusLabel;
    wxTreeListCtrl* VariablesTree;
};

class DebuggerVariablePanelClass : public DebuggerVariablePanelGeneratedClass {
public:
    // feature receives the panel's requests (not owned).
    DebuggerVariablePanelClass(wxWindow* parent, int id, DebuggerFeatureClass& feature);

    // Adds the properties under their branch and expands it.
    void SetLocals(const std::vector<DbgpPropertyClass>& properties);
    void SetGlobals(const std::vector<DbgpPropertyClass>& properties);
    // Brings each property's item (found by full name among the branch's
    // rows) up to date in place, else adds it under the branch; items no
    // longer reported stay. The leading children whose names match in order
    // are kept (they stay expanded), the others replaced.
    void UpdateLocals(const std::vector<DbgpPropertyClass>& properties);
    void UpdateGlobals(const std::vector<DbgpPropertyClass>& properties);
    void ClearGlobals();
    // The children of a lazy load: the "Loading" row becomes the first one.
    void VariableAddChildren(const DbgpPropertyClass& property);

    DebuggerFeatureClass* Feature;
    wxTreeListItem LocalVariablesItem;
    wxTreeListItem GlobalVariablesItem;

private:
    void Update(const std::vector<DbgpPropertyClass>& properties, wxTreeListItem branch);
    void OnItemExpanding(wxTreeListEvent& event);
    void OnItemActivated(wxTreeListEvent& event);

    wxDECLARE_EVENT_TABLE();
};

// The stack's list: virtual, with its rows held here. A step mostly changes
// one line number: writing it is a string and one row redrawn, where the
// list's own item store would measure every new text through a drawing
// context of its own (tens of microseconds each under GTK). Each column is
// as wide as its widest text (measured once per text) plus a margin.
class DebuggerStackListClass : public wxListCtrl {
public:
    using RowClass = std::array<wxString, 3>;

    explicit DebuggerStackListClass(wxWindow* parent);

    // Shows these rows (function, line, file): only the rows that differ are
    // redrawn, and a column is sized again only when its width changes.
    void SetRows(std::vector<RowClass> rows);
    const std::vector<RowClass>& GetRows() const { return Rows; }

protected:
    wxString OnGetItemText(long item, long column) const override;

private:
    int TextWidth(const wxString& text);

    std::vector<RowClass> Rows;
    int Widths[3] = {-1, -1, -1};
    // Widths of the texts seen, by text: a loop shows the same lines again.
    std::unordered_map<wxString, int, wxStringHash, wxStringEqual> TextWidths;
};

class DebuggerStackPanelGeneratedClass : public wxPanel {
public:
    DebuggerStackPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                     long style);

    wxStaticText* TitleLabel;
    wxStaticText* StatusLabel;
    DebuggerStackListClass* StackList;
};

class DebuggerStackPanelClass : public DebuggerStackPanelGeneratedClass {
public:
    DebuggerStackPanelClass(wxWindow* parent, int id);

    // One row per frame (function, line, local path), rewritten in place;
    // the current frame (the first row) is selected; the panel is active.
    void ApplyStack(const std::vector<DbgpStackClass>& stack);
    // No rows; the panel is inactive.
    void ClearStack();
    // The frames of the rows, as ApplyStack got them.
    const std::vector<DbgpStackClass>& GetFrames() const { return Frames; }
    // The selected row, -1 when none.
    long GetSelectedFrame() const;

private:
    std::vector<DbgpStackClass> Frames;
};

// Sets the label and lays the panel out again, only when the text differs:
// a layout for nothing resizes the whole frame under GTK, every step.
void SetLabelAndLayout(wxStaticText* label, wxWindow* panel, const wxString& text);
// "Status: Debugging Session active" or "... inactive" on a panel's status label.
void SetSessionStatusLabel(DebuggerVariablePanelGeneratedClass* panel, bool active);
void SetSessionStatusLabel(DebuggerStackPanelGeneratedClass* panel, bool active);

// ---- tree functions ----------------------------------------------------------
// 0 under Local Variables, 1 under Global Variables, -1 otherwise.
int VariableContextOf(wxTreeListCtrl* tree, wxTreeListItem item, wxTreeListItem localItem,
                      wxTreeListItem globalItem);
// The first item, depth first from the root's first child, whose full name
// is exactly fullName; invalid when none.
wxTreeListItem FindVariableItem(wxTreeListCtrl* tree, const wxString& fullName);
void DeleteChildItems(wxTreeListItem item, wxTreeListCtrl* tree);
void VariableAddItem(wxTreeListCtrl* tree, wxTreeListItem parent, const DbgpPropertyClass& property);
void VariableReplaceItem(wxTreeListItem item, const DbgpPropertyClass& property, wxTreeListCtrl* tree);
// The full name an item carries; empty for the branches and "Loading" rows.
wxString VariableFullName(wxTreeListCtrl* tree, wxTreeListItem item);

}  // namespace qvn
