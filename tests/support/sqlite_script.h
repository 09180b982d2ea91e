// Runs the sqlite3 shell on a database file of a test: to make fixtures and to
// check what a test's statements left in the file.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/string.h>

namespace qvn_test {

// Runs the script with "sqlite3 -bail db" and returns what it printed (list
// mode, one row a line). The paths are the test's own temporary ones, which
// hold no quote.
inline std::string Sqlite3(const wxString& db, const std::string& script) {
    std::string scriptFile = db.ToStdString() + ".script.sql";
    std::ofstream(scriptFile) << script;
    std::string command = "sqlite3 -bail '" + db.ToStdString() + "' < '" + scriptFile + "' 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr) << command;
    if (pipe) {
        char chunk[4096];
        size_t n;
        while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) {
            output.append(chunk, n);
        }
        EXPECT_EQ(pclose(pipe), 0) << command << "\n" << output;
    }
    std::remove(scriptFile.c_str());
    return output;
}

}  // namespace qvn_test
