// Test entry for GUI tests: a real wxApp on the (virtual) display; the tests
// run from inside the event loop so that windows get painted and events flow.
#include <gtest/gtest.h>
#include <wx/wx.h>

#include "project/state/heap_memory.h"

namespace {

class GuiTestAppClass : public wxApp {
public:
    int Result = 0;
    bool OnInit() override {
        CallAfter([this]() {
            Result = RUN_ALL_TESTS();
            ExitMainLoop();
        });
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The program's own allocator settings, before any thread starts: the
    // memory a test measures is then the memory the program would use.
    qvn::SetHeapLimits();
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) {
        return RUN_ALL_TESTS();
    }
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
        fprintf(stderr, "wx assertion %s:%d %s: %s %s\n", (const char*)file.utf8_str(), line,
                (const char*)func.utf8_str(), (const char*)cond.utf8_str(), (const char*)msg.utf8_str());
    });
    GuiTestAppClass* app = new GuiTestAppClass();
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv) || !app->CallOnInit()) {
        fprintf(stderr, "no display: GUI tests need one (run under xvfb-run -a)\n");
        return 2;
    }
    app->OnRun();
    int result = app->Result;
    app->OnExit();
    wxEntryCleanup();
    return result;
}
