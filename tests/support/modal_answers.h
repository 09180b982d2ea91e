// Answers the modal dialogs that the code under test shows: every message box
// is recorded (message and caption) and answered from a queue (wxID_OK when
// it is empty) without being shown; any other dialog is handed to OnDialog,
// which may drive it (return wxID_NONE to let it show) or answer it at once.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include <wx/dialog.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

namespace qvn_test {

struct ShownMessageClass {
    wxString Message;
    wxString Caption;
    long Style;
};

class ModalAnswersClass : public wxModalDialogHook {
public:
    ModalAnswersClass() { Register(); }
    ~ModalAnswersClass() override { Unregister(); }

    int Enter(wxDialog* dialog) override {
        if (wxMessageDialog* box = dynamic_cast<wxMessageDialog*>(dialog)) {
            Messages.push_back({box->GetMessage(), box->GetTitle(), box->GetMessageDialogStyle()});
            if (Answers.empty()) {
                return wxID_OK;
            }
            int answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        ++Dialogs;
        return OnDialog ? OnDialog(dialog) : wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}

    std::vector<ShownMessageClass> Messages;
    // wxID_YES, wxID_NO, wxID_OK... for the next message boxes, in order.
    std::deque<int> Answers;
    std::function<int(wxDialog*)> OnDialog;
    int Dialogs = 0;
};

}  // namespace qvn_test
