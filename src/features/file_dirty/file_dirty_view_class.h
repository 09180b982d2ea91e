// The change ticker: every 500 ms, when the current editor was typed in since
// the last tick, clears its touched flag and publishes EVENT_APP_FILE_TYPED
// with it, so that features follow typing without running on every key.
//
// Threads: GUI thread only. The timer runs from EVENT_APP_READY to EVENT_APP_EXIT.
#pragma once

#include <wx/timer.h>

#include "features/file_dirty/file_dirty_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class FileDirtyViewClass : public FeatureViewClass {
public:
    explicit FileDirtyViewClass(FileDirtyFeatureClass& feature);
    ~FileDirtyViewClass() override;

    // One tick: what the timer does every 500 ms.
    void Tick();

    FileDirtyFeatureClass& Feature;
    wxTimer Timer;

private:
    void OnTimer(wxTimerEvent& event);
    void OnAppReady(wxCommandEvent& event);
    void OnAppExit(wxCommandEvent& event);
};

}  // namespace qvn
