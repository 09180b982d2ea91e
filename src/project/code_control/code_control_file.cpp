// The file side of the editor control: taking over a file read in its charset,
// reverting, the clean-ups before saving and the save itself.
#include <algorithm>
#include <climits>
#include <memory>

#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <wx/filename.h>
#include <wx/log.h>

#include "project/code_control/code_control_class.h"
#include "project/code_control/code_control_options_class.h"
#include "project/code_control/code_control_save_system_class.h"
#include "project/state/errors.h"
#include "project/code_control/editor_events.h"
#include "project/tasks/event_sink.h"
#include "project/files/file_contents.h"
#include "project/files/file_types.h"

namespace qvn {

namespace {

bool IsLineBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The UTF-8 length of UTF-16 units: exact but for unpaired surrogates, which
// count 2 bytes where their replacement character takes 3.
size_t Utf8Length(const UChar* units, int32_t length) {
    size_t bytes = static_cast<size_t>(length);
    for (int32_t i = 0; i < length; ++i) {
        const UChar unit = units[i];
        bytes += (unit >= 0x80) + (unit >= 0x800) - U16_IS_SURROGATE(unit);
    }
    return bytes;
}

bool IsAsciiBlock(const UChar* units) {
    UChar any = 0;
    for (int k = 0; k < 8; ++k) {
        any |= units[k];
    }
    return any < 0x80;
}

// Narrows blocks of 16 ASCII units in a row into out; the units narrowed.
#if defined(__SSE2__)
int32_t NarrowAsciiRun(const UChar* units, int32_t count, char* out) {
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    int32_t done = 0;
    while (count - done >= 16) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + done));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + done + 8));
        const __m128i bits = _mm_and_si128(_mm_or_si128(low, high), nonAscii);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(bits, _mm_setzero_si128())) != 0xFFFF) {
            break;
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), _mm_packus_epi16(low, high));
        done += 16;
    }
    return done;
}
#else
int32_t NarrowAsciiRun(const UChar*, int32_t, char*) {
    return 0;
}
#endif

// One piece of UTF-16 as UTF-8 into out, which holds 3 bytes a unit; the
// bytes written. Blocks of ASCII units are narrowed here (sixteen at a time
// where the processor has the vector instructions, else eight), the stretches
// between them go through ICU (unpaired surrogates as replacement
// characters). A stretch ends before an ASCII block, never inside a pair.
int32_t PieceToUtf8(const UChar* units, int32_t count, char* out) {
    int32_t bytes = 0;
    int32_t i = 0;
    while (i < count) {
        const int32_t narrowed = NarrowAsciiRun(units + i, count - i, out + bytes);
        if (narrowed > 0) {
            i += narrowed;
            bytes += narrowed;
            continue;
        }
        if (count - i >= 8 && IsAsciiBlock(units + i)) {
            for (int k = 0; k < 8; ++k) {
                out[bytes + k] = static_cast<char>(units[i + k]);
            }
            i += 8;
            bytes += 8;
            continue;
        }
        int32_t end = std::min(count, i + 8);
        while (count - end >= 8 && !IsAsciiBlock(units + end)) {
            end += 8;
        }
        if (count - end < 8) {
            end = count;
        }
        UErrorCode status = U_ZERO_ERROR;
        int32_t written = 0;
        u_strToUTF8WithSub(out + bytes, 3 * (end - i), &written, units + i, end - i, 0xFFFD, nullptr, &status);
        if (U_SUCCESS(status)) {
            bytes += written;
        }
        i = end;
    }
    return bytes;
}

// The end-of-line mode of the most frequent line end of the text (CRLF wins
// a tie, then LF); -1 when it has none.
int DominantEolMode(const UnicodeString& text) {
    const UChar* units = text.getBuffer();
    const int32_t length = text.isBogus() ? 0 : text.length();
    size_t crlf = 0, lf = 0, cr = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (units[i] == u'\n') {
            ++lf;
        } else if (units[i] == u'\r') {
            if (i + 1 < length && units[i + 1] == u'\n') {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
        }
    }
    if (crlf == 0 && lf == 0 && cr == 0) {
        return -1;
    }
    if (crlf >= lf && crlf >= cr) {
        return wxSTC_EOL_CRLF;
    }
    return lf >= cr ? wxSTC_EOL_LF : wxSTC_EOL_CR;
}

}  // namespace

