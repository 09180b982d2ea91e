// The main frame's status bar: the messages field and the caret-position
// field, both of variable width, then for each gauge (in ascending id order)
// a 150 px title field and a 300 px field that the gauge window covers.
// Views add, drive and remove gauges by ids of their own choosing; -1 as a
// mode, value or increment pulses a gauge.
//
// Beside it, GaugeDialogClass: a small stay-on-top window with a gauge that
// pulses while a job the user waits for runs.
//
// Threads: GUI thread only. Owned by its frame; the gauges are its children.
#pragma once

#include <map>

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

class wxStaticText;

namespace qvn {

// As mode, value or increment: pulse; as AddGauge's maximum: a pulsing gauge.
constexpr int GAUGE_INDETERMINATE = -1;
// The mode of a gauge that shows a value inside its range.
constexpr int GAUGE_DETERMINATE = -2;

class StatusBarWithGaugeClass : public wxStatusBar {
public:
    // Shows in the first field the texts editors in the parent frame send
    // (EVENT_EDITOR_STATUS_TEXT).
    explicit StatusBarWithGaugeClass(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~StatusBarWithGaugeClass() override;

    bool HasGauge(int id) const { return Gauges.count(id) != 0; }
    // The id must be free (an assertion otherwise; callers ask HasGauge).
    void AddGauge(const wxString& title, int id, int maxValue, int style);
    void SetGaugeValue(int id, int value);
    // Mode -1 pulses; any other mode sets the range, then the value.
    void SetGaugeMode(int id, int mode, int value, int range);
    void AdvanceGauge(int id, int increment);
    void RenameGauge(int id, const wxString& title);
    void AdvanceAndRenameGauge(int id, const wxString& title, int increment);
    // Destroys the gauge and blanks the caret-position field.
    void RemoveGauge(int id);
    // The gauge window, or null (for tests and callers that read values).
    wxGauge* GetGauge(int id) const;

    // Shows the text in the first (messages) field unless it already shows
    // exactly that text, so that callers on every key cost no redraw.
    void SetFirstFieldText(const wxString& text);
    // The same for the second (caret position) field; nothing when the bar
    // has fewer than two fields.
    void SetSecondFieldText(const wxString& text);

    void OnSize(wxSizeEvent& event);

protected:
    // The caret-position field is redrawn with the next paint, not at once:
    // it changes on every key, and drawing it there and then would hold up
    // the key's own repaint.
    void DoUpdateStatusText(int number) override;

private:
    void LayoutGauges();
    void OnEditorStatusText(wxCommandEvent& event);

    std::map<int, wxGauge*> Gauges;
    std::map<int, wxString> GaugeTitles;
};

class GaugeDialogClass : public wxDialog {
public:
    GaugeDialogClass(wxWindow* parent, const wxString& title, const wxString& label);

    // Pulses once, then every 200 ms.
    void Start();
    void OnTimer(wxTimerEvent& event);
    // Hides the window and stops the pulsing; the job goes on.
    void OnHideButton(wxCommandEvent& event);

    wxGauge* Gauge;
    wxStaticText* Label;
    wxTimer Timer;
};

}  // namespace qvn
