// Test entry for logic that needs wxWidgets' base services (strings, files,
// config, a console event loop) but no display.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Assertion reports go to stderr instead of a dialog or an abort.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
        fprintf(stderr, "wx assertion %s:%d %s: %s %s\n", (const char*)file.utf8_str(), line,
                (const char*)func.utf8_str(), (const char*)cond.utf8_str(), (const char*)msg.utf8_str());
    });
    wxInitializer init(argc, argv);
    if (!init.IsOk()) {
        fprintf(stderr, "wxWidgets did not initialise\n");
        return 2;
    }
    wxLog::SetActiveTarget(new wxLogStderr());
    return RUN_ALL_TESTS();
}
