// Reads a database through the sqlite3 program, as a user would check it: what
// the program prints for the query (errors included). It waits up to ten
// seconds for a lock that another connection holds.
#pragma once

#include <cstdio>
#include <string>

#include <wx/string.h>

namespace qvn_test {

inline std::string SqliteCli(const wxString& db, const std::string& query) {
    std::string command = "sqlite3 -cmd '.timeout 10000' '" + db.ToStdString() + "' \"" + query + "\" 2>&1";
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

}  // namespace qvn_test
