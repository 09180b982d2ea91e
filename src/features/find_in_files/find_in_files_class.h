// One find-in-files request and its work on one file at a time: the hits of
// a file line by line, or the replacement of every match in a file.
//
// A file is read as the editor reads it (ReadFileContents's rules): the
// charset from a byte-order mark, else UTF-8 for valid UTF-8, else ICU's
// detector; the mark is not part of the text. Every position reported
// (FileOffset, LineOffset, MatchLength) counts UTF-16 units of that text, and
// LineNumber counts its lines as the editor does (a line ends at LF, CR LF or
// a lone CR, and holds its line end). Only the first match of a line is a hit;
// a match never spans two lines.
//
// Binary files (no byte-order mark and a NUL byte), files over
// MAX_FILE_CONTENTS_SIZE bytes and unreadable ones give no hit and are never
// written.
//
// Speed: valid UTF-8 is searched in its bytes, and UTF-16 units and lines are
// counted only up to the hits; a regular expression runs only on the lines
// that hold a literal every match must contain. Other charsets are decoded
// and searched line by line with the finder.
//
// Threads: an object is used by one thread at a time; copies share nothing
// (each prepares its own finder).
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "project/files/directory.h"
#include "project/text/finder_class.h"
#include "project/files/projects.h"

namespace qvn {

class FindInFilesClass : public DirectoryWalkerClass {
public:
    // The longest preview: a longer line is shown as this many units around its hit.
    static constexpr int MAX_PREVIEW_LENGTH = 254;

    // Writes a replaced file; WriteFileContents unless a test puts another in.
    using WriterFunction = bool (*)(const wxString& fullPath, const wxString& text, const wxString& charset,
                                    bool writeSignature);

    explicit FindInFilesClass(const UnicodeString& expression = UnicodeString(), int mode = FinderClass::EXACT);
    FindInFilesClass(const FindInFilesClass& other);
    FindInFilesClass& operator=(const FindInFilesClass& other);
    ~FindInFilesClass() override;

    // Copies Expression, ReplaceExpression and Mode into the finder and
    // prepares it: false for an empty expression or a pattern that does not
    // compile. Needed after every change of the request and after a copy.
    bool Prepare();

    // Starts on a file: true when it holds a hit, which is then current.
    bool Walk(const wxString& fileName) override;
    // The next line of the current file with a hit; false at the end.
    bool FindNext();

    // The current hit. The line is the whole line with its line end, or at
    // most MAX_PREVIEW_LENGTH units of it around the match; LineOffset is the
    // match's place inside it.
    int GetLineNumber() const { return LineNumber; }
    int GetLineOffset() const { return LineOffset; }
    int GetFileOffset() const { return FileOffset; }
    int GetMatchLength() const { return MatchLength; }
    UnicodeString GetCurrentLine() const { return CurrentLine; }

    // Copies the finder's expression, replacement, mode and wrap flag into
    // target, which its owner then prepares.
    void CopyFinder(FinderClass& target) const;

    // Replaces every match in the file and returns the count. A file with no
    // match is not touched. A file is written (in its own charset, with its
    // mark and line ends, through a temporary file) only when its text
    // converts back to exactly the bytes it was read from; otherwise, and
    // when its charset cannot be told, ERR_CHARSET_DETECTION is logged and the
    // result is 0. A failed write is logged with the path and gives 0.
    // "\n" and "\t" in the replacement are never turned into line ends.
    int ReplaceAllMatchesInFile(const wxString& fileName);

    UnicodeString Expression;
    UnicodeString ReplaceExpression;
    SourceClass Source;
    int Mode;
    WriterFunction Writer;

private:
    void CopyRequest(const FindInFilesClass& other);
    void Close();
    bool FindNextInBytes();
    bool FindNextInText();
    bool FindCandidate(size_t from, size_t& matchStart, size_t& matchEnd) const;
    bool MatchInLine(size_t lineStart, size_t lineEnd, size_t candidate, size_t candidateEnd);
    size_t LineEndAfter(size_t position) const;
    size_t LineStartBefore(size_t position) const;
    void CountTo(size_t position);
    void SetPreview(const UnicodeString& line, int matchOffset);
    bool UsesBytesFor(const std::string& bytes, size_t bodyStart) const;

    FinderClass Finder;
    // What Prepare derived for the byte search: the UTF-8 needle (exact or
    // case-insensitive ASCII) or the literal a pattern requires.
    std::string Needle;
    std::vector<std::string> OtherLiterals;  // a pattern's other required literals
    bool SearchBytes;

    // The file being walked: its bytes (a UTF-8 file) or its text (others).
    bool IsOpen;
    bool InBytes;
    std::string Bytes;
    size_t BodyStart;  // after a UTF-8 mark
    UnicodeString Text;
    size_t Cursor;       // where the next line begins (bytes or units)
    size_t CountedByte;  // lines and units are counted up to here
    int CountedUnits;
    int CountedLines;
    bool HasCarriageReturn;  // told at the first candidate of a file
    bool CarriageReturnKnown;

    UnicodeString CurrentLine;
    int LineNumber;
    int LineOffset;
    int FileOffset;
    int MatchLength;
};

// The literals (ASCII) that every match of the pattern holds when it is
// read with no flags, in pattern order; none when they cannot be told. Used
// to skip lines on which the pattern cannot match.
std::vector<std::string> RequiredLiterals(const UnicodeString& pattern);
// The longest of them, or empty.
std::string RequiredLiteral(const UnicodeString& pattern);

// The path with links, "." and ".." resolved and repeated separators
// folded, so that two spellings of one file compare equal; the path itself
// (made absolute) when it does not exist.
wxString CanonicalFilePath(const wxString& fullPath);

}  // namespace qvn
