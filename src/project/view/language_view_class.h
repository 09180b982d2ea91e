// The base of the light language views: on every editor that is created or
// opened it registers the view's brace-match styler and completion provider
// (either may be null); each decides by the file type whether it serves.
//
// Threads: GUI thread only. The view owns neither object; the derived view
// does, and outlives every editor.
#pragma once

#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_events.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class LanguageViewClass : public FeatureViewClass {
public:
    LanguageViewClass(BraceMatchStylerClass* styler, CodeCompletionProviderClass* provider)
        : Styler(styler), Provider(provider) {
        Bind(EVENT_APP_FILE_NEW, &LanguageViewClass::OnAppFileOpened, this);
        Bind(EVENT_APP_FILE_OPENED, &LanguageViewClass::OnAppFileOpened, this);
    }
    ~LanguageViewClass() override {
        Unbind(EVENT_APP_FILE_NEW, &LanguageViewClass::OnAppFileOpened, this);
        Unbind(EVENT_APP_FILE_OPENED, &LanguageViewClass::OnAppFileOpened, this);
    }

protected:
    // Registers the objects on the event's editor; derived views that need
    // more call it first.
    virtual void OnAppFileOpened(CodeControlEventClass& event) {
        if (CodeControlClass* control = event.GetCodeControl()) {
            if (Provider) {
                control->AddCodeCompletionProvider(Provider);
            }
            if (Styler) {
                control->AddBraceMatchStyler(Styler);
            }
        }
        event.Skip();
    }

private:
    BraceMatchStylerClass* Styler;
    CodeCompletionProviderClass* Provider;
};

}  // namespace qvn
