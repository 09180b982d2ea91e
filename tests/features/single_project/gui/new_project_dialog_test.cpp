// The New Project directory dialog under a window manager: a path typed into
// its field and Enter choose that directory; a path that names no directory
// keeps OK disabled and Enter does nothing.
#include <gtest/gtest.h>

#include <functional>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "features/single_project/project_directory_dialog_class.h"
#include "support/dialog_layout.h"
#include "support/temp_dir.h"
#include "support/window_manager.h"

namespace {

using qvn::ProjectDirectoryDialogClass;
using qvn_test::PumpGuiUntil;

class NewProjectDialogTest : public testing::Test {
protected:
    NewProjectDialogTest() {
        Frame = new wxFrame(nullptr, wxID_ANY, "projects", wxDefaultPosition, wxSize(800, 600));
        Frame->Show();
        PumpGuiUntil([this] { return Frame->IsShownOnScreen(); }, 5000);
    }
    ~NewProjectDialogTest() override { Frame->Destroy(); }

    // Shows the dialog modally and types the text into its field once the
    // field has the focus, then runs the check; a dialog still open after
    // the check is cancelled.
    int TypeInto(ProjectDirectoryDialogClass& dialog, const wxString& text, const std::function<void()>& check) {
        dialog.CallAfter([&] {
            EXPECT_TRUE(qvn_test::WaitUntilActive(&dialog));
            dialog.PathText->SetFocus();
            EXPECT_TRUE(PumpGuiUntil([&] { return wxWindow::FindFocus() == dialog.PathText; }, 10000));
            wxUIActionSimulator().Text(text.utf8_str());
            EXPECT_TRUE(PumpGuiUntil([&] { return dialog.PathText->GetValue() == text; }, 10000))
                << dialog.PathText->GetValue();
            check();
            if (dialog.IsModal()) {
                dialog.EndModal(wxID_CANCEL);
            }
        });
        return dialog.ShowModal();
    }

    qvn_test::WindowManagerClass WindowManager;
    qvn_test::TempDirClass Dir;
    wxFrame* Frame;
};

TEST_F(NewProjectDialogTest, ATypedExistingDirectoryIsChosenWithEnter) {
    ASSERT_TRUE(qvn_test::WindowManagerClass::IsRunning());
    const wxString root = Dir.MakeDir("my site-1");
    ProjectDirectoryDialogClass dialog(Frame, wxEmptyString);
    bool closedByEnter = false;
    const int result = TypeInto(dialog, root, [&] {
        EXPECT_TRUE(dialog.OkButton->IsEnabled());
        EXPECT_TRUE(qvn_test::ClippedTextsOnceLaidOut(&dialog).empty());
        wxUIActionSimulator().Char(WXK_RETURN);
        closedByEnter = PumpGuiUntil([&] { return !dialog.IsModal(); }, 10000);
    });
    EXPECT_TRUE(closedByEnter);
    EXPECT_EQ(wxID_OK, result);
    EXPECT_EQ(root, dialog.GetPath());
}

TEST_F(NewProjectDialogTest, APathOfNoDirectoryCannotBeChosen) {
    const wxString file = Dir.Write("index.php", "<?php\n");
    for (const wxString& typed : {Dir.Join("missing"), file}) {
        ProjectDirectoryDialogClass dialog(Frame, wxEmptyString);
        const int result = TypeInto(dialog, typed, [&] {
            EXPECT_FALSE(dialog.OkButton->IsEnabled()) << typed;
            wxUIActionSimulator().Char(WXK_RETURN);
            EXPECT_FALSE(PumpGuiUntil([&] { return !dialog.IsModal(); }, 300)) << typed;
        });
        EXPECT_EQ(wxID_CANCEL, result) << typed;
    }
}

}  // namespace
