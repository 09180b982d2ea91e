// The privileged save of an editor's text: when the user may not write the
// file, the text goes to a temporary copy in its charset and mark, and a small
// script run with administrator rights puts it in place of the file. The process
// ends later; its end marks the editor saved (exit 0) or reports the failure.
//
// The checks and the outside effects go through CodeControlSaveSystemClass so
// that tests can run the copy unelevated and read the failure text: the real
// one asks the file system, starts "pkexec /bin/sh SCRIPT" (osascript on
// macOS, the "runas" verb on Windows) and shows a message box.
//
// Threads: GUI thread only; the process's end is handled on the GUI thread.
#pragma once

#include <vector>

#include <wx/process.h>
#include <wx/string.h>
#include <wx/weakref.h>

namespace qvn {

class CodeControlClass;
class EventSinkClass;

class CodeControlSaveSystemClass {
public:
    virtual ~CodeControlSaveSystemClass() = default;
    // Whether the user may write the existing file.
    virtual bool IsWritable(const wxString& fullPath);
    // The argument vector that runs the copy script with administrator
    // rights; the script's path is one argument, never parsed by a shell.
    virtual std::vector<wxString> ElevatedCommand(const wxString& scriptFileName);
    // Tells the user that an elevated copy failed; message holds the reason.
    virtual void ShowSaveFailure(const wxString& message);

    // The real one, alive for the whole run.
    static CodeControlSaveSystemClass& Default();
};

// One running elevated copy. Made by SavePrivilegedFileWithCharset, freed by
// its own OnTerminate.
class ElevatedSaveProcessClass : public wxProcess {
public:
    // control is null when the page is being closed. The control is held
    // weakly: a page closed while the copy runs is never touched.
    ElevatedSaveProcessClass(CodeControlClass* control, EventSinkClass* eventSink,
                             CodeControlSaveSystemClass& saveSystem);

    // Exit 0: both temporary files go; the control, when it still exists, is
    // marked saved (its save point only when its text is unchanged since the
    // copy was taken) and EVENT_APP_FILE_SAVED is published once. Any other
    // status: "File could not be saved:" and the process's output go to the
    // save system; the control stays modified; the script goes, and the text
    // copy too unless no control is left to hold the text, in which case the
    // copy stays and the message names its path.
    void OnTerminate(int pid, int status) override;

    wxString TempFileName;
    wxString ScriptFileName;
    wxWeakRef<CodeControlClass> CodeControl;
    EventSinkClass* EventSink;
    // The control's modification count when the text was copied.
    unsigned long ModificationCount;

private:
    CodeControlSaveSystemClass& SaveSystem;
};

// The sh script that puts the text copy in place of destination, run with
// administrator rights: the bytes go to a ".NAME.qvn-save-XXXXXX" sibling of
// the target (links resolved), which takes the target's owner and mode, is
// synced and renamed over the target. Exit 0 only when the target was
// replaced; on any failure the target is untouched and the sibling removed.
wxString CopyScript(const wxString& tempFileName, const wxString& destination);

// The shell's single-quoted form of a text: nothing in it is interpreted.
wxString ShellQuote(const wxString& text);

// Writes text (in charset, with the mark when hadBom) to a fresh temporary
// copy and starts the elevated copy over destination, asynchronously. True
// when the process was started; false when the copy could not be written or
// nothing could be started (the temporary files are then removed, except the
// text copy when control is null: it is kept and named to the user).
// Temporary names start "quorvin_temp" and "quorvin_script", are unique and
// created exclusively in the system's temporary directory.
bool SavePrivilegedFileWithCharset(const wxString& text, const wxString& charset, const wxString& destination,
                                   bool hadBom, CodeControlClass* control, EventSinkClass* eventSink,
                                   CodeControlSaveSystemClass& saveSystem = CodeControlSaveSystemClass::Default());

}  // namespace qvn
