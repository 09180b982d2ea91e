// The interfaces through which language support plugs into the editor control:
// completion providers, call-tip providers and brace-match stylers, with the
// request a completion provider gets and the suggestion it gives back. A
// control keeps a list of each kind and asks every entry whose DoesSupport
// accepts its file type (FileTypeClass::FileType values: 1 PHP, 3 CSS, ...).
//
// Ownership: the view that registers an implementation owns it and outlives
// every control; controls hold plain pointers. Threads: GUI thread only.
#pragma once

#include <string_view>
#include <vector>

#include <unicode/stringpiece.h>
#include <unicode/unistr.h>
#include <wx/string.h>

#include "project/code_control/text_change_log_class.h"

namespace qvn {

class CodeControlClass;

// One suggestion of the completion list; copyable.
class AutoCompletionSuggestionClass {
public:
    // Shown in the list; also the (case-insensitive) sort and de-duplication key.
    wxString Label;
    // Replaces the part of the word before the caret when chosen.
    wxString InsertText;
    // Index into the popup's image list; -1 shows no image.
    int ImageIndex = -1;

    AutoCompletionSuggestionClass() = default;
    AutoCompletionSuggestionClass(const wxString& label, const wxString& insertText, int imageIndex = -1)
        : Label(label), InsertText(insertText), ImageIndex(imageIndex) {}

    // Compared by Label without regard to case.
    bool operator<(const AutoCompletionSuggestionClass& other) const {
        return Label.CmpNoCase(other.Label) < 0;
    }
    bool operator==(const AutoCompletionSuggestionClass& other) const {
        return Label.CmpNoCase(other.Label) == 0;
    }
};

// What a completion provider is asked about; built for one request.
class CodeCompletionRequestClass {
public:
    // The control's file name; empty for an untitled page.
    wxString FileName;
    // The control's GetIdString: the name of its text in the tag caches.
    wxString FileIdentifier;
    // The UTF-8 text from the start of the document to the caret: the
    // editor's own bytes, not a copy, valid only while the request is served
    // and nothing reads or changes the editor's text meanwhile.
    std::string_view Utf8UpToCaret;
    // Where the control's text changed lately; null when not known (every
    // request is then a new text).
    const TextChangeLogClass* Changes = nullptr;
    // The word around the caret (word characters only); may be empty.
    icu::UnicodeString Word;

    // Utf8UpToCaret in UTF-16, converted on the first call: a copy of the
    // whole text before the caret, for what needs all of it.
    const icu::UnicodeString& TextUpToCaret() const {
        if (!Converted) {
            Text = icu::UnicodeString::fromUTF8(icu::StringPiece(Utf8UpToCaret.data(),
                                                                 static_cast<int32_t>(Utf8UpToCaret.size())));
            Converted = true;
        }
        return Text;
    }

private:
    mutable bool Converted = false;
    mutable icu::UnicodeString Text;
};

class CodeCompletionProviderClass {
public:
    virtual ~CodeCompletionProviderClass() = default;
    virtual bool DoesSupport(int fileType) = 0;
    // Appends its suggestions (never removes earlier ones) and may set the
    // status text, which the caller shows in the status bar when not empty.
    virtual void Provide(const CodeCompletionRequestClass& request,
                         std::vector<AutoCompletionSuggestionClass>& suggestions, wxString& statusText) = 0;
};

class CallTipProviderClass {
public:
    virtual ~CallTipProviderClass() = default;
    virtual bool DoesSupport(int fileType) = 0;
    // Called with character 0 and force false on every caret or text update,
    // with the typed character after each character added, and with 0 and
    // force true after a completion was inserted; shows, updates or cancels
    // the control's call tip itself.
    virtual void ProvideTip(CodeControlClass* control, wxChar typedCharacter, bool force,
                            wxString& statusText) = 0;
};

class BraceMatchStylerClass {
public:
    virtual ~BraceMatchStylerClass() = default;
    virtual bool DoesSupport(int fileType) = 0;
    // Called on every update of the control; sets its brace highlight itself.
    virtual void Style(CodeControlClass* control, int caretPosition) = 0;
};

}  // namespace qvn
