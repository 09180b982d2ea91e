// The file-tag feature: owns the factories of the file index and of the
// directory-name index and registers them with the hub's index factories
// when the application is ready. It has no view and no settings.
//
// Threads: GUI thread only.
#pragma once

#include <wx/event.h>

#include "project/index/directory_name_index_class.h"
#include "project/app/feature_class.h"
#include "project/index/file_index_class.h"

namespace qvn {

class FileTagFeatureClass : public FeatureClass {
public:
    explicit FileTagFeatureClass(AppClass& app);
    ~FileTagFeatureClass() override;

    FileTagIndexFactoryClass FileTagIndexFactory;
    DirectoryNameIndexFactoryClass DirectoryNameIndexFactory;

private:
    // Registers the file index's factory, then the directory-name index's.
    void OnAppReady(wxCommandEvent& event);
};

}  // namespace qvn
