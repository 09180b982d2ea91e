/*
 * Keeps the editor key map and carries out the quick changes to the editor options. A toggle or
 * zoom step writes straight into the application's preferences through Options and then calls
 * SaveOptions, so memory and configuration change together. The key map takes another way:
 * LoadPreferences fills it, and the two preferences events write it back.
 */
#include "features/editor_behavior/editor_behavior_feature_class.h"

#include <algorithm>

#include <wx/config.h>

#include "project/app/app_class.h"
#include "project/app/app_events.h"

namespace qvn {

EditorBehaviorFeatureClass::EditorBehaviorFeatureClass(AppClass& app) : FeatureClass(app) {
    // An editor made before the preferences are loaded (the debugger's eval
    // editor) still gets a working key map rather than an empty one.
    DefaultEditorKeyboardCommands(KeyboardCommands);
    Bind(EVENT_APP_PREFERENCES_SAVED, &EditorBehaviorFeatureClass::OnPreferencesSaved, this);
    Bind(EVENT_APP_PREFERENCES_UPDATED, &EditorBehaviorFeatureClass::OnPreferencesSaved, this);
}

EditorBehaviorFeatureClass::~EditorBehaviorFeatureClass() {
    Unbind(EVENT_APP_PREFERENCES_SAVED, &EditorBehaviorFeatureClass::OnPreferencesSaved, this);
    Unbind(EVENT_APP_PREFERENCES_UPDATED, &EditorBehaviorFeatureClass::OnPreferencesSaved, this);
}

void EditorBehaviorFeatureClass::LoadPreferences(wxConfigBase* config) {
    LoadEditorKeyboardCommands(config, KeyboardCommands, wxPlatformInfo::Get().GetOperatingSystemId());
}

void EditorBehaviorFeatureClass::OnPreferencesSaved(wxCommandEvent& event) {
    SaveEditorKeyboardCommands(wxConfigBase::Get(), KeyboardCommands);
    // Skipped so that other handlers of the same event run too.
    event.Skip();
}

CodeControlOptionsClass& EditorBehaviorFeatureClass::Options() { return App.Preferences.CodeControlOptions; }

void EditorBehaviorFeatureClass::SaveOptions() {
    // Without a configuration object the change stays in memory alone.
    if (wxConfigBase* config = wxConfigBase::Get()) {
        Options().Save(config);
        config->Flush();
    }
}

void EditorBehaviorFeatureClass::ToggleWordWrap() {
    Options().EnableWordWrap = !Options().EnableWordWrap;
    SaveOptions();
}

void EditorBehaviorFeatureClass::ToggleIndentationGuides() {
    Options().EnableIndentationGuides = !Options().EnableIndentationGuides;
    SaveOptions();
}

void EditorBehaviorFeatureClass::ToggleWhitespace() {
    Options().ShowWhitespace = !Options().ShowWhitespace;
    SaveOptions();
}

void EditorBehaviorFeatureClass::ZoomIn() {
    // At 50 the step to 51 is cut back to 50; the options are saved even when the value did not
    // change.
    Options().Zoom = std::min(Options().Zoom + 1, EDITOR_ZOOM_MAX);
    SaveOptions();
}

void EditorBehaviorFeatureClass::ZoomOut() {
    // At -35 the step to -36 is raised back to -35.
    Options().Zoom = std::max(Options().Zoom - 1, EDITOR_ZOOM_MIN);
    SaveOptions();
}

void EditorBehaviorFeatureClass::ZoomReset() {
    Options().Zoom = 0;
    SaveOptions();
}

}  // namespace qvn
