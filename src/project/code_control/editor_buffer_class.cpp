/*
 * Adapts a CodeControlClass to the window-free editor interface by forwarding each call to it. The
 * work done here is at the edges: converting text for wxWidgets, turning Scintilla's 0-based lines
 * into 1-based ones, and turning an inclusive end into a length. The control pointer is used
 * unchecked, so it must be non-null and outlive the adapter.
 */
#include "project/code_control/editor_buffer_class.h"

#include "project/code_control/code_control_class.h"
#include "project/text/string_conversions.h"

namespace qvn {

icu::UnicodeString GuiEditorBufferClass::GetSafeText() {
    return Control->GetSafeText();
}

void GuiEditorBufferClass::SetText(const icu::UnicodeString& text) {
    const int caret = Control->GetCurrentPos();
    Control->SetUnicodeText(text);
    // The comparison is strict: a caret at byte 10 is put back in a text of 11 bytes, but not in
    // one of exactly 10.
    if (caret < Control->GetLength()) {
        Control->SetCurrentPos(caret);
    }
}

icu::UnicodeString GuiEditorBufferClass::GetSelectedText() {
    // These are the control's own byte positions, not the character offsets that this class's
    // GetSelectionStart and GetSelectionEnd return.
    const int start = Control->GetSelectionStart();
    return Control->GetSafeTextRange(start, Control->GetSelectionEnd());
}

int GuiEditorBufferClass::GetSelectionStart() {
    int start = -1;
    int end = -1;
    // The control's false result becomes -1, so callers must test for it before using the offset.
    return Control->GetSelectionByCharacterPosition(start, end) ? start : -1;
}

int GuiEditorBufferClass::GetSelectionEnd() {
    int start = -1;
    int end = -1;
    return Control->GetSelectionByCharacterPosition(start, end) ? end : -1;
}

void GuiEditorBufferClass::SetSelectionByCharacterPosition(int start, int end, bool moveCaret) {
    Control->SetSelectionByCharacterPosition(start, end, moveCaret);
}

void GuiEditorBufferClass::ReplaceSelection(const icu::UnicodeString& text) {
    Control->ReplaceSelection(IcuToWx(text));
}

int GuiEditorBufferClass::GetCurrentPos() {
    return Control->GetCurrentPos();
}

int GuiEditorBufferClass::GetLineNumber(int bytePosition) {
    return Control->LineFromPosition(bytePosition) + 1;
}

int GuiEditorBufferClass::CharacterToBytePosition(int charPosition) {
    return Control->CharacterToBytePosition(charPosition);
}

int GuiEditorBufferClass::ByteToCharacterPosition(int bytePosition) {
    return Control->ByteToCharacterPosition(bytePosition);
}

void GuiEditorBufferClass::ClearSearchMarkers() {
    Control->ClearSearchMarkers();
}

void GuiEditorBufferClass::MarkSearchHit(int byteStart, int byteLength) {
    Control->MarkSearchHit(byteStart, byteLength);
}

void GuiEditorBufferClass::MarkSearchHitOnLine(int line, int start, int end, bool found) {
    Control->MarkSearchHitLine(line, found);
    // The end is inclusive, hence the + 1: start 4 and end 6 mark 3 characters.
    Control->MarkSearchHitByCharacterPosition(start, end - start + 1);
}

void GuiEditorBufferClass::MarkSearchHitAndGoto(int line, int start, int end, bool found) {
    Control->MarkSearchHitAndGoto(line, start, end, found);
}

bool GuiEditorBufferClass::IsModified() {
    return Control->GetModify();
}

bool GuiEditorBufferClass::IsNew() {
    return Control->IsNew();
}

bool GuiEditorBufferClass::IsTouched() {
    return Control->IsTouched();
}

void GuiEditorBufferClass::SetTouched(bool touched) {
    Control->SetTouched(touched);
}

}  // namespace qvn
