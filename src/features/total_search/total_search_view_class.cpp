/*
 * Connects the search dialog to the menu, the shortcut list and the opening of hits. The menu
 * command runs the dialog modally; the dialog receives pointers to a local hit list and line
 * number, and these go to OpenResults after a confirmed, non-empty choice. OpenResults then sends
 * each hit to the feature object by its type. Tags take a longer way, because their declaration is
 * also selected in the editor after the open command.
 */
#include "features/total_search/total_search_view_class.h"

#include "features/total_search/total_search_dialog_class.h"
#include "project/code_control/code_control_class.h"
#include "project/notebook/notebook_class.h"

#include <wx/menu.h>

namespace qvn {

TotalSearchViewClass::TotalSearchViewClass(TotalSearchFeatureClass& feature) : Feature(feature) {
    Bind(wxEVT_MENU, &TotalSearchViewClass::OnTotalSearch, this, ID_TOTAL_SEARCH_MENU);
}

void TotalSearchViewClass::AddSearchMenuItems(wxMenu* searchMenu) {
    searchMenu->Append(ID_TOTAL_SEARCH_MENU, _("Razuv Urudav\tCTRL+R"), _("Search for project resources"));
}

void TotalSearchViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    AddDynamicCmd({{ID_TOTAL_SEARCH_MENU, wxT("Resource-Search For Resource ...")}}, shortcuts);
}

void TotalSearchViewClass::OpenTag(const PhpTagClass& tag) {
    // An open file may differ from the disk: its editor's text is searched.
    CodeControlClass* open = FindCodeControl(tag.GetFullPath());
    // This copy lives until the method returns, so the pointer passed to the feature stays valid
    // during the call.
    UnicodeString openText;
    if (open) {
        openText = open->GetSafeText();
    }
    int position = -1;
    int length = -1;
    // The pointer is null only when no editor has the file. An open but empty editor still passes
    // its empty text, so the disk copy is not searched in its place.
    if (!Feature.OpenTag(tag, open ? &openText : nullptr, position, length)) {
        return;
    }
    // The open command leaves the caret at the range's start; the hit's
    // declaration is selected here.
    CodeControlClass* shown = FindCodeControl(tag.GetFullPath());
    // The editor is looked up a second time because the open command may have just created it; the
    // earlier pointer can be null. Without an editor the selection is skipped.
    if (shown) {
        shown->SetSelectionAndEnsureVisible(position, position + length);
    }
}

void TotalSearchViewClass::OpenResults(const std::vector<TotalTagResultClass>& results, int lineNumber) {
    for (const TotalTagResultClass& result : results) {
        switch (result.Type) {
            case TotalTagResultClass::FILE_TAG:
                Feature.OpenFileAtLine(result.FileTag.FullPath, lineNumber);
                break;
            case TotalTagResultClass::CLASS_TAG:
            case TotalTagResultClass::MEMBER_TAG:
            case TotalTagResultClass::FUNCTION_TAG:
                OpenTag(result.PhpTag);
                break;
            case TotalTagResultClass::TABLE_DATA_TAG:
                Feature.OpenDbTableData(result.TableTag);
                break;
            case TotalTagResultClass::TABLE_DEFINITION_TAG:
                Feature.OpenDbTableDefinition(result.TableTag);
                break;
            case TotalTagResultClass::DIRECTORY_TAG:
                Feature.OpenDirectory(result.DirectoryTag);
                break;
            // A hit of an unlisted type is ignored and the loop goes on with the next one.
            default:
                break;
        }
    }
}

void TotalSearchViewClass::OnTotalSearch(wxCommandEvent&) {
    std::vector<TotalTagResultClass> chosen;
    int lineNumber = 0;
    CodeControlClass* codeControl = nullptr;
    NotebookClass* notebook = nullptr;
    GetCurrentCodeControlWithNotebook(codeControl, notebook);
    TotalSearchDialogClass dialog(GetMainWindow(), Feature, &chosen, &lineNumber);
    if (dialog.ShowModal() == wxOK && !chosen.empty()) {
        // Focus moves to the notebook before the hits are opened, so that it does not take focus
        // away from whatever they show.
        if (notebook) {
            notebook->SetFocus();
        }
        OpenResults(chosen, lineNumber);
    }
}

}  // namespace qvn
