/*
 * Sets the control's brace highlight from the character just before a position and returns which
 * of the three outcomes it chose; each path overwrites the highlight left by the previous call.
 */
#include "project/code_control/brace_match_styler_class.h"

#include <algorithm>
#include <cstring>

#include "project/code_control/code_control_class.h"

namespace qvn {

BraceHighlightKind BraceMatchStep(CodeControlClass* control, int pos, const std::vector<int>& suppressingStyles) {
    const int style = control->GetStyleAt(pos);
    const bool suppressed =
        std::find(suppressingStyles.begin(), suppressingStyles.end(), style) != suppressingStyles.end();
    const int before = pos - 1;
    const int ch = before >= 0 ? control->GetCharAt(before) : 0;
    // strchr also matches the terminating null, so the test for ch > 0 is what keeps position 0,
    // where ch is 0, from counting as a brace.
    const bool isBrace = ch > 0 && std::strchr("()[]{}", ch) != nullptr;
    if (suppressed || !isBrace) {
        control->BraceHighlight(wxSTC_INVALID_POSITION, wxSTC_INVALID_POSITION);
        return BraceHighlightKind::None;
    }
    const int partner = control->BraceMatch(before);
    if (partner == wxSTC_INVALID_POSITION) {
        control->BraceBadLight(before);
        return BraceHighlightKind::Bad;
    }
    control->BraceHighlight(before, partner);
    return BraceHighlightKind::Pair;
}

}  // namespace qvn
