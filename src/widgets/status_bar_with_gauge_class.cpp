#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

StatusBarWithGaugeClass::StatusBarWithGaugeClass(wxWindow* parent, wxWindowID id) : wxStatusBar(parent, id) {}

}  // namespace qvn
