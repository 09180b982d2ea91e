// Program entry: assertion reports off, log messages up to the informational
// level; the usage, the version and a malformed command line end the program
// before the toolkit needs a display; otherwise the wxWidgets entry creates the
// application object.
#include <wx/app.h>
#include <wx/log.h>

#include "main/gui_app_class.h"
#include "main/single_project_app_class.h"

wxIMPLEMENT_APP_NO_MAIN(qvn::SingleProjectAppClass);

int main(int argc, char** argv) {
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    const int exitCode = qvn::CommandLineExitCode(argc, argv);
    if (exitCode >= 0) {
        return exitCode;
    }
    return wxEntry(argc, argv);
}
