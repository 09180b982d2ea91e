#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

StatusBarWithGaugeClass::StatusBarWithGaugeClass(wxWindow* parent, wxWindowID id)
    : wxStatusBar(parent, id, wxSTB_SIZEGRIP | wxFULL_REPAINT_ON_RESIZE) {
    const int widths[] = {-1, -1};
    SetFieldsCount(2, widths);
}

void StatusBarWithGaugeClass::SetFirstFieldText(const wxString& text) {
    if (GetStatusText(0) != text) {
        SetStatusText(text, 0);
    }
}

void StatusBarWithGaugeClass::SetSecondFieldText(const wxString& text) {
    if (GetFieldsCount() >= 2 && GetStatusText(1) != text) {
        SetStatusText(text, 1);
    }
}

}  // namespace qvn
