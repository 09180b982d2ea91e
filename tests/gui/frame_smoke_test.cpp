// A real top-level window opens, is shown on the display, and closes.
#include <gtest/gtest.h>
#include <wx/wx.h>

TEST(GuiSmoke, FrameShowsAndCloses) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, wxT("Quorvin test"));
    frame->Show();
    wxYield();
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(wxT("Quorvin test"), frame->GetTitle());
    frame->Destroy();
    wxYield();
}
