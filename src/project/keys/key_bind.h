// The keyboard-shortcut layer: shortcuts, bindable commands, binders that
// attach a set of commands to a frame, and named profiles of such sets.
//
// A binder attached to a frame does three things: every menu item of a bound
// command shows the command's first shortcut as its accelerator, the other
// shortcuts go into the frame's accelerator table, and a key hook on the frame
// (wxEVT_CHAR_HOOK, which reaches the top-level window before the focused
// child) fires a bound command even while an editor has the focus and would
// otherwise consume the key itself.
//
// Threads: everything here is for the GUI thread. Ownership: binders own
// their commands; profile arrays own their profiles; copies are deep.
#pragma once

#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

class wxFrame;
class wxKeyEvent;
class wxMenuBar;
class wxMenuItem;
class wxWindow;

namespace qvn {

// Modifier flags; the same values as wxMOD_ALT, wxMOD_CONTROL, wxMOD_SHIFT.
enum {
    KEY_MOD_NONE = 0,
    KEY_MOD_ALT = 1,
    KEY_MOD_CONTROL = 2,
    KEY_MOD_SHIFT = 4,
    KEY_MOD_MASK = 7,
};

// One named key of the shortcut texts. Text is the upper-cased name that the
// parser knows; Display is how it is written. Codes are wxWidgets key codes.
struct KeyNameClass {
    const char* Text;
    const char* Display;
    int Code;
};

// The named keys, in the order the parser tries them. Two names may share a
// code ("ENTER" and "RETURN"); the first one is the one written.
constexpr KeyNameClass KEY_NAMES[] = {
    {"BACK", "Back", 8},
    {"ENTER", "Enter", 13},
    {"RETURN", "Return", 13},
    {"TAB", "Tab", 9},
    {"ESCAPE", "Escape", 27},
    {"SPACE", "Space", 32},
    {"DELETE", "Delete", 127},
    {"*", "*", 334},
    {"+", "+", 335},
    {"SEPARATOR", "Separator", 336},
    {"-", "-", 337},
    {".", ".", 338},
    {"/", "/", 339},
    {"PAGEUP", "PageUp", 366},
    {"PAGEDOWN", "PageDown", 367},
    {"LEFT", "Left", 314},
    {"UP", "Up", 315},
    {"RIGHT", "Right", 316},
    {"DOWN", "Down", 317},
    {"SELECT", "Select", 318},
    {"PRINT", "Print", 319},
    {"EXECUTE", "Execute", 320},
    {"SNAPSHOT", "Snapshot", 321},
    {"INSERT", "Insert", 322},
    {"HELP", "Help", 323},
    {"CANCEL", "Cancel", 303},
    {"MENU", "Menu", 309},
    {"CAPITAL", "Capital", 311},
    {"END", "End", 312},
    {"HOME", "Home", 313},
};
constexpr size_t KEY_NAME_COUNT = sizeof(KEY_NAMES) / sizeof(KEY_NAMES[0]);

// Function keys: "F" followed by n is code KEY_F_BASE + n (F1 = 340).
constexpr int KEY_F_BASE = 339;
constexpr int KEY_F_LAST = 24;

// ---------------------------------------------------------------------------
// Shortcuts
// ---------------------------------------------------------------------------

// One shortcut: modifier flags (KEY_MOD_*) and a key code.
class KeyBindClass {
public:
    KeyBindClass() = default;
    KeyBindClass(int modifiers, int keyCode) : Modifiers(modifiers & KEY_MOD_MASK), KeyCode(keyCode) {}

    int GetModifiers() const { return Modifiers; }
    int GetKeyCode() const { return KeyCode; }
    // True when both describe the same key press (see CanonicalKeyCode).
    bool Matches(int modifiers, int keyCode) const;
    bool operator==(const KeyBindClass& other) const {
        return Modifiers == other.Modifiers && KeyCode == other.KeyCode;
    }

    // The key's text: a name of KEY_NAMES, "F1".."F24", a letter or a digit;
    // empty for the other printable characters (the caller writes the
    // character itself) and for codes this layer does not name.
    static wxString KeyCodeToString(int keyCode);
    // The modifiers' text, each followed by "+": "Ctrl+", "Alt+", "Shift+"
    // in that order; empty for none.
    static wxString KeyModifierToString(int modifiers);

private:
    int Modifiers = 0;
    int KeyCode = 0;
};

// The code that a key press of this key reports: the operator keys of the
// name table ("*", "+", "-", ".", "/") are the characters themselves, so that
// a shortcut read back from its text matches the key the user pressed.
int CanonicalKeyCode(int keyCode);

// The shortcut of a key press: the event's modifiers (Alt, Ctrl, Shift) and
// key code. False, leaving the shortcut alone, when the key is a modifier key
// itself (Shift, Ctrl, Alt, the Windows keys), which is no shortcut yet.
bool KeyBindFromKeyEvent(const wxKeyEvent& event, KeyBindClass& shortcut);

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

// A bindable command: an id (the menu id it fires), a name, a help text and
// its shortcuts in order.
class KeyCmdClass {
public:
    KeyCmdClass(int id, const wxString& name, const wxString& description);
    virtual ~KeyCmdClass() = default;

    // A deep copy of the same kind.
    virtual std::unique_ptr<KeyCmdClass> Clone() const;
    // Fires the command at the target window (queued). The base does nothing.
    virtual void Exec(wxWindow* target);

