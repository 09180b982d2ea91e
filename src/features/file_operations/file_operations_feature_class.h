// The File menu's enabling rules, as predicates over the editor and notebook
// interfaces so that they hold without windows.
//
// Threads: GUI thread only (the interfaces touch windows).
#pragma once

#include "project/app/feature_class.h"

namespace qvn {

class BufferNotebookClass;
class EditorBufferClass;

class FileOperationsFeatureClass : public FeatureClass {
public:
    explicit FileOperationsFeatureClass(AppClass& app) : FeatureClass(app) {}

    // The text differs from its save point.
    bool IsSaveEnabled(EditorBufferClass& buffer) const;
    // Any editor open; more than one while a page is being closed (it still
    // counts). The same rule enables Close.
    bool IsSaveAsEnabled(BufferNotebookClass& notebook, bool isClosing) const;
    // Any open editor modified.
    bool IsSaveAllEnabled(BufferNotebookClass& notebook) const;
    // Modified and has a file to reload.
    bool IsRevertEnabled(EditorBufferClass& buffer) const;
};

}  // namespace qvn
