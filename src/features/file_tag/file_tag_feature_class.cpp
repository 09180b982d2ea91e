/*
 * Hands the addresses of its two member factories to the application's index factories when the
 * ready event arrives, and skips that event so that other handlers receive it as well.
 */
#include "features/file_tag/file_tag_feature_class.h"

#include "project/app/app_class.h"
#include "project/app/app_events.h"

namespace qvn {

FileTagFeatureClass::FileTagFeatureClass(AppClass& app) : FeatureClass(app), FileTagIndexFactory(app.AppState) {
    Bind(EVENT_APP_READY, &FileTagFeatureClass::OnAppReady, this);
}

FileTagFeatureClass::~FileTagFeatureClass() {
    Unbind(EVENT_APP_READY, &FileTagFeatureClass::OnAppReady, this);
}

void FileTagFeatureClass::OnAppReady(wxCommandEvent& event) {
    App.IndexFactories.AddFactory(&FileTagIndexFactory);
    App.IndexFactories.AddFactory(&DirectoryNameIndexFactory);
    event.Skip();
}

}  // namespace qvn
