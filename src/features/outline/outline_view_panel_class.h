// The "Outline" page of the Outlines notebook: a tree with one top-level item
// per outlined file or class, its members below, filter and sort menus, and
// the Add (file search), Sync and Help buttons.
//
// Threads: GUI thread only. The notebook owns the panel; the tree owns its
// image list and item data.
#pragma once

#include "features/outline/outline_search_action_class.h"

#include <wx/bmpbuttn.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include <vector>

class wxMenu;

namespace qvn {

class OutlineFeatureClass;
class OutlineViewClass;

extern const int ID_OUTLINE_PANEL;
extern const int ID_OUTLINE_DELETE;
extern const int ID_OUTLINE_COLLAPSE;
extern const int ID_OUTLINE_COLLAPSE_ALL;
extern const int ID_OUTLINE_EXPAND_ALL;
extern const int ID_OUTLINE_SHOW_METHODS;
extern const int ID_OUTLINE_SHOW_PROPERTIES;
extern const int ID_OUTLINE_SHOW_CLASS_CONSTANTS;
extern const int ID_OUTLINE_SHOW_PUBLIC_ONLY;
extern const int ID_OUTLINE_SHOW_FUNCTION_ARGS;
extern const int ID_OUTLINE_SHOW_INHERITED;
extern const int ID_OUTLINE_SORT_BY_NAME;
extern const int ID_OUTLINE_SORT_BY_TYPE;

// The tag id of the tag a tree item shows.
class IdTreeItemDataClass : public wxTreeItemData {
public:
    explicit IdTreeItemDataClass(int id) : Id(id) {}

    int Id;
};

// The tree images, in image-list order.
enum OutlineImages {
    OUTLINE_IMAGE_ROOT = 0,
    OUTLINE_IMAGE_FILE,
    OUTLINE_IMAGE_CLASS,
    OUTLINE_IMAGE_METHOD,
    OUTLINE_IMAGE_METHOD_PROTECTED,
    OUTLINE_IMAGE_METHOD_PRIVATE,
    OUTLINE_IMAGE_METHOD_INHERITED,
    OUTLINE_IMAGE_PROPERTY,
    OUTLINE_IMAGE_PROPERTY_PROTECTED,
    OUTLINE_IMAGE_PROPERTY_PRIVATE,
    OUTLINE_IMAGE_PROPERTY_INHERITED,
    OUTLINE_IMAGE_DEFINE,
    OUTLINE_IMAGE_CLASS_CONSTANT,
    OUTLINE_IMAGE_NAMESPACE,
    OUTLINE_IMAGE_FUNCTION,
    OUTLINE_IMAGE_ARGUMENT,
};

// The assets of the images above, in the same order.
constexpr const char* OUTLINE_IMAGE_ASSETS[] = {
    "outline", "document-php", "class", "method-public", "method-protected", "method-private",
    "method-inherited", "property-public", "property-protected", "property-private", "property-inherited",
    "define", "class-constant", "namespace", "function", "variable-template",
};

// Identifiers case-insensitively; by type, then by name.
bool OutlineTagNameLess(const PhpTagClass& a, const PhpTagClass& b);
bool OutlineTagTypeLess(const PhpTagClass& a, const PhpTagClass& b);

// The form: a status label and five buttons above the tree.
class OutlineViewGeneratedPanelClass : public wxPanel {
public:
    OutlineViewGeneratedPanelClass(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size, long style);
    ~OutlineViewGeneratedPanelClass() override;

    wxStaticText* StatusLabel;
    wxBitmapButton* AddButton;
    wxBitmapButton* SortButton;
    wxBitmapButton* FilterButton;
    wxBitmapButton* SyncButton;
    wxBitmapButton* HelpButton;
    wxTreeCtrl* Tree;

protected:
    virtual void OnAddButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnSortButton(wxMouseEvent& event) { event.Skip(); }
    virtual void OnFilterButton(wxMouseEvent& event) { event.Skip(); }
    virtual void OnSyncButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnHelpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTreeItemActivated(wxTreeEvent& event) { event.Skip(); }
    virtual void OnTreeItemRightClick(wxTreeEvent& event) { event.Skip(); }
};

class OutlineViewPanelClass : public OutlineViewGeneratedPanelClass {
public:
    OutlineViewPanelClass(wxWindow* parent, int id, OutlineFeatureClass& feature, OutlineViewClass& view);
    ~OutlineViewPanelClass() override;

    // Renders the results: each replaces the top-level item and the stored
    // result of its label, and comes first in the tree.
    void AddSearchResults(const std::vector<OutlineSearchResultClass>& results);
    // The file's item and stored results go.
    void RemoveFileFromOutline(const wxString& fullPath);
    // Every stored result rendered again under the current flags.
    void RedrawOutline();
    // Outlines each tag: a file by its path, a class by its qualified name.
    void SearchChosenTags(const std::vector<PhpTagClass>& tags);
    // The child of the root whose label is exactly that; invalid when none.
    wxTreeItemId FindTopLevelItem(const wxString& label) const;
    // At most one node for the tag, below parent, under the current flags.
    void TagToNode(const PhpTagClass& tag, const wxTreeItemId& parent, const UnicodeString& groupKey);

    // The menus of the filter and sort buttons; the context menu of an item
    // (the caller owns each).
    wxMenu* BuildFilterMenu(wxMenu* menu = nullptr) const;
    wxMenu* BuildSortMenu(wxMenu* menu = nullptr) const;
    wxMenu* BuildContextMenu(const wxTreeItemId& item) const;

    void OnAddButton(wxCommandEvent& event) override;
    void OnSortButton(wxMouseEvent& event) override;
    void OnFilterButton(wxMouseEvent& event) override;
    void OnSyncButton(wxCommandEvent& event) override;
    void OnHelpButton(wxCommandEvent& event) override;
    void OnTreeItemActivated(wxTreeEvent& event) override;
    void OnTreeItemRightClick(wxTreeEvent& event) override;

    void OnDeleteItem(wxCommandEvent& event);
    void OnCollapseItem(wxCommandEvent& event);
    void OnCollapseAll(wxCommandEvent& event);
    void OnExpandAll(wxCommandEvent& event);
    void OnFlagMenu(wxCommandEvent& event);

    std::vector<OutlineSearchResultClass> Results;
    wxImageList* ImageList;
    OutlineFeatureClass& Feature;
    OutlineViewClass& View;

    bool ShowMethods = true;
    bool ShowProperties = true;
    bool ShowClassConstants = true;
    bool ShowInheritedMembers = false;
    bool ShowPublicOnly = false;
    bool ShowFunctionArgs = false;
    bool SortByName = true;
    bool SortByType = false;

private:
    void AddResultItem(OutlineSearchResultClass& result);
    void AddMethodArguments(const PhpTagClass& tag, const wxTreeItemId& method);
    void EraseResults(const wxString& label);
    void PopupButtonMenu(wxWindow* button, wxMouseEvent& event, wxMenu* menu);
};

}  // namespace qvn
