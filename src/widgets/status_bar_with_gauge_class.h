// The main frame's status bar: the messages field and the caret-position
// field, both of variable width; the gauges of running tasks come with the
// workbench.
//
// Threads: GUI thread only. Owned by its frame.
#pragma once

#include <wx/statusbr.h>

namespace qvn {

class StatusBarWithGaugeClass : public wxStatusBar {
public:
    explicit StatusBarWithGaugeClass(wxWindow* parent, wxWindowID id = wxID_ANY);

    // Shows the text in the first (messages) field unless it already shows
    // exactly that text, so that callers on every key cost no redraw.
    void SetFirstFieldText(const wxString& text);
    // The same for the second (caret position) field; nothing when the bar
    // has fewer than two fields.
    void SetSecondFieldText(const wxString& text);
};

}  // namespace qvn
