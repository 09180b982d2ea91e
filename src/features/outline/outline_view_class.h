// The outline in the main window: the View-menu command that opens the
// "Outline" page, the editor events that it follows while the page exists,
// the lookups it starts on the first pool, the re-tags it follows, and the
// jump to a tag.
// GUI thread only.
#pragma once

#include "features/outline/outline_feature_class.h"
#include "project/view/feature_view_class.h"
#include "project_php/php_tag_class.h"

#include <vector>

namespace qvn {

class ActionEventClass;
class CodeControlEventClass;
class OutlineSearchCompleteEventClass;
class OutlineViewPanelClass;

// The view's fixed menu id: "Outline Current File".
enum { ID_OUTLINE_MENU = 16599 };

class OutlineViewClass : public FeatureViewClass {
public:
    explicit OutlineViewClass(OutlineFeatureClass& feature);
    ~OutlineViewClass() override;

    void AddViewMenuItems(wxMenu* viewMenu) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // Queues one lookup task for the strings (paths and class names) on the
    // first pool; earlier ones keep running.
    void StartSearch(const std::vector<UnicodeString>& searchStrings);
    // Opens the tag's file and selects its declaration; quiet when the tag,
    // the file or the declaration is not found.
    void JumpToTag(int tagId);
    // The panel while its page is open, else null.
    OutlineViewPanelClass* FindPanel() const;

    void OnOutlineMenu(wxCommandEvent& event);
    void OnAppFileFocused(CodeControlEventClass& event);
    void OnAppFileClosed(CodeControlEventClass& event);
    void OnAppFileOpened(CodeControlEventClass& event);
    void OnOutlineSearchComplete(OutlineSearchCompleteEventClass& event);
    // A re-tag (after a save, a change on disk, a walk) ended: the files the
    // outline shows are looked up again, so that their classes and functions
    // follow the new rows.
    void OnProjectIndexComplete(ActionEventClass& event);

    OutlineFeatureClass& Feature;
};

}  // namespace qvn