void CodeControlClass::SetFileEolMode(int mode) {
    FileEolMode = mode;
    if (mode >= 0) {
        SetEOLMode(mode);
    }
}

void CodeControlClass::TrackFile(const wxString& fullPath, const UnicodeString& contents, const wxString& charset,
                                 bool hadBom) {
    // A load is no edit: without modification events Scintilla's notice of
    // the insertion is not copied into a wide string, which for a large file
    // cost a fifth of the time to open it, and breakpoints and bookmarks are
    // not moved by the lines the old text loses.
    const int mask = GetModEventMask();
    SetModEventMask(mask & ~(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT));
    LoadText(contents);
    SetModEventMask(mask);
    // Still a new text for those that follow the changes.
    ++ModificationCount;
    ChangeLog.Note(0);
    HadBom = hadBom;
    Charset = charset;
    // Enter keeps the file's own line ends.
    SetFileEolMode(DominantEolMode(contents));
    EmptyUndoBuffer();
    SetSavePoint();
    FileName = fullPath;
    wxFileName file(fullPath);
    if (file.IsOk() && file.FileExists()) {
        wxLogNull noLog;
        FileOpenedDateTime = file.GetModificationTime();
    }
    RecordDiskStamp();
    Touched = false;
}

namespace {

bool ReadDiskStamp(const wxString& fullPath, long long& size, long long& timeNs) {
    struct stat info;
    if (fullPath.empty() || stat(fullPath.fn_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    size = static_cast<long long>(info.st_size);
    timeNs = static_cast<long long>(info.st_mtim.tv_sec) * 1000000000LL + info.st_mtim.tv_nsec;
    return true;
}

}  // namespace

void CodeControlClass::RecordDiskStamp() {
    if (!ReadDiskStamp(FileName, DiskSize, DiskTimeNs)) {
        DiskSize = -1;
    }
}

bool CodeControlClass::IsChangedOnDisk() const {
    long long size = 0, timeNs = 0;
    if (DiskSize < 0 || !ReadDiskStamp(FileName, size, timeNs)) {
        return false;
    }
    return size != DiskSize || timeNs != DiskTimeNs;
}

void CodeControlClass::LoadText(const UnicodeString& contents) {
    // The history is emptied afterwards: no copy of the text goes into it.
    const bool collectUndo = GetUndoCollection();
    SetUndoCollection(false);
    const UChar* units = contents.getBuffer();
    const int32_t length = contents.isBogus() ? 0 : contents.length();
    // Converted a piece at a time into one small buffer rather than into a
    // second copy of the whole text; unpaired surrogates become replacement
    // characters rather than leaving the old text under the new name. A piece
    // does not start between the two halves of a pair.
    constexpr int32_t PIECE_UNITS = 256 * 1024;
    // A piece is one unit longer when it starts with the second half of a pair.
    std::unique_ptr<char[]> piece(new char[3 * (static_cast<size_t>(std::min(length, PIECE_UNITS)) + 1)]);
    // One buffer of the final size instead of a copy each time it fills up.
    Allocate(static_cast<int>(std::min<size_t>(Utf8Length(units, length), INT_MAX - 1)) + 1);
    // The last piece replaces the old text, the others go in before it, last
    // first: the marks of the old lines end on the last line, as they do when
    // the whole text replaces the old one in one step.
    SetTargetStart(0);
    SetTargetEnd(GetLength());
    int32_t end = length;
    do {
        int32_t start = std::max(0, end - PIECE_UNITS);
        if (start > 0 && U16_IS_TRAIL(units[start]) && U16_IS_LEAD(units[start - 1])) {
            --start;
        }
        ReplaceTargetRaw(piece.get(), PieceToUtf8(units + start, end - start, piece.get()));
        SetTargetStart(0);
        SetTargetEnd(0);
        end = start;
    } while (end > 0);
    SetEmptySelection(0);
    SetUndoCollection(collectUndo);
}

bool CodeControlClass::LoadAndTrackFile(const wxString& fullPath) {
    UnicodeString contents;
    wxString charset;
    bool hadBom = false;
    const ReadFileResult read = ReadFileContents(fullPath, contents, charset, hadBom);
    if (read != READ_FILE_OK) {
        LogReadFileFailure(read, fullPath);
        return false;
    }
    TrackFile(fullPath, contents, charset, hadBom);
    return true;
}

bool CodeControlClass::Revert() {
    return FileName.empty() || LoadAndTrackFile(FileName);
}

void CodeControlClass::TreatAsNew() {
    FileName.clear();
    FileOpenedDateTime = wxDateTime::Now();
}

void CodeControlClass::RefreshFileOpenedDateTime() {
    wxLogNull noLog;
    wxDateTime modified;
    if (wxFileName(FileName).GetTimes(nullptr, &modified, nullptr)) {
        FileOpenedDateTime = modified;
    } else {
        FileOpenedDateTime = wxDateTime::Now();
    }
}

void CodeControlClass::MarkAsSaved() {
    SetSavePoint();
    RefreshFileOpenedDateTime();
    RecordDiskStamp();
}

void CodeControlClass::MarkAsSavedAfterCopy(unsigned long modificationCount) {
    // Text typed while the copy ran is not in the file: it stays modified.
    if (modificationCount == ModificationCount) {
        SetSavePoint();
    }
    RefreshFileOpenedDateTime();
    RecordDiskStamp();
}

bool CodeControlClass::SaveAndTrackFile(const wxString& fullPath, bool willDestroy) {
    if (CodeControlOptions->TrimTrailingSpaceBeforeSave) {
        TrimTrailingSpace();
    }
    if (CodeControlOptions->RemoveTrailingBlankLinesBeforeSave) {
        RemoveTrailingBlankLines();
    }
    LastSaveError.clear();
    LastSaveRefused = false;
    const wxString target = FileName.empty() ? fullPath : FileName;
    if (target.empty()) {
        return false;
    }
    WriteFileFailureClass failure;
    if (IsNonUtf8FileName(target)) {
        // Neither the copy nor the privileged save may write under the UTF-8
        // form of the name: that is another file.
        failure.Kind = WriteFileFailureClass::NAME_NOT_UTF8;
        LastSaveError = WriteFailureMessage(target, Charset, failure);
        return false;
    }
    LastSaveTarget = target;
    if (wxFileName::FileExists(target) && !SaveSystem->IsWritable(target)) {
        return SavePrivileged(willDestroy);
    }
    if (!WriteFileContentsOrTellWhy(target, GetSafeWxText(), Charset, HadBom, failure)) {
        LastSaveError = WriteFailureMessage(target, Charset.empty() ? wxString("UTF-8") : Charset, failure);
        LastSaveRefused = failure.Kind == WriteFileFailureClass::PERMISSION && wxFileName::FileExists(target);
        return false;
    }
    FileName = target;
    MarkAsSaved();
    CodeControlEventClass saved(EVENT_APP_FILE_SAVED, this);
    EventSink->Publish(saved);
    return true;
}

bool CodeControlClass::SavePrivileged(bool willDestroy) {
    const wxString target = LastSaveTarget;
    if (target.empty() || IsNonUtf8FileName(target)) {
        return false;
    }
    LastSaveError.clear();
    LastSaveRefused = false;
    const bool started = SavePrivilegedFileWithCharset(GetSafeWxText(), Charset, target, HadBom,
                                                       willDestroy ? nullptr : this, EventSink, *SaveSystem);
    if (started) {
        FileName = target;
    }
    return started;
}

void CodeControlClass::TrimTrailingSpace() {
    // One pass over Scintilla's buffer finds the runs; they are deleted from
    // the last to the first, so that earlier positions stay valid and the
    // buffer's gap only moves backwards.
    int length = 0;
    const char* text = TextPointer(length);
    std::vector<std::pair<int, int>> runs;
    int runStart = -1;
    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (IsLineBlank(c)) {
            if (runStart < 0) {
                runStart = i;
            }
        } else {
            if (runStart >= 0 && (c == '\n' || c == '\r')) {
                runs.emplace_back(runStart, i - runStart);
            }
            runStart = -1;
        }
    }
    if (runStart >= 0) {
        runs.emplace_back(runStart, length - runStart);
    }
    if (runs.empty()) {
        return;
    }
    BeginUndoAction();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        DeleteRange(run->first, run->second);
    }
    EndUndoAction();
}

void CodeControlClass::RemoveTrailingBlankLines() {
    if (GetFileType() != FileTypeClass::FILE_TYPE_PHP) {
        return;
    }
    int length = 0;
    const char* text = TextPointer(length);
    int last = length - 1;
    while (last >= 0 && IsWhitespace(text[last])) {
        --last;
    }
    if (last >= 1 && text[last] == '>' && text[last - 1] == '?' && last + 1 < length) {
        DeleteRange(last + 1, length - last - 1);
    }
}

}  // namespace qvn
