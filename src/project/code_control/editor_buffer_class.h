// What logic without windows (find and replace, the file operations, the
// change ticker) needs of one open editor and of the set of open editors.
// GuiEditorBufferClass forwards to a CodeControlClass; the notebooks'
// implementation of BufferNotebookClass belongs to the main window.
//
// Positions: "char" offsets are UTF-16 code units, "byte" positions are
// Scintilla's; lines are 1-based. Threads: GUI thread only; background tasks
// get copies of the text, never a buffer.
#pragma once

#include <unicode/unistr.h>

namespace qvn {

class CodeControlClass;

class EditorBufferClass {
public:
    virtual ~EditorBufferClass() = default;
    virtual icu::UnicodeString GetSafeText() = 0;
    virtual void SetText(const icu::UnicodeString& text) = 0;
    virtual icu::UnicodeString GetSelectedText() = 0;
    // -1 unless exactly one selection exists.
    virtual int GetSelectionStart() = 0;
    virtual int GetSelectionEnd() = 0;
    virtual void SetSelectionByCharacterPosition(int start, int end, bool moveCaret) = 0;
    virtual void ReplaceSelection(const icu::UnicodeString& text) = 0;
    // The caret as a byte position.
    virtual int GetCurrentPos() = 0;
    virtual int GetLineNumber(int bytePosition) = 0;
    virtual int CharacterToBytePosition(int charPosition) = 0;
    virtual int ByteToCharacterPosition(int bytePosition) = 0;
    virtual void ClearSearchMarkers() = 0;
    virtual void MarkSearchHit(int byteStart, int byteLength) = 0;
    // The end character is included in the marked range.
    virtual void MarkSearchHitOnLine(int line, int start, int end, bool found) = 0;
    virtual void MarkSearchHitAndGoto(int line, int start, int end, bool found) = 0;
    virtual bool IsModified() = 0;
    virtual bool IsNew() = 0;
    virtual bool IsTouched() = 0;
    virtual void SetTouched(bool touched) = 0;
};

class BufferNotebookClass {
public:
    virtual ~BufferNotebookClass() = default;
    virtual int GetEditorCount() = 0;
    virtual int GetModifiedEditorCount() = 0;
};

// Made on the stack for the moment a control is needed; the control is not owned.
class GuiEditorBufferClass : public EditorBufferClass {
public:
    explicit GuiEditorBufferClass(CodeControlClass* control) : Control(control) {}

    icu::UnicodeString GetSafeText() override;
    // The caret goes back to where it was when that is inside the new text;
    // the anchor stays at the start.
    void SetText(const icu::UnicodeString& text) override;
    icu::UnicodeString GetSelectedText() override;
    int GetSelectionStart() override;
    int GetSelectionEnd() override;
    void SetSelectionByCharacterPosition(int start, int end, bool moveCaret) override;
    void ReplaceSelection(const icu::UnicodeString& text) override;
    int GetCurrentPos() override;
    int GetLineNumber(int bytePosition) override;
    int CharacterToBytePosition(int charPosition) override;
    int ByteToCharacterPosition(int bytePosition) override;
    void ClearSearchMarkers() override;
    void MarkSearchHit(int byteStart, int byteLength) override;
    void MarkSearchHitOnLine(int line, int start, int end, bool found) override;
    void MarkSearchHitAndGoto(int line, int start, int end, bool found) override;
    bool IsModified() override;
    bool IsNew() override;
    bool IsTouched() override;
    void SetTouched(bool touched) override;

private:
    CodeControlClass* Control;
};

}  // namespace qvn
