/*
 * Saves text over a file that needs administrator rights by writing it to a temporary copy first
 * and letting an elevated helper put that copy in place. On Windows a batch file does this and the
 * caller blocks until it ends, so the outcome is known on return. Elsewhere a generated script is
 * started asynchronously, and ElevatedSaveProcessClass finishes the work in OnTerminate. Both
 * paths note the control's modification count before the helper's end and hand it back with
 * MarkAsSavedAfterCopy, then publish EVENT_APP_FILE_SAVED. The text copy is kept on failure when
 * no control holds the text.
 */
#include "project/code_control/code_control_save_system_class.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/stream.h>
#include <wx/utils.h>

#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_events.h"
#include "project/tasks/event_sink.h"
#include "project/files/file_contents.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace qvn {

namespace {

// A fresh, exclusively created file in the temporary directory whose name
// starts with prefix; empty when none could be made.
wxString MakeTempFile(const wxString& prefix) {
    // wxLogNull silences wxWidgets' own error messages for this scope, so a failure shows only as
    // the empty name that callers test for.
    wxLogNull noLog;
    return wxFileName::CreateTempFileName(wxFileName(wxFileName::GetTempDir(), prefix).GetFullPath());
}

void RemoveFile(const wxString& path) {
    if (!path.empty()) {
        wxLogNull noLog;
        wxRemoveFile(path);
    }
}

// The bytes are gathered first and decoded once at the end, because a multi-byte character may be
// split between two 4096-byte reads. Bytes that are not valid UTF-8 give an empty string.
wxString ReadAll(wxInputStream* stream) {
    std::string bytes;
    if (!stream) {
        return wxString();
    }
    char buffer[4096];
    while (stream->CanRead()) {
        stream->Read(buffer, sizeof buffer);
        const size_t read = stream->LastRead();
        if (read == 0) {
            break;
        }
        bytes.append(buffer, read);
    }
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

// Returns the process id, or 0 when nothing was started; an empty command gives the same 0. Each
// argument stays its own array entry, so blanks in a path need no quoting, and the array must end
// with a null pointer.
long StartElevated(const std::vector<wxString>& arguments, ElevatedSaveProcessClass* process) {
    if (arguments.empty()) {
        return 0;
    }
    std::vector<const wchar_t*> argv;
    for (const wxString& argument : arguments) {
        argv.push_back(argument.wc_str());
    }
    argv.push_back(nullptr);
    return wxExecute(argv.data(), wxEXEC_ASYNC, process);
}

#ifdef _WIN32
// Windows: a uniquely named batch file runs "type" with redirection under the
// "runas" verb; its end is waited for, so that only a copy that ended with
// exit code 0 marks the control saved.
bool SaveElevatedWindows(const wxString& tempFileName, const wxString& destination, CodeControlClass* control,
                         EventSinkClass* eventSink, CodeControlSaveSystemClass& saveSystem) {
    const wxString batch = MakeTempFile(wxT("quorvin_elevated_save"));
    // Windows chooses how to run a file by its extension, so the uniquely created file is renamed
    // to end in .bat before it is filled.
    const wxString batchFile = batch + wxT(".bat");
    wxString line = wxT("type \"") + tempFileName + wxT("\" > \"") + destination + wxT("\"\r\n");
    // A batch file expands variables between percent signs even inside quotes. Doubling them keeps
    // a path literal: "C:\100%\a.php" is written as "C:\100%%\a.php".
    line.Replace(wxT("%"), wxT("%%"));
    if (batch.empty() || !wxRenameFile(batch, batchFile) || !WriteFileContents(batchFile, line, wxEmptyString, false)) {
        RemoveFile(batch);
        return false;
    }
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof info;
    // Without this flag ShellExecuteExW returns no process handle, and there would be nothing to
    // wait for or to read an exit code from.
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"runas";
    info.lpFile = batchFile.wc_str();
    info.nShow = SW_HIDE;
    if (!ShellExecuteExW(&info) || !info.hProcess) {
        RemoveFile(batchFile);
        return false;
    }
    const unsigned long count = control ? control->GetModificationCount() : 0;
    WaitForSingleObject(info.hProcess, INFINITE);
    // Starting at 1 makes a failed GetExitCodeProcess count as a failed copy.
    DWORD exitCode = 1;
    GetExitCodeProcess(info.hProcess, &exitCode);
    CloseHandle(info.hProcess);
    RemoveFile(batchFile);
    if (exitCode != 0) {
        saveSystem.ShowSaveFailure(_("File could not be saved:"));
        return false;
    }
    RemoveFile(tempFileName);
    if (control) {
        control->MarkAsSavedAfterCopy(count);
        CodeControlEventClass saved(EVENT_APP_FILE_SAVED, control);
        eventSink->Publish(saved);
    }
    return true;
}
#endif

}  // namespace

bool CodeControlSaveSystemClass::IsWritable(const wxString& fullPath) {
    return wxFileName::IsFileWritable(fullPath);
}

std::vector<wxString> CodeControlSaveSystemClass::ElevatedCommand(const wxString& scriptFileName) {
#ifdef __APPLE__
    // The script text itself asks for administrator privileges (see CopyScript), so osascript is
    // started without a wrapper; the other branch needs pkexec to raise the shell.
    return {wxT("osascript"), scriptFileName};
#else
    return {wxT("pkexec"), wxT("/bin/sh"), scriptFileName};
#endif
}

void CodeControlSaveSystemClass::ShowSaveFailure(const wxString& message) {
    wxMessageBox(message, wxMessageBoxCaptionStr, wxOK);
}

CodeControlSaveSystemClass& CodeControlSaveSystemClass::Default() {
    static CodeControlSaveSystemClass system;
    return system;
}

// Each step is chained with && or ends in "|| exit 1", so the rename is reached only after the
// copy, owner, mode and sync have succeeded. After the rename the EXIT trap finds no sibling, and
// rm -f stays quiet about it. The directory sync comes last and its result is ignored, since the
// target has already been replaced.
wxString CopyScript(const wxString& tempFileName, const wxString& destination) {
#ifdef __APPLE__
    // The macOS tools lack --reference, so the owner and mode are read with stat and passed as
    // values.
    const wxString keepOwner = wxT("chown \"$(stat -f %u:%g \"$dest\")\" \"$tmp\"");
    const wxString keepMode = wxT("chmod \"$(stat -f %Lp \"$dest\")\" \"$tmp\"");
    const wxString syncFile = wxT("sync");
    const wxString resolve = wxT("dest=$(cd \"$(dirname ") + ShellQuote(destination) +
                             wxT(")\" && pwd -P)/$(basename ") + ShellQuote(destination) + wxT(") || exit 1\n");
#else
    // The owner is set before the mode because chown can clear the set-user-ID and set-group-ID
    // bits, which chmod then restores.
    const wxString keepOwner = wxT("chown --reference=\"$dest\" -- \"$tmp\"");
    const wxString keepMode = wxT("chmod --reference=\"$dest\" -- \"$tmp\"");
    const wxString syncFile = wxT("sync -- \"$tmp\"");
    // Renaming over a symbolic link would replace the link and leave its target unchanged, so the
    // link is followed first.
    const wxString resolve = wxT("dest=$(readlink -f -- ") + ShellQuote(destination) + wxT(") || exit 1\n");
#endif
    // The new bytes go to a sibling of the (link-resolved) target with the
    // target's owner and mode, reach the disk, and only then replace it in one
    // rename: a full disk or a refused directory leaves the target as it was,
    // and the sibling is removed on every way out.
    const wxString script = resolve +
                            wxT("dir=$(dirname -- \"$dest\") && name=$(basename -- \"$dest\") || exit 1\n"
                                "tmp=$(mktemp \"$dir/.$name.qvn-save-XXXXXX\") || exit 1\n"
                                "trap 'rm -f -- \"$tmp\"' EXIT\n"
                                "cat -- ") +
                            ShellQuote(tempFileName) + wxT(" > \"$tmp\" && ") + keepOwner + wxT(" && ") + keepMode +
                            wxT(" && ") + syncFile + wxT(" && mv -f -- \"$tmp\" \"$dest\" || exit 1\n") +
                            wxT("sync -- \"$dir\" 2>/dev/null\nexit 0\n");
#ifdef __APPLE__
    // AppleScript string: backslashes and double quotes escaped.
    wxString quoted = script;
    // Backslashes must be doubled before the quotes are escaped. In the other order the backslash
    // added before a quote would itself be doubled, and the quote would end the AppleScript string
    // early.
    quoted.Replace(wxT("\\"), wxT("\\\\"));
    quoted.Replace(wxT("\""), wxT("\\\""));
    return wxT("do shell script \"") + quoted + wxT("\" with administrator privileges\n");
#else
    return script;
#endif
}

// A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'. An empty text becomes '', still one
// argument.
wxString ShellQuote(const wxString& text) {
    wxString quoted = text;
    quoted.Replace(wxT("'"), wxT("'\\''"));
    return wxT("'") + quoted + wxT("'");
}

// wxPROCESS_REDIRECT is what gives OnTerminate the output streams to read. The modification count
// is taken here, before the process starts, so edits made while it runs can be told apart from the
// copied text.
ElevatedSaveProcessClass::ElevatedSaveProcessClass(CodeControlClass* control, EventSinkClass* eventSink,
                                                   CodeControlSaveSystemClass& saveSystem)
    : wxProcess(wxPROCESS_REDIRECT),
      CodeControl(control),
      EventSink(eventSink),
      ModificationCount(control ? control->GetModificationCount() : 0),
      SaveSystem(saveSystem) {}

void ElevatedSaveProcessClass::OnTerminate(int, int status) {
    RemoveFile(ScriptFileName);
    if (status != 0) {
        wxString message = _("File could not be saved:") + wxT("\n") + ReadAll(GetInputStream()) +
                           ReadAll(GetErrorStream());
        // The weak reference is null both when no control was passed and when the control was
        // destroyed during the copy, so both cases keep the text.
        if (CodeControl) {
            RemoveFile(TempFileName);
        } else {
            // No page holds the text any more: the copy is all there is.
            message += wxT("\n") + _("The text was kept in ") + TempFileName;
        }
        SaveSystem.ShowSaveFailure(message);
    } else {
        RemoveFile(TempFileName);
        if (CodeControl) {
            // The control is marked before the event goes out, so listeners already see its
            // updated state.
            CodeControl->MarkAsSavedAfterCopy(ModificationCount);
            CodeControlEventClass saved(EVENT_APP_FILE_SAVED, CodeControl.get());
            EventSink->Publish(saved);
        }
    }
    // Overriding OnTerminate replaces wxProcess's own self-deletion, so the object must free
    // itself. No member may be touched after this.
    delete this;
}

bool SavePrivilegedFileWithCharset(const wxString& text, const wxString& charset, const wxString& destination,
                                   bool hadBom, CodeControlClass* control, EventSinkClass* eventSink,
                                   CodeControlSaveSystemClass& saveSystem) {
#ifdef _WIN32
    const wxString tempFileName = MakeTempFile(wxT("quorvin_file"));
#else
    const wxString tempFileName = MakeTempFile(wxT("quorvin_temp"));
#endif
    if (tempFileName.empty()) {
        return false;
    }
    if (!WriteFileContents(tempFileName, text, charset, hadBom)) {
        RemoveFile(tempFileName);
        return false;
    }
#ifdef _WIN32
    if (!SaveElevatedWindows(tempFileName, destination, control, eventSink, saveSystem)) {
        // With a control the text still lives in the editor and the copy can go; without one it is
        // left on disk.
        if (control) {
            RemoveFile(tempFileName);
        }
        return false;
    }
    return true;
#else
    const wxString scriptFileName = MakeTempFile(wxT("quorvin_script"));
    if (scriptFileName.empty() ||
        !WriteFileContents(scriptFileName, CopyScript(tempFileName, destination), wxEmptyString, false)) {
        RemoveFile(scriptFileName);
        RemoveFile(tempFileName);
        return false;
    }
    // The object lives on the heap because it outlasts this call. Both file names must be set
    // before the start, since OnTerminate cleans up by them.
    auto* process = new ElevatedSaveProcessClass(control, eventSink, saveSystem);
    process->TempFileName = tempFileName;
    process->ScriptFileName = scriptFileName;
    const long pid = StartElevated(saveSystem.ElevatedCommand(scriptFileName), process);
    // OnTerminate does not run for a process that never started, so the object and the files are
    // dealt with here.
    if (pid <= 0) {
        delete process;
        RemoveFile(scriptFileName);
        if (control) {
            RemoveFile(tempFileName);
        } else {
            saveSystem.ShowSaveFailure(_("File could not be saved:") + wxT("\n") + _("The text was kept in ") +
                                       tempFileName);
        }
        return false;
    }
    return true;
#endif
}

}  // namespace qvn
