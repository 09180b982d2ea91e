#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

StatusBarWithGaugeClass::StatusBarWithGaugeClass(wxWindow* parent, wxWindowID id) : wxStatusBar(parent, id) {}

void StatusBarWithGaugeClass::SetFirstFieldText(const wxString& text) {
    if (GetStatusText(0) != text) {
        SetStatusText(text, 0);
    }
}

}  // namespace qvn
