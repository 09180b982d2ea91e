// The editor behaviour feature: the editor keyboard commands (the key map of
// every editor, loaded from the defaults and the settings, written back when
// the preferences are saved) and the option toggles and zoom steps of the
// tool bar and the View menu.
//
// Threads: GUI thread only. The feature holds no window.
#pragma once

#include <vector>

#include "features/editor_behavior/editor_keyboard_commands.h"
#include "project/app/feature_class.h"

namespace qvn {

class CodeControlOptionsClass;

// The zoom range of the options.
constexpr int EDITOR_ZOOM_MAX = 50;
constexpr int EDITOR_ZOOM_MIN = -35;

class EditorBehaviorFeatureClass : public FeatureClass {
public:
    // The list starts with the defaults of the running system.
    explicit EditorBehaviorFeatureClass(AppClass& app);
    ~EditorBehaviorFeatureClass() override;

    // Rebuilds KeyboardCommands from the defaults of the running system and
    // the "KeyboardCommands" keys of the config. Open editors are not touched.
    void LoadPreferences(wxConfigBase* config) override;

    // Each changes the preferences' editor options, saves them to the global
    // configuration and flushes it; no editor is touched.
    void ToggleWordWrap();
    void ToggleIndentationGuides();
    void ToggleWhitespace();
    void ZoomIn();
    void ZoomOut();
    void ZoomReset();

    // The editor keyboard commands, in table order.
    std::vector<EditorKeyboardCommandClass> KeyboardCommands;

private:
    // EVENT_APP_PREFERENCES_SAVED and _UPDATED: writes every command's key
    // into the global configuration (the application flushes it).
    void OnPreferencesSaved(wxCommandEvent& event);
    CodeControlOptionsClass& Options();
    void SaveOptions();
};

}  // namespace qvn
