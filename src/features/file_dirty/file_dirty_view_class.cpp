/*
 * Polls the current editor on a timer and turns its touched flag into one published event, so a
 * burst of keystrokes within a tick is reported once. The constructor binds the handlers, the
 * ready event starts the timer, and the exit event or the destructor stops it. Only the current
 * editor is looked at, so a flag on another one waits until that editor is current at a tick.
 */
#include "features/file_dirty/file_dirty_view_class.h"

#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_buffer_class.h"
#include "project/app/app_events.h"
#include "project/code_control/editor_events.h"

namespace qvn {

namespace {

const int ID_FILE_DIRTY_TIMER = wxNewId();
constexpr int TICK_MILLISECONDS = 500;

}  // namespace

FileDirtyViewClass::FileDirtyViewClass(FileDirtyFeatureClass& feature)
    : Feature(feature), Timer(this, ID_FILE_DIRTY_TIMER) {
    Bind(wxEVT_TIMER, &FileDirtyViewClass::OnTimer, this, ID_FILE_DIRTY_TIMER);
    Bind(EVENT_APP_READY, &FileDirtyViewClass::OnAppReady, this);
    Bind(EVENT_APP_EXIT, &FileDirtyViewClass::OnAppExit, this);
}

FileDirtyViewClass::~FileDirtyViewClass() {
    Timer.Stop();
    Unbind(wxEVT_TIMER, &FileDirtyViewClass::OnTimer, this, ID_FILE_DIRTY_TIMER);
    Unbind(EVENT_APP_READY, &FileDirtyViewClass::OnAppReady, this);
    Unbind(EVENT_APP_EXIT, &FileDirtyViewClass::OnAppExit, this);
}

void FileDirtyViewClass::Tick() {
    CodeControlClass* control = GetCurrentCodeControl();
    if (!control) {
        return;
    }
    GuiEditorBufferClass buffer(control);
    if (buffer.IsTouched()) {
        // The flag is cleared before publishing: if a handler's own edit sets it again, the next
        // tick still sees it.
        buffer.SetTouched(false);
        CodeControlEventClass typed(EVENT_APP_FILE_TYPED, control);
        Feature.App.EventSink.Publish(typed);
    }
}

void FileDirtyViewClass::OnTimer(wxTimerEvent&) { Tick(); }

void FileDirtyViewClass::OnAppReady(wxCommandEvent& event) {
    Timer.Start(TICK_MILLISECONDS, wxTIMER_CONTINUOUS);
    event.Skip();
}

void FileDirtyViewClass::OnAppExit(wxCommandEvent& event) {
    Timer.Stop();
    event.Skip();
}

}  // namespace qvn
