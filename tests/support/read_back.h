// What tests read back from outside the code under test: the output of a
// shell command (a real peer reading what the program wrote) and the text on
// the system clipboard.
#pragma once

#include <cstdio>
#include <string>

#include <wx/clipbrd.h>
#include <wx/string.h>

namespace qvn_test {

// Everything the command prints on its standard output.
inline std::string ShellOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

// The clipboard's plain text; empty when it holds none or cannot be opened.
inline wxString ClipboardText() {
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) {
            text = data.GetText();
        }
        wxTheClipboard->Close();
    }
    return text;
}

}  // namespace qvn_test
