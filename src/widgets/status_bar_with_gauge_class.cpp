/*
 * Keeps progress gauges inside a status bar and offers a small dialog with an endlessly pulsing
 * one. The bar holds two maps with the same ids, one for the gauge windows and one for their
 * titles, and LayoutGauges derives all fields and positions from them. Adding, renaming, removing
 * and resizing therefore end in a new layout. Value changes go straight to the gauge, and unknown
 * ids are ignored.
 */
#include "widgets/status_bar_with_gauge_class.h"

#include <vector>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "project/code_control/editor_events.h"

namespace qvn {

namespace {

// The dialog's timer and its event binding must use this same id, or the ticks would not reach
// OnTimer.
const int ID_GAUGE_DIALOG_TIMER = wxNewId();

}  // namespace

StatusBarWithGaugeClass::StatusBarWithGaugeClass(wxWindow* parent, wxWindowID id)
    : wxStatusBar(parent, id, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE) {
    // Creates the two text fields at once, before any text is set.
    LayoutGauges();
    Bind(wxEVT_SIZE, &StatusBarWithGaugeClass::OnSize, this);
    // The event is caught at the parent window, so the destructor has to unbind it there with the
    // same arguments.
    parent->Bind(EVENT_EDITOR_STATUS_TEXT, &StatusBarWithGaugeClass::OnEditorStatusText, this);
}

StatusBarWithGaugeClass::~StatusBarWithGaugeClass() {
    if (wxWindow* parent = GetParent()) {
        parent->Unbind(EVENT_EDITOR_STATUS_TEXT, &StatusBarWithGaugeClass::OnEditorStatusText, this);
    }
}

void StatusBarWithGaugeClass::OnEditorStatusText(wxCommandEvent& event) {
    SetFirstFieldText(event.GetString());
}

void StatusBarWithGaugeClass::LayoutGauges() {
    // The two text fields share the free width equally. Each gauge adds a 150 pixel title field
    // and a 300 pixel gauge field, so one gauge gives widths -1, -1, 150, 300.
    std::vector<int> widths = {-1, -1};
    for (size_t i = 0; i < Gauges.size(); ++i) {
        widths.push_back(150);
        widths.push_back(300);
    }
    // The field count comes first because SetStatusWidths expects a matching number of widths.
    SetFieldsCount(static_cast<int>(widths.size()));
    SetStatusWidths(static_cast<int>(widths.size()), widths.data());
    // Titles take the even fields from 2 on and gauges the odd field after each: a second gauge
    // has its title in 4 and its bar in 5.
    int field = 2;
    for (const auto& [id, gauge] : Gauges) {
        SetStatusText(GaugeTitles[id], field);
        wxRect rect;
        if (GetFieldRect(field + 1, rect)) {
            // Leaves a 2 pixel margin on every side, hence 4 less in width and height.
            gauge->SetSize(rect.x + 2, rect.y + 2, rect.width - 4, rect.height - 4);
        }
        field += 2;
    }
}

void StatusBarWithGaugeClass::AddGauge(const wxString& title, int id, int maxValue, int style) {
    wxASSERT_MSG(Gauges.count(id) == 0,
                 wxString::Format("There is already another gauge with ID =%d; gauge name=%s", id, title));
    // The assertion above does not stop a release build, so a duplicate id is also refused here
    // and the existing gauge stays.
    if (Gauges.count(id) != 0) {
        return;
    }
    wxGauge* gauge = new wxGauge(this, wxID_ANY, maxValue, wxDefaultPosition, wxDefaultSize, style);
    if (maxValue != GAUGE_INDETERMINATE) {
        gauge->SetValue(0);
    }
    Gauges[id] = gauge;
    GaugeTitles[id] = title;
    LayoutGauges();
}

wxGauge* StatusBarWithGaugeClass::GetGauge(int id) const {
    auto found = Gauges.find(id);
    return found == Gauges.end() ? nullptr : found->second;
}

void StatusBarWithGaugeClass::SetGaugeValue(int id, int value) {
    if (wxGauge* gauge = GetGauge(id)) {
        // GAUGE_INDETERMINATE is a marker, not an amount: it makes the gauge pulse.
        if (value == GAUGE_INDETERMINATE) {
            gauge->Pulse();
        } else {
            gauge->SetValue(value);
        }
    }
}

void StatusBarWithGaugeClass::SetGaugeMode(int id, int mode, int value, int range) {
    if (wxGauge* gauge = GetGauge(id)) {
        if (mode == GAUGE_INDETERMINATE) {
            gauge->Pulse();
        } else {
            // The range goes first, because a value above the old range would be rejected: going
            // from range 100 to 200 with value 150 needs the new range in place.
            gauge->SetRange(range);
            gauge->SetValue(value);
        }
    }
}

void StatusBarWithGaugeClass::AdvanceGauge(int id, int increment) {
    if (wxGauge* gauge = GetGauge(id)) {
        if (increment == GAUGE_INDETERMINATE) {
            gauge->Pulse();
        } else {
            gauge->SetValue(gauge->GetValue() + increment);
        }
    }
}

void StatusBarWithGaugeClass::RenameGauge(int id, const wxString& title) {
    if (HasGauge(id)) {
        GaugeTitles[id] = title;
        LayoutGauges();
    }
}

void StatusBarWithGaugeClass::AdvanceAndRenameGauge(int id, const wxString& title, int increment) {
    if (HasGauge(id)) {
        RenameGauge(id, title);
        AdvanceGauge(id, increment);
    }
}

void StatusBarWithGaugeClass::RemoveGauge(int id) {
    wxGauge* gauge = GetGauge(id);
    if (!gauge) {
        return;
    }
    RemoveChild(gauge);
    gauge->Destroy();
    // Both entries must be gone before LayoutGauges runs, or it would position a gauge being
    // destroyed.
    Gauges.erase(id);
    GaugeTitles.erase(id);
    SetStatusText(wxString(), 1);
    LayoutGauges();
}

void StatusBarWithGaugeClass::SetFirstFieldText(const wxString& text) {
    // Skipping an unchanged text avoids needless repainting when the same status arrives
    // repeatedly.
    if (GetStatusText(0) != text) {
        SetStatusText(text, 0);
    }
}

void StatusBarWithGaugeClass::SetSecondFieldText(const wxString& text) {
    if (GetFieldsCount() >= 2 && GetStatusText(1) != text) {
        SetStatusText(text, 1);
    }
}

// Field 1 is only marked for repainting with its background erased, and is drawn at the next paint
// event; other fields use the base class's update.
void StatusBarWithGaugeClass::DoUpdateStatusText(int number) {
    if (number != 1) {
        wxStatusBar::DoUpdateStatusText(number);
        return;
    }
    wxRect rect;
    if (GetFieldRect(number, rect)) {
        Refresh(true, &rect);
    }
}

void StatusBarWithGaugeClass::OnSize(wxSizeEvent& event) {
    LayoutGauges();
    // Skipping lets the base class handle the new size as well.
    event.Skip();
}

GaugeDialogClass::GaugeDialogClass(wxWindow* parent, const wxString& title, const wxString& label)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(448, 156), wxCAPTION | wxSTAY_ON_TOP),
      Timer(this, ID_GAUGE_DIALOG_TIMER) {
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    Label = new wxStaticText(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    Gauge = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    wxButton* hide = new wxButton(this, wxID_ANY, _("Hide"));
    sizer->Add(Label, 1, wxALL | wxEXPAND, 5);
    sizer->Add(Gauge, 0, wxALL | wxEXPAND, 5);
    sizer->Add(hide, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
    SetSizer(sizer);
    Layout();
    hide->Bind(wxEVT_BUTTON, &GaugeDialogClass::OnHideButton, this);
    Bind(wxEVT_TIMER, &GaugeDialogClass::OnTimer, this, ID_GAUGE_DIALOG_TIMER);
}

// Pulses at once so movement shows before the first tick, then every 200 ms. It does not show the
// dialog; that is left to the caller.
void GaugeDialogClass::Start() {
    Gauge->Pulse();
    Timer.Start(200, wxTIMER_CONTINUOUS);
}

void GaugeDialogClass::OnTimer(wxTimerEvent&) {
    Gauge->Pulse();
}

void GaugeDialogClass::OnHideButton(wxCommandEvent&) {
    Hide();
    // A hidden dialog needs no ticks. Showing it again does not restart the movement, so Start
    // must be called again.
    Timer.Stop();
}

}  // namespace qvn
