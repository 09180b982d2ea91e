// The PHP tag feature's window half: Search > "Index" (wipe and rebuild the
// tag cache under a gauge dialog), "Jump To Resource Under Cursor" (F12, the
// editor's "Jump To Source" and a Ctrl+click on a hot spot) with the tag
// search dialog when the jump is ambiguous, and the hand-over of each open
// editor's text to the tag cache and to a working cache while the user types.
//
// Threads: GUI thread. The builders run on the features' pool, the contents
// updates and re-tags on the sequence pool (PhpTagFeatureClass).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

#include "features/php_tag/php_tag_feature_class.h"
#include "features/php_tag/php_tag_typing_tasks.h"
#include "project/view/feature_view_class.h"
#include "project_php/php_tag_class.h"

class wxMenuItem;
class wxStyledTextEvent;

namespace qvn {

class ActionEventClass;
class CodeControlEventClass;
class GaugeDialogClass;
class ProjectFileCountEventClass;
class WorkingCacheCompleteEventClass;

enum {
    ID_PHP_TAG_MENU_INDEX = 16399,
    ID_PHP_TAG_MENU_JUMP_TO_RESOURCE = 16400,
    ID_PHP_TAG_CONTEXT_JUMP_TO_SOURCE = 16402,
};

// The event ids of the view's file count and working-cache builders.
extern const int ID_PHP_TAG_FILE_COUNT;
extern const int ID_PHP_TAG_WORKING_CACHE;

class PhpTagViewClass : public FeatureViewClass {
public:
    explicit PhpTagViewClass(PhpTagFeatureClass& feature);
    ~PhpTagViewClass() override;

    void AddSearchMenuItems(wxMenu* searchMenu) override;
    void AddCodeControlClassContextMenuItems(wxMenu* menu) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // Opens the tag's file and selects its declaration (a file-name search
    // text only opens the file; "file:line" goes to the line). A missing file
    // logs ERR_FILE_LOAD.
    void OpenTag(const wxString& searchText, const PhpTagClass& tag);

    // Shows the tag search dialog for an ambiguous jump; true when the user
    // chose tags. Tests replace it.
    virtual bool ChooseTags(const wxString& searchText, const std::vector<PhpTagClass>& matches,
                            std::vector<PhpTagClass>& chosen);
    // Asks whether to go on above the cap; tests replace it.
    virtual bool ConfirmLargeIndex(int maxFiles);

    PhpTagFeatureClass& Feature;
    wxMenuItem* IndexMenuItem;
    GaugeDialogClass* WipeGauge;
    // The newest texts waiting for a builder and for a contents update.
    PendingTextsClass BuilderTexts;
    PendingTextsClass ContentsTexts;
    // A walk or re-tag ended since the last sequence ended: the files that
    // could not be indexed are looked for when the sequence ends.
    bool ProjectIndexEnded = false;
    // Restarted by every typing tick and every working cache that arrives;
    // when typing pauses it gives the heap's freed pages (old caches, the
    // texts of the keys) back to the system and drops SpareText.
    wxTimer TrimTimer;
    // The last text copied for the typing tasks: while typing goes on, the
    // next tick copies into its room once no task holds it any more, rather
    // than into new pages, which cost the GUI thread several times the copy.
    std::shared_ptr<std::string> SpareText;

    void OnIndex(wxCommandEvent& event);
    void OnJumpToResource(wxCommandEvent& event);
    void OnHotspotClick(wxStyledTextEvent& event);
    void OnAppFileOpened(CodeControlEventClass& event);
    void OnAppFileReverted(CodeControlEventClass& event);
    void OnAppFileTyped(CodeControlEventClass& event);
    void OnAppFileClosed(CodeControlEventClass& event);
    void OnProjectsChanged(wxEvent& event);
    void OnSequenceComplete(wxThreadEvent& event);
    void OnProjectIndexComplete(ActionEventClass& event);
    void OnTagCacheInitComplete(ActionEventClass& event);
    void OnWorkingCacheComplete(WorkingCacheCompleteEventClass& event);
    void OnProjectFileCountComplete(ProjectFileCountEventClass& event);

private:
    // Queues the builder (PHP only), the re-tag of a non-PHP project file
    // from disk (when retagOtherFiles) and the contents update.
    void FollowText(CodeControlClass* control, bool retagOtherFiles);
    // The tags at the word ending at byteEnd of the control's text.
    std::vector<PhpTagClass> TagsAtWordEnd(CodeControlClass* control, int byteEnd, wxString& status);
    // The one match that lies in the same project as the control's file.
    bool UniqueMatchInProject(CodeControlClass* control, const std::vector<PhpTagClass>& matches,
                              PhpTagClass& match);
    void ShowStatus(const wxString& status);
    bool IsOpenIdentifier(const wxString& fileIdentifier);
};

}  // namespace qvn
