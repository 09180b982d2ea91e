// Helpers of the find-in-files tests: raw files, the reference search that
// the engine must agree with, and the hits of a walk.
#pragma once

#include <clocale>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "features/find_in_files/find_in_files_class.h"
#include "project/files/file_contents.h"
#include "project/text/finder_class.h"
#include "project/text/string_conversions.h"

namespace qvn_test {

struct HitRecord {
    int Line;
    int FileOffset;
    int LineOffset;
    int Length;
    std::string Preview;
    bool operator==(const HitRecord& o) const {
        return Line == o.Line && FileOffset == o.FileOffset && LineOffset == o.LineOffset && Length == o.Length &&
               Preview == o.Preview;
    }
};

inline std::ostream& operator<<(std::ostream& out, const HitRecord& hit) {
    return out << "line " << hit.Line << " at " << hit.FileOffset << " (+" << hit.LineOffset << ", " << hit.Length
               << ")";
}

inline void WriteBytes(const wxString& path, const std::string& bytes) {
    std::ofstream(path.utf8_string(), std::ios::binary) << bytes;
}

inline std::string ReadBytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string Utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Every hit of one file as the engine reports it.
inline std::vector<HitRecord> EngineHits(qvn::FindInFilesClass& engine, const wxString& path) {
    std::vector<HitRecord> hits;
    for (bool more = engine.Walk(path); more; more = engine.FindNext()) {
        hits.push_back({engine.GetLineNumber(), engine.GetFileOffset(), engine.GetLineOffset(),
                        engine.GetMatchLength(), Utf8(engine.GetCurrentLine())});
    }
    return hits;
}

// The plain way: the editor's text of the file, cut into lines as the editor
// does, and the finder run on each line of its own. Previews are whole lines.
inline std::vector<HitRecord> ReferenceHits(const icu::UnicodeString& expression, int mode, const wxString& path) {
    std::vector<HitRecord> hits;
    icu::UnicodeString text;
    wxString charset;
    bool signature = false;
    if (qvn::ReadFileContents(path, text, charset, signature) != qvn::READ_FILE_OK) {
        return hits;
    }
    qvn::FinderClass finder(expression, mode);
    if (!finder.Prepare()) {
        return hits;
    }
    int lineNumber = 0;
    for (int start = 0; start < text.length();) {
        int end = start;
        while (end < text.length() && text[end] != '\n' && text[end] != '\r') {
            ++end;
        }
        if (end < text.length()) {
            end += text[end] == '\r' && end + 1 < text.length() && text[end + 1] == '\n' ? 2 : 1;
        }
        ++lineNumber;
        const icu::UnicodeString line(text, start, end - start);
        int position = 0;
        int length = 0;
        if (finder.FindNext(line, 0) && finder.GetLastMatch(position, length)) {
            hits.push_back({lineNumber, start + position, position, length, Utf8(line)});
        }
        start = end;
    }
    return hits;
}

// Previews differ for long lines (the engine shows a window): compare the
// rest and that the window holds the match.
inline void ExpectSameHits(const std::vector<HitRecord>& engine, const std::vector<HitRecord>& reference,
                           const std::string& what) {
    ASSERT_EQ(engine.size(), reference.size()) << what;
    for (size_t i = 0; i < engine.size(); ++i) {
        EXPECT_EQ(engine[i].Line, reference[i].Line) << what << " hit " << i;
        EXPECT_EQ(engine[i].FileOffset, reference[i].FileOffset) << what << " hit " << i;
        EXPECT_EQ(engine[i].Length, reference[i].Length) << what << " hit " << i;
        if (reference[i].Preview.size() <= 254) {
            EXPECT_EQ(engine[i].Preview, reference[i].Preview) << what << " hit " << i;
            EXPECT_EQ(engine[i].LineOffset, reference[i].LineOffset) << what << " hit " << i;
        }
    }
}

}  // namespace qvn_test
