/*
 * Connects the view's providers and brace styler to editors through events: handlers bound in the
 * constructor register them on each opened or new editor and pass call tip clicks on, until the
 * destructor unbinds them.
 */
#include "features/php_auto_completion/php_auto_completion_view_class.h"

#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_events.h"

namespace qvn {

PhpAutoCompletionViewClass::PhpAutoCompletionViewClass(PhpAutoCompletionFeatureClass& feature)
    : Feature(feature),
      PhpAutoCompletionProvider(feature),
      TokenCompletionProvider(feature),
      PhpCallTipProvider(feature.Globals) {
    // Opened and new files share one handler, so both kinds of editor get the same set.
    Bind(EVENT_APP_FILE_OPENED, &PhpAutoCompletionViewClass::OnAppFileOpened, this);
    Bind(EVENT_APP_FILE_NEW, &PhpAutoCompletionViewClass::OnAppFileOpened, this);
    Bind(wxEVT_STC_CALLTIP_CLICK, &PhpAutoCompletionViewClass::OnCallTipClick, this);
}

PhpAutoCompletionViewClass::~PhpAutoCompletionViewClass() {
    // Unbind finds a handler only by the same event, method and object that Bind was given.
    Unbind(EVENT_APP_FILE_OPENED, &PhpAutoCompletionViewClass::OnAppFileOpened, this);
    Unbind(EVENT_APP_FILE_NEW, &PhpAutoCompletionViewClass::OnAppFileOpened, this);
    Unbind(wxEVT_STC_CALLTIP_CLICK, &PhpAutoCompletionViewClass::OnCallTipClick, this);
}

void PhpAutoCompletionViewClass::OnAppFileOpened(CodeControlEventClass& event) {
    if (CodeControlClass* control = event.GetCodeControl()) {
        control->AddCodeCompletionProvider(&PhpAutoCompletionProvider);
        control->AddCallTipProvider(&PhpCallTipProvider);
        control->AddBraceMatchStyler(&PhpBraceMatchStyler);
        control->AddCodeCompletionProvider(&TokenCompletionProvider);
    }
    // Without Skip the event would count as handled and later handlers would not see it.
    event.Skip();
}

void PhpAutoCompletionViewClass::OnCallTipClick(wxStyledTextEvent& event) { PhpCallTipProvider.OnCallTipClick(event); }

}  // namespace qvn
