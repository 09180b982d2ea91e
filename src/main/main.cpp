// Program entry: assertion reports off, log messages up to the informational
// level, then the wxWidgets entry creates the application object.
#include <wx/app.h>
#include <wx/log.h>

#include "main/single_project_app_class.h"

wxIMPLEMENT_APP_NO_MAIN(qvn::SingleProjectAppClass);

int main(int argc, char** argv) {
    wxSetAssertHandler(nullptr);
    wxLog::SetLogLevel(wxLOG_Info);
    return wxEntry(argc, argv);
}
