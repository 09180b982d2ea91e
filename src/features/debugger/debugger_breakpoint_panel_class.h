// The "Breakpoints" page of the debugger panel: one row per breakpoint of the
// feature's list (row i shows breakpoint i), with a box that enables or
// disables it, a button that deletes the selected one and one that enables
// or disables all. The page keeps no breakpoint data: every change goes
// through the view, which updates the markers, tells Xdebug and saves.
//
// Threads: GUI thread only.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/dataview.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace qvn {

class DebuggerFeatureClass;
class DebuggerViewClass;

class DebuggerBreakpointPanelGeneratedClass : public wxPanel {
public:
    DebuggerBreakpointPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                          long style);
    ~DebuggerBreakpointPanelGeneratedClass() override;

    wxBitmapButton* DeleteButton;
    wxBitmapButton* ToggleAllButton;
    wxStaticText* TitleLabel;
    wxDataViewListCtrl* BreakpointsList;

protected:
    virtual void OnDeleteButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnToggleAllButton(wxCommandEvent& event) { event.Skip(); }
};

class DebuggerBreakpointPanelClass : public DebuggerBreakpointPanelGeneratedClass {
public:
    DebuggerBreakpointPanelClass(wxWindow* parent, int id, DebuggerFeatureClass& feature, DebuggerViewClass& view);

    // Rebuilds the rows from the feature's list; selects row 0 when any.
    void RefreshList();

    DebuggerFeatureClass* Feature;
    DebuggerViewClass* View;
    bool AllEnabled;

protected:
    void OnDeleteButton(wxCommandEvent& event) override;
    void OnToggleAllButton(wxCommandEvent& event) override;

private:
    void OnItemActivated(wxDataViewEvent& event);
    void OnItemValueChanged(wxDataViewEvent& event);
    // The row of the item, -1 unless it is one of the list's rows.
    int RowOf(const wxDataViewItem& item) const;

    // Set while the page itself changes a box.
    bool IsSettingToggles;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
