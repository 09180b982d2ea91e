// Helpers of the DBGp tests: the recorded replies of real Xdebug and parsing
// a reply into an event.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "features/debugger/dbgp_events.h"

namespace qvn_test {

// The bytes of a recorded reply (tests/data/dbgp/replies/<name>.xml).
inline std::string GoldenBytes(const std::string& name) {
    std::ifstream file(std::string(QVN_TEST_DATA_DIR) + "/dbgp/replies/" + name + ".xml", std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// A recorded reply parsed as E; a failed parse fails the test.
template <class E>
E ParseGolden(const std::string& name) {
    E event;
    qvn::DbgpParseError error = qvn::DBGP_PARSE_ERROR_NONE;
    EXPECT_TRUE(event.FromXml(qvn::DbgpTextFromBytes(GoldenBytes(name)), error)) << name << " error " << error;
    return event;
}

// UTF-8 bytes as text.
inline wxString U8(const char* bytes) {
    return wxString::FromUTF8(bytes);
}

}  // namespace qvn_test
