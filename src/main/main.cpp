// Program entry: a frame that shows and closes cleanly. The full application
// object replaces this once the core is in place.
#include <wx/wx.h>

namespace qvn {

class GuiAppClass : public wxApp {
public:
    bool OnInit() override {
        if (!wxApp::OnInit()) {
            return false;
        }
        wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Quorvin"));
        frame->Show();
        return true;
    }
};

}  // namespace qvn

wxIMPLEMENT_APP(qvn::GuiAppClass);