    int GetId() const { return Id; }
    const wxString& GetName() const { return Name; }
    const wxString& GetDescription() const { return Description; }
    const std::vector<KeyBindClass>& GetShortcuts() const { return Shortcuts; }

    // Appends a shortcut unless the command already has it.
    void AddShortcut(const KeyBindClass& shortcut);
    void RemoveShortcut(size_t index);
    void RemoveAllShortcuts() { Shortcuts.clear(); }
    bool IsBoundTo(int modifiers, int keyCode) const;

protected:
    int Id;
    wxString Name;
    wxString Description;
    std::vector<KeyBindClass> Shortcuts;
};

// A command bound to a menu item: firing it sends wxEVT_MENU with the item's
// id to the target (toggling a checkable item first, as a click would).
class MenuCmdClass : public KeyCmdClass {
public:
    // The item's accelerator, when it has one, becomes the first shortcut.
    // The item is only read here; nothing keeps a pointer to it.
    MenuCmdClass(wxMenuItem* item, const wxString& name, const wxString& description);
    MenuCmdClass(int id, const wxString& name, const wxString& description);

    std::unique_ptr<KeyCmdClass> Clone() const override;
    void Exec(wxWindow* target) override;
};

// ---------------------------------------------------------------------------
// Binders and profiles
// ---------------------------------------------------------------------------

// A set of commands (owned) that can be attached to one frame at a time.
// Copies hold clones of the commands and are not attached.
class KeyBinderClass {
public:
    KeyBinderClass() = default;
    KeyBinderClass(const KeyBinderClass& other);
    KeyBinderClass& operator=(const KeyBinderClass& other);
    // Detaches first.
    virtual ~KeyBinderClass();

    // Adds a clone of the command.
    void AddCmd(const KeyCmdClass& cmd);
    // Takes ownership of the command.
    void AddCmd(std::unique_ptr<KeyCmdClass> cmd);
    void RemoveAllCmds();
    size_t GetCmdCount() const { return Cmds.size(); }
    KeyCmdClass* GetCmd(size_t index) const { return Cmds[index].get(); }
    // The first command with that id; null when none.
    KeyCmdClass* GetCmdById(int id) const;
    // The first command bound to that key press; null when none.
    KeyCmdClass* FindCmdBoundTo(int modifiers, int keyCode) const;

    // Binds the commands to the frame (see the top of this file); a binder
    // attached elsewhere is detached first. The frame must outlive the
    // attachment or be destroyed normally (the binder notices).
    void Attach(wxFrame* frame);
    // Unhooks from the frame and clears its accelerator table; menu labels
    // keep their accelerators. Nothing when not attached.
    void Detach();
    bool IsAttached() const { return Frame != nullptr; }
    wxFrame* GetAttachedFrame() const { return Frame; }
    // A disabled binder stays attached but its key hook lets every key
    // through (the menus and the frame's table keep their shortcuts).
    void Enable(bool enable) { Enabled = enable; }
    bool IsEnabled() const { return Enabled; }

    // The key hook: fires the bound command, else lets the key go on.
    void OnCharHook(wxKeyEvent& event);

private:
    void OnFrameDestroy(wxWindowDestroyEvent& event);
    void UpdateMenuAccelerators(wxMenuBar* menuBar) const;

    std::vector<std::unique_ptr<KeyCmdClass>> Cmds;
    wxFrame* Frame = nullptr;
    bool Enabled = true;
};

// A named binder.
class KeyProfileClass : public KeyBinderClass {
public:
    KeyProfileClass(const wxString& name = wxString(), const wxString& description = wxString())
        : Name(name), Description(description) {}

    const wxString& GetName() const { return Name; }
    const wxString& GetDescription() const { return Description; }
    void SetName(const wxString& name) { Name = name; }
    void SetDescription(const wxString& description) { Description = description; }

private:
    wxString Name;
    wxString Description;
};

// The profiles (owned) and the index of the selected one (-1 when none).
// Copies are deep and attach nothing.
class KeyProfileArrayClass {
public:
    KeyProfileArrayClass() = default;
    KeyProfileArrayClass(const KeyProfileArrayClass& other);
    KeyProfileArrayClass& operator=(const KeyProfileArrayClass& other);

    size_t GetCount() const { return Profiles.size(); }
    KeyProfileClass* Item(size_t index) const { return Profiles[index].get(); }
    // Takes ownership; the selection does not change.
    void Add(std::unique_ptr<KeyProfileClass> profile);
    // Removes and deletes a profile; the selection moves to stay on the same
    // profile, or to the one before when the selected one was removed.
    void Remove(size_t index);
    // Deletes every profile (detaching each); the selection becomes -1.
    void Cleanup();

    int GetSelProfileIdx() const { return Selected; }
    // The selected profile, null when the index is out of range.
    KeyProfileClass* GetSelProfile() const;
    // Any index may be stored; GetSelProfile checks it.
    void SetSelProfile(int index) { Selected = index; }

    // Detaches every profile from its frame.
    void DetachAll();
    // Detaches every profile, then enables the selected one and attaches it.
    void AttachSelected(wxFrame* frame);

private:
    std::vector<std::unique_ptr<KeyProfileClass>> Profiles;
    int Selected = -1;
};

}  // namespace qvn
