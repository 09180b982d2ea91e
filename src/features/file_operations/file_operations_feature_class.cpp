/*
 * Answers whether each File command applies, from the state of the editor or notebook passed in,
 * and stores nothing.
 */
#include "features/file_operations/file_operations_feature_class.h"

#include "project/code_control/editor_buffer_class.h"

namespace qvn {

bool FileOperationsFeatureClass::IsSaveEnabled(EditorBufferClass& buffer) const {
    return buffer.IsModified();
}

bool FileOperationsFeatureClass::IsSaveAsEnabled(BufferNotebookClass& notebook, bool isClosing) const {
    // With one page open the count is 1: enabled normally (1 > 0), disabled while that page closes
    // (1 > 1 fails).
    return notebook.GetEditorCount() > (isClosing ? 1 : 0);
}

bool FileOperationsFeatureClass::IsSaveAllEnabled(BufferNotebookClass& notebook) const {
    return notebook.GetModifiedEditorCount() > 0;
}

bool FileOperationsFeatureClass::IsRevertEnabled(EditorBufferClass& buffer) const {
    return buffer.IsModified() && !buffer.IsNew();
}

}  // namespace qvn
