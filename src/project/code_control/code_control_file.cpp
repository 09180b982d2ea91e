// The file side of the editor control: taking over a file read in its charset,
// reverting, the clean-ups before saving and the save itself.
#include <wx/filename.h>
#include <wx/log.h>

#include "project/code_control/code_control_class.h"
#include "project/code_control/code_control_options_class.h"
#include "project/code_control/code_control_save_system_class.h"
#include "project/errors.h"
#include "project/events.h"
#include "project/file_contents.h"
#include "project/file_types.h"

namespace qvn {

namespace {

bool IsLineBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsWhitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

void CodeControlClass::TrackFile(const wxString& fullPath, const UnicodeString& contents, const wxString& charset,
                                 bool hadBom) {
    // A load is no edit: without modification events Scintilla's notice of
    // the insertion is not copied into a wide string, which for a large file
    // cost a fifth of the time to open it, and breakpoints and bookmarks are
    // not moved by the lines the old text loses.
    const int mask = GetModEventMask();
    SetModEventMask(mask & ~(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT));
    if (!SetUnicodeText(contents)) {
        // Unpaired surrogates: shown as replacement characters rather than
        // leaving the old text under the new name.
        std::string utf8;
        contents.toUTF8String(utf8);
        ReplaceAllRaw(utf8);
    }
    SetModEventMask(mask);
    HadBom = hadBom;
    Charset = charset;
    EmptyUndoBuffer();
    SetSavePoint();
    FileName = fullPath;
    wxFileName file(fullPath);
    if (file.IsOk() && file.FileExists()) {
        wxLogNull noLog;
        FileOpenedDateTime = file.GetModificationTime();
    }
    Touched = false;
}

bool CodeControlClass::LoadAndTrackFile(const wxString& fullPath) {
    UnicodeString contents;
    wxString charset;
    bool hadBom = false;
    switch (ReadFileContents(fullPath, contents, charset, hadBom)) {
        case READ_FILE_OK:
            TrackFile(fullPath, contents, charset, hadBom);
            return true;
        case READ_FILE_ERROR:
            EditorLogError(ERR_FILE_LOAD, fullPath);
            return false;
        case READ_FILE_CHARSET_ERROR:
            EditorLogError(ERR_CHARSET_DETECTION, fullPath);
            return false;
        case READ_FILE_TOO_LARGE:
            EditorLogError(ERR_FILE_TOO_LARGE, fullPath);
            return false;
    }
    return false;
}

void CodeControlClass::Revert() {
    if (!FileName.empty()) {
        LoadAndTrackFile(FileName);
    }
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
}

void CodeControlClass::MarkAsSavedAfterCopy(unsigned long modificationCount) {
    // Text typed while the copy ran is not in the file: it stays modified.
    if (modificationCount == ModificationCount) {
        SetSavePoint();
    }
    RefreshFileOpenedDateTime();
}

bool CodeControlClass::SaveAndTrackFile(const wxString& fullPath, bool willDestroy) {
    if (CodeControlOptions->TrimTrailingSpaceBeforeSave) {
        TrimTrailingSpace();
    }
    if (CodeControlOptions->RemoveTrailingBlankLinesBeforeSave) {
        RemoveTrailingBlankLines();
    }
    const wxString target = FileName.empty() ? fullPath : FileName;
    if (target.empty()) {
        return false;
    }
    if (wxFileName::FileExists(target) && !SaveSystem->IsWritable(target)) {
        const bool started = SavePrivilegedFileWithCharset(GetSafeWxText(), Charset, target, HadBom,
                                                           willDestroy ? nullptr : this, EventSink, *SaveSystem);
        if (started) {
            FileName = target;
        }
        return started;
    }
    if (!WriteFileContents(target, GetSafeWxText(), Charset, HadBom)) {
        return false;
    }
    FileName = target;
    MarkAsSaved();
    CodeControlEventClass saved(EVENT_APP_FILE_SAVED, this);
    EventSink->Publish(saved);
    return true;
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
