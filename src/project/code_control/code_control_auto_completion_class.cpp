#include "project/code_control/code_control_auto_completion_class.h"

#include <wx/frame.h>

#include "project/code_control/auto_completion_suggestion_list_box_class.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/code_control_options_class.h"

namespace qvn {

namespace {

// Typed characters that close the popup (and are still typed).
const wxString HideCharacters = wxT("!@#$%^&*()+-=[]{}|;'\",./<? ");

}  // namespace

CodeControlAutoCompletionClass::CodeControlAutoCompletionClass(CodeControlClass& control)
    : Control(control), Popup(nullptr) {
    Control.Bind(wxEVT_KEY_DOWN, &CodeControlAutoCompletionClass::OnKeyDown, this);
    Control.Bind(wxEVT_CHAR, &CodeControlAutoCompletionClass::OnChar, this);
    Bind(EVENT_AUTOCOMPLETE_SELECTION, &CodeControlAutoCompletionClass::OnSuggestionSelected, this);
    Bind(EVENT_AUTOCOMPLETE_CANCEL, &CodeControlAutoCompletionClass::OnCancel, this);
}

CodeControlAutoCompletionClass::~CodeControlAutoCompletionClass() {
    Control.Unbind(wxEVT_KEY_DOWN, &CodeControlAutoCompletionClass::OnKeyDown, this);
    Control.Unbind(wxEVT_CHAR, &CodeControlAutoCompletionClass::OnChar, this);
}

CodeCompletionRequestClass CodeControlAutoCompletionClass::BuildRequest() const {
    const int pos = Control.GetCurrentPos();
    const int start = Control.WordStartPosition(pos, true);
    const int end = Control.WordEndPosition(pos, true);
    CodeCompletionRequestClass request;
    request.FileName = Control.GetFileName();
    request.FileIdentifier = Control.GetIdString();
    request.Word = Control.GetSafeTextRange(start, end);
    request.Changes = &Control.GetChangeLog();
    // Last, as reading a range across Scintilla's gap moves the gap to the
    // range's start, and the bytes before the gap stay where they are only
    // while the gap does not move below them. After a key the gap is at the
    // caret: the pointer moves no text; else the gap goes to the end.
    if (pos > 0) {
        const char* bytes = Control.GetGapPosition() >= pos ? Control.GetRangePointer(0, pos)
                                                            : Control.GetCharacterPointer();
        request.Utf8UpToCaret = std::string_view(bytes, static_cast<size_t>(pos));
    }
    return request;
}

void CodeControlAutoCompletionClass::Start(std::vector<AutoCompletionSuggestionClass>& suggestions,
                                           wxString& statusText) {
    const int type = Control.GetFileType();
    std::vector<CodeCompletionProviderClass*> serving;
    for (CodeCompletionProviderClass* provider : Control.GetCodeCompletionProviders()) {
        if (provider->DoesSupport(type)) {
            serving.push_back(provider);
        }
    }
    if (serving.empty()) {
        return;
    }
    const CodeCompletionRequestClass request = BuildRequest();
    for (CodeCompletionProviderClass* provider : serving) {
        provider->Provide(request, suggestions, statusText);
    }
}

void CodeControlAutoCompletionClass::Start() {
    std::vector<AutoCompletionSuggestionClass> suggestions;
    wxString statusText;
    Start(suggestions, statusText);
    // A word that already is the only candidate needs no list: Enter must
    // stay a line break.
    const int pos = Control.GetCurrentPos();
    if (suggestions.size() == 1 &&
        suggestions.front().Label == Control.GetTextRange(Control.WordStartPosition(pos, true), pos)) {
        suggestions.clear();
    }
    if (!suggestions.empty()) {
        if (!Popup) {
            // The popup keeps the font it was made with.
            const wxFont font = FindByStcStyle(Control.GetCodeControlOptions().PhpStyles, 118).Font;
            Popup = new AutoCompletionSuggestionListBoxClass(&Control, font, this);
        }
        const int start = Control.WordStartPosition(Control.GetCurrentPos(), true);
        Popup->Move(Control.ClientToScreen(Control.PointFromPosition(start)) + wxPoint(0, 20));
        Popup->SetSuggestions(suggestions);
        Control.CallTipCancel();
    } else if (Popup) {
        Popup->Dismiss();
    }
    if (!statusText.empty()) {
        Control.SetFirstStatusText(statusText);
    }
}

void CodeControlAutoCompletionClass::HidePopup() {
    if (Popup) {
        Popup->Hide();
    }
}

bool CodeControlAutoCompletionClass::IsPopupShown() const { return Popup && Popup->IsShown(); }

void CodeControlAutoCompletionClass::InsertSuggestion(const AutoCompletionSuggestionClass& suggestion) {
    const int pos = Control.GetCurrentPos();
    Control.SetSelection(Control.WordStartPosition(pos, true), pos);
    Control.ReplaceSelection(suggestion.InsertText);
    // What the user may type again out of habit right after a call: "(" after
    // "name(", "(" and then ")" after "name()".
    Absorbable.clear();
    if (suggestion.InsertText.EndsWith(wxT("()"))) {
        Absorbable = wxT("()");
    } else if (suggestion.InsertText.EndsWith(wxT("("))) {
        Absorbable = wxT("(");
    }
    AbsorbAt = Control.GetCurrentPos();
    AbsorbModification = Control.GetModificationCount();
    Control.SetFocus();
    Control.HandleCallTip(0, true);
}

void CodeControlAutoCompletionClass::OnKeyDown(wxKeyEvent& event) {
    if (!IsPopupShown()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // Without a selected entry Enter is an ordinary key: the typed
            // word must not be replaced by nothing.
            if (Popup->GetSelectedIndex() < 0) {
                Popup->Dismiss();
                event.Skip();
                return;
            }
            InsertSuggestion(Popup->GetSelectedSuggestion());
            Popup->Dismiss();
            return;
        case WXK_UP: Popup->SelectPrevious(); return;
        case WXK_DOWN: Popup->SelectNext(); return;
        case WXK_END:
        case WXK_HOME:
        case WXK_LEFT:
        case WXK_RIGHT:
        case WXK_PAGEUP:
        case WXK_PAGEDOWN:
        case WXK_ESCAPE: Popup->Dismiss(); break;
        // Asked again before the key deletes anything: the word as it was.
        case WXK_BACK: Start(); break;
        default: break;
    }
    event.Skip();
}

void CodeControlAutoCompletionClass::OnChar(wxKeyEvent& event) {
    const wxChar ch = static_cast<wxChar>(event.GetUnicodeKey());
    // A parenthesis typed right after a completion that ended in it is that
    // one: nothing else typed, the caret where the completion left it.
    const bool absorbed = !Absorbable.empty() && ch == Absorbable[0] && AbsorbAt == Control.GetCurrentPos() &&
                          AbsorbModification == Control.GetModificationCount();
    if (absorbed) {
        Absorbable.Remove(0, 1);
        return;
    }
    Absorbable.clear();
    if (Popup && ch != 0 && HideCharacters.Find(ch) != wxNOT_FOUND) {
        Popup->Dismiss();
    }
    event.Skip();
}

void CodeControlAutoCompletionClass::OnSuggestionSelected(AutoCompletionSuggestionSelectedEventClass& event) {
    InsertSuggestion(event.Suggestion);
}

void CodeControlAutoCompletionClass::OnCancel(wxCommandEvent&) {
    HidePopup();
    if (wxWindow* grandParent = Control.GetGrandParent()) {
        grandParent->SetFocus();
    }
    Control.SetFocus();
}

}  // namespace qvn
