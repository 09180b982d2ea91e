// The completion view: owns the PHP completion provider, the word completion
// of other documents, the PHP call tips and the PHP brace styler, and
// registers all four on every editor that is opened or created; each serves
// the file types its DoesSupport accepts. Clicks on a call tip's arrows go to
// the call-tip provider. No menus, panels or pages.
//
// Threads: GUI thread only. Lives from start-up to exit, longer than every
// editor that holds its providers.
#pragma once

#include <wx/stc/stc.h>

#include "features/php_auto_completion/php_auto_completion_feature_class.h"
#include "features/php_auto_completion/php_auto_completion_provider_class.h"
#include "features/php_auto_completion/php_call_tip_provider_class.h"
#include "features/php_auto_completion/token_completion_provider_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class CodeControlEventClass;

class PhpAutoCompletionViewClass : public FeatureViewClass {
public:
    explicit PhpAutoCompletionViewClass(PhpAutoCompletionFeatureClass& feature);
    ~PhpAutoCompletionViewClass() override;

    void OnAppFileOpened(CodeControlEventClass& event);
    void OnCallTipClick(wxStyledTextEvent& event);

    PhpAutoCompletionFeatureClass& Feature;
    PhpAutoCompletionProviderClass PhpAutoCompletionProvider;
    TokenCompletionProviderClass TokenCompletionProvider;
    PhpCallTipProviderClass PhpCallTipProvider;
    PhpBraceMatchStylerClass PhpBraceMatchStyler;
};

}  // namespace qvn
