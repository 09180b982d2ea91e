/*
 * Turns key presses on a frame into queued menu commands. OnCharHook asks FindCmdBoundTo for the
 * first command whose shortcut matches the press, and that command's Exec posts the event to the
 * frame. Attach also writes the shortcuts into the menu labels and the frame's accelerator table.
 * Those are copies: after a command's shortcuts change, the hook sees the change at once, but the
 * labels and table need another Attach. Profiles are binders, and the profile array keeps at most
 * the selected one attached when AttachSelected is used.
 */
#include "project/keys/key_bind.h"

#include <wx/accel.h>
#include <wx/frame.h>
#include <wx/menu.h>

namespace qvn {

namespace {

bool IsAsciiAlnum(int code) {
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z') || (code >= '0' && code <= '9');
}

}  // namespace

// ---------------------------------------------------------------------------
// KeyBindClass
// ---------------------------------------------------------------------------

int CanonicalKeyCode(int keyCode) {
    // Folds different codes for one key onto a single value before comparison. The text "+" parses
    // to 335, which becomes 43, the code of the character; 'a' (97) becomes 97 - 97 + 65 = 65.
    // Other codes pass through unchanged.
    switch (keyCode) {
        case 334: return '*';
        case 335: return '+';
        case 337: return '-';
        case 338: return '.';
        case 339: return '/';
        default: break;
    }
    if (keyCode >= 'a' && keyCode <= 'z') {
        return keyCode - 'a' + 'A';
    }
    return keyCode;
}

bool KeyBindFromKeyEvent(const wxKeyEvent& event, KeyBindClass& shortcut) {
    int code = event.GetKeyCode();
    if (code == WXK_SHIFT || code == WXK_CONTROL || code == WXK_ALT || code == WXK_RAW_CONTROL ||
        code == WXK_WINDOWS_LEFT || code == WXK_WINDOWS_RIGHT) {
        return false;
    }
    // The assignment comes after the modifier test so that a false result leaves the caller's
    // shortcut as it was. The code is stored as reported, since Matches does the folding.
    shortcut = KeyBindClass(event.GetModifiers(), code);
    return true;
}

bool KeyBindClass::Matches(int modifiers, int keyCode) const {
    // The modifiers must be equal, not merely included: a press of Ctrl+Shift+S (2 + 4 = 6) does
    // not match a shortcut for Ctrl+S (2). Bits outside the mask are dropped from the press, as
    // the constructor drops them from the shortcut.
    return Modifiers == (modifiers & KEY_MOD_MASK) && CanonicalKeyCode(KeyCode) == CanonicalKeyCode(keyCode);
}

wxString KeyBindClass::KeyCodeToString(int keyCode) {
    for (const KeyNameClass& name : KEY_NAMES) {
        if (name.Code == keyCode) {
            return wxString::FromAscii(name.Display);
        }
    }
    // The base itself is excluded because 339 is the code of "/" in the name table. Code 340 gives
    // F1 and 363 gives F24.
    if (keyCode > KEY_F_BASE && keyCode <= KEY_F_BASE + KEY_F_LAST) {
        return wxString::Format("F%d", keyCode - KEY_F_BASE);
    }
    if (IsAsciiAlnum(keyCode)) {
        return wxString(static_cast<wxChar>(CanonicalKeyCode(keyCode)));
    }
    return wxString();
}

wxString KeyBindClass::KeyModifierToString(int modifiers) {
    wxString text;
    if (modifiers & KEY_MOD_CONTROL) {
        text += "Ctrl+";
    }
    if (modifiers & KEY_MOD_ALT) {
        text += "Alt+";
    }
    if (modifiers & KEY_MOD_SHIFT) {
        text += "Shift+";
    }
    return text;
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

KeyCmdClass::KeyCmdClass(int id, const wxString& name, const wxString& description)
    : Id(id), Name(name), Description(description) {}

// A derived class must override this, or its clones would be sliced to the base, whose Exec does
// nothing.
std::unique_ptr<KeyCmdClass> KeyCmdClass::Clone() const {
    return std::make_unique<KeyCmdClass>(*this);
}

void KeyCmdClass::Exec(wxWindow*) {}

void KeyCmdClass::AddShortcut(const KeyBindClass& shortcut) {
    // Equality here compares the stored codes without folding, unlike Matches, so 335 and 43 count
    // as two shortcuts. Order matters: the first shortcut is the one shown in the menu.
    for (const KeyBindClass& existing : Shortcuts) {
        if (existing == shortcut) {
            return;
        }
    }
    Shortcuts.push_back(shortcut);
}

void KeyCmdClass::RemoveShortcut(size_t index) {
    if (index < Shortcuts.size()) {
        Shortcuts.erase(Shortcuts.begin() + index);
    }
}

bool KeyCmdClass::IsBoundTo(int modifiers, int keyCode) const {
    for (const KeyBindClass& shortcut : Shortcuts) {
        if (shortcut.Matches(modifiers, keyCode)) {
            return true;
        }
    }
    return false;
}

MenuCmdClass::MenuCmdClass(wxMenuItem* item, const wxString& name, const wxString& description)
    : KeyCmdClass(item ? item->GetId() : wxID_NONE, name, description) {
    if (!item) {
        return;
    }
    // GetAccel returns a new object that the caller must delete, hence the unique_ptr; it is null
    // for an item without an accelerator.
    std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
    if (accel && accel->IsOk() && accel->GetKeyCode() != 0) {
        AddShortcut(KeyBindClass(accel->GetFlags(), accel->GetKeyCode()));
    }
}

MenuCmdClass::MenuCmdClass(int id, const wxString& name, const wxString& description)
    : KeyCmdClass(id, name, description) {}

std::unique_ptr<KeyCmdClass> MenuCmdClass::Clone() const {
    return std::make_unique<MenuCmdClass>(*this);
}

void MenuCmdClass::Exec(wxWindow* target) {
    if (!target) {
        return;
    }
    wxCommandEvent event(wxEVT_MENU, Id);
    event.SetEventObject(target);
    wxFrame* frame = wxDynamicCast(target, wxFrame);
    // A target that is not a frame, or a frame with no menu bar, yields no item; the event is then
    // sent without the enabled and checked steps.
    wxMenuItem* item = (frame && frame->GetMenuBar()) ? frame->GetMenuBar()->FindItem(Id) : nullptr;
    // Nothing is sent for a disabled item, but OnCharHook still keeps the key, so it does not go
    // on to the focused child.
    if (item && !item->IsEnabled()) {
        return;
    }
    if (item && item->IsCheckable()) {
        // The item is toggled before its state is read, so the event carries the new state, as
        // handlers of a real menu click expect.
        item->Check(!item->IsChecked());
        event.SetInt(item->IsChecked() ? 1 : 0);
    }
    // The queue holds its own copy of the event, so the local one may go out of scope. The handler
    // runs later, after the key hook has returned.
    target->GetEventHandler()->AddPendingEvent(event);
}

// ---------------------------------------------------------------------------
// KeyBinderClass
// ---------------------------------------------------------------------------

KeyBinderClass::KeyBinderClass(const KeyBinderClass& other) : Enabled(other.Enabled) {
    for (const auto& cmd : other.Cmds) {
        Cmds.push_back(cmd->Clone());
    }
}

KeyBinderClass& KeyBinderClass::operator=(const KeyBinderClass& other) {
    if (this != &other) {
        // Detaching comes first because the hooks belong to the old commands' attachment; the
        // assigned binder ends up unattached, whatever the source was.
        Detach();
        Cmds.clear();
        for (const auto& cmd : other.Cmds) {
            Cmds.push_back(cmd->Clone());
        }
        Enabled = other.Enabled;
    }
    return *this;
}

KeyBinderClass::~KeyBinderClass() {
    Detach();
}

void KeyBinderClass::AddCmd(const KeyCmdClass& cmd) {
    Cmds.push_back(cmd.Clone());
}

void KeyBinderClass::AddCmd(std::unique_ptr<KeyCmdClass> cmd) {
    // Null is dropped here because the loops over the commands dereference each entry without a
    // check.
    if (cmd) {
        Cmds.push_back(std::move(cmd));
    }
}

void KeyBinderClass::RemoveAllCmds() {
    // Pointers from GetCmd or GetCmdById dangle after this. An attached binder stays hooked, and
    // its hook simply finds no command.
    Cmds.clear();
}

KeyCmdClass* KeyBinderClass::GetCmdById(int id) const {
    for (const auto& cmd : Cmds) {
        if (cmd->GetId() == id) {
            return cmd.get();
        }
    }
    return nullptr;
}

KeyCmdClass* KeyBinderClass::FindCmdBoundTo(int modifiers, int keyCode) const {
    // Code 0 stands for no key. A shortcut text without a key part, such as "Ctrl+", parses to 0,
    // and such a shortcut must not match an event that carries no code.
    if (keyCode == 0) {
        return nullptr;
    }
    for (const auto& cmd : Cmds) {
        if (cmd->IsBoundTo(modifiers, keyCode)) {
            return cmd.get();
        }
    }
    return nullptr;
}

void KeyBinderClass::UpdateMenuAccelerators(wxMenuBar* menuBar) const {
    for (const auto& cmd : Cmds) {
        wxMenuItem* item = menuBar->FindItem(cmd->GetId());
        if (!item) {
            continue;
        }
        // Cutting at the tab removes the old accelerator, so a command whose shortcuts were
        // cleared loses it from the label, and repeated calls do not pile up accelerators.
        wxString label = item->GetItemLabel().BeforeFirst('\t');
        if (!cmd->GetShortcuts().empty()) {
            const KeyBindClass& first = cmd->GetShortcuts().front();
            wxAcceleratorEntry entry(first.GetModifiers(), CanonicalKeyCode(first.GetKeyCode()), cmd->GetId());
            label += "\t" + entry.ToRawString();
        }
        if (label != item->GetItemLabel()) {
            item->SetItemLabel(label);
        }
    }
}

void KeyBinderClass::Attach(wxFrame* frame) {
    // Attaching again to the same frame keeps its bindings: an unbound entry
    // left in the frame's handler table makes wxWidgets assert when a nested
    // event on the frame prunes it.
    const bool sameFrame = frame && Frame == frame;
    if (!sameFrame) {
        Detach();
    }
    if (!frame) {
        return;
    }
    Frame = frame;
    if (frame->GetMenuBar()) {
        UpdateMenuAccelerators(frame->GetMenuBar());
    }
    // The shortcuts after the first of each command go to the frame's table.
    std::vector<wxAcceleratorEntry> entries;
    for (const auto& cmd : Cmds) {
        const auto& shortcuts = cmd->GetShortcuts();
        // Starts at 1 because the first shortcut is already in the menu label. A command with
        // three shortcuts adds two entries.
        for (size_t i = 1; i < shortcuts.size(); ++i) {
            entries.emplace_back(shortcuts[i].GetModifiers(), CanonicalKeyCode(shortcuts[i].GetKeyCode()), cmd->GetId());
        }
    }
    // Set even when there are no entries, so that those of an earlier Attach go away. This
    // replaces whatever table the frame had.
    frame->SetAcceleratorTable(entries.empty() ? wxNullAcceleratorTable
                                               : wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
    if (!sameFrame) {
        frame->Bind(wxEVT_CHAR_HOOK, &KeyBinderClass::OnCharHook, this);
        frame->Bind(wxEVT_DESTROY, &KeyBinderClass::OnFrameDestroy, this);
    }
}

void KeyBinderClass::Detach() {
    if (!Frame) {
        return;
    }
    // Unbind finds a handler only by the same event type, method and object that Bind was given,
    // so these two lines must mirror those in Attach.
    Frame->Unbind(wxEVT_CHAR_HOOK, &KeyBinderClass::OnCharHook, this);
    Frame->Unbind(wxEVT_DESTROY, &KeyBinderClass::OnFrameDestroy, this);
    if (!Frame->IsBeingDeleted()) {
        Frame->SetAcceleratorTable(wxNullAcceleratorTable);
    }
    Frame = nullptr;
}

void KeyBinderClass::OnFrameDestroy(wxWindowDestroyEvent& event) {
    event.Skip();
    // Destroy events also travel up from child windows, so the binder lets go only when the frame
    // itself is the sender. Clearing the pointer keeps a later Detach from touching a dead window.
    if (event.GetEventObject() == Frame) {
        Frame->Unbind(wxEVT_CHAR_HOOK, &KeyBinderClass::OnCharHook, this);
        Frame->Unbind(wxEVT_DESTROY, &KeyBinderClass::OnFrameDestroy, this);
        Frame = nullptr;
    }
}

void KeyBinderClass::OnCharHook(wxKeyEvent& event) {
    KeyCmdClass* cmd = Enabled ? FindCmdBoundTo(event.GetModifiers(), event.GetKeyCode()) : nullptr;
    if (!cmd) {
        // Without these calls the hook would swallow the key: skipping passes the event on, and
        // the ordinary key events can then follow for the focused child.
        event.Skip();
        event.DoAllowNextEvent();
        return;
    }
    cmd->Exec(Frame);
}

// ---------------------------------------------------------------------------
// KeyProfileArrayClass
// ---------------------------------------------------------------------------

KeyProfileArrayClass::KeyProfileArrayClass(const KeyProfileArrayClass& other) : Selected(other.Selected) {
    for (const auto& profile : other.Profiles) {
        Profiles.push_back(std::make_unique<KeyProfileClass>(*profile));
    }
}

KeyProfileArrayClass& KeyProfileArrayClass::operator=(const KeyProfileArrayClass& other) {
    if (this != &other) {
        // Destroying the old profiles detaches them from their frames, and the copies made below
        // are not attached.
        Cleanup();
        for (const auto& profile : other.Profiles) {
            Profiles.push_back(std::make_unique<KeyProfileClass>(*profile));
        }
        Selected = other.Selected;
    }
    return *this;
}

void KeyProfileArrayClass::Add(std::unique_ptr<KeyProfileClass> profile) {
    if (profile) {
        Profiles.push_back(std::move(profile));
    }
}

void KeyProfileArrayClass::Remove(size_t index) {
    if (index >= Profiles.size()) {
        return;
    }
    Profiles.erase(Profiles.begin() + index);
    // With 2 selected, removing index 0 or index 2 both give 1. With 0 selected, removing index 0
    // keeps 0, which now names the next profile, or becomes -1 if none is left.
    if (Selected >= 0 && static_cast<size_t>(Selected) >= index) {
        if (static_cast<size_t>(Selected) > index || Selected > 0) {
            --Selected;
        }
        if (Profiles.empty()) {
            Selected = -1;
        }
    }
}

void KeyProfileArrayClass::Cleanup() {
    Profiles.clear();
    Selected = -1;
}

KeyProfileClass* KeyProfileArrayClass::GetSelProfile() const {
    if (Selected < 0 || static_cast<size_t>(Selected) >= Profiles.size()) {
        return nullptr;
    }
    return Profiles[Selected].get();
}

void KeyProfileArrayClass::DetachAll() {
    for (const auto& profile : Profiles) {
        profile->Detach();
    }
}

void KeyProfileArrayClass::AttachSelected(wxFrame* frame) {
    KeyProfileClass* selected = GetSelProfile();
    // The selected profile stays bound when it is attached to this frame already.
    for (const auto& profile : Profiles) {
        // The others must go before the selected profile is attached: Detach clears the frame's
        // accelerator table and would wipe the new entries. With a null frame, or no valid
        // selection, every profile is detached.
        if (profile.get() != selected || !frame) {
            profile->Detach();
        }
    }
    if (selected && frame) {
        selected->Enable(true);
        selected->Attach(frame);
    }
}

}  // namespace qvn
