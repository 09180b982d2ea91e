/*
 * Draws the outline tree and turns clicks on it into lookups, jumps and redraws. Results is the
 * stored data and the tree is built from it: AddSearchResults stores a result, AddResultItem makes
 * its top-level item and groups, and TagToNode decides which tags become nodes. Filter and sort
 * choices change flags and redraw from Results without a new lookup. New lookups go through the
 * view, and their answer comes back later into AddSearchResults. A top-level item and its entry in
 * Results share the label as key, so they must be added and removed together.
 */
#include "features/outline/outline_view_panel_class.h"

#include "features/outline/file_search_dialog_class.h"
#include "features/outline/outline_view_class.h"
#include "project/code_control/code_control_class.h"
#include "project/icons/image_assets.h"
#include "project/text/string_conversions.h"
#include "widgets/control_utilities.h"

#include <unicode/uchar.h>
#include <wx/aui/auibook.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <algorithm>

namespace qvn {

const int ID_OUTLINE_PANEL = wxNewId();
const int ID_OUTLINE_DELETE = wxNewId();
const int ID_OUTLINE_COLLAPSE = wxNewId();
const int ID_OUTLINE_COLLAPSE_ALL = wxNewId();
const int ID_OUTLINE_EXPAND_ALL = wxNewId();
// The ids from here to ID_OUTLINE_SORT_BY_TYPE are bound as one range to OnFlagMenu. wxNewId
// counts upwards, so this order of definitions matters: a command defined in between would reach
// OnFlagMenu too.
const int ID_OUTLINE_SHOW_METHODS = wxNewId();
const int ID_OUTLINE_SHOW_PROPERTIES = wxNewId();
const int ID_OUTLINE_SHOW_CLASS_CONSTANTS = wxNewId();
const int ID_OUTLINE_SHOW_PUBLIC_ONLY = wxNewId();
const int ID_OUTLINE_SHOW_FUNCTION_ARGS = wxNewId();
const int ID_OUTLINE_SHOW_INHERITED = wxNewId();
const int ID_OUTLINE_SORT_BY_NAME = wxNewId();
const int ID_OUTLINE_SORT_BY_TYPE = wxNewId();

namespace {

// Names that differ only in case count as equal. The strict "less than" is what std::sort requires
// of its comparison.
bool NameLess(const UnicodeString& a, const UnicodeString& b) {
    return a.caseCompare(b, U_FOLD_CASE_DEFAULT) < 0;
}

// " [type]" when the tag has a return type.
wxString ReturnTypeSuffix(const PhpTagClass& tag) {
    return tag.ReturnType.isEmpty() ? wxString() : wxT(" [") + IcuToWx(tag.ReturnType) + wxT("]");
}

// Names the class that declares the member, as in "Base::save", so that it stands apart from the
// members of the outlined class.
wxString InheritedPrefix(const PhpTagClass& tag, bool inherited) {
    return inherited ? IcuToWx(tag.ClassName) + wxT("::") : wxString();
}

// Relies on each set of four images being consecutive, in the order given below. Inherited is
// tested first, so an inherited protected member gets publicImage + 3, not + 1.
int MemberImage(const PhpTagClass& tag, bool inherited, int publicImage) {
    // publicImage + 1: protected, + 2: private, + 3: inherited
    if (inherited) {
        return publicImage + 3;
    }
    if (tag.IsProtected) {
        return publicImage + 1;
    }
    return tag.IsPrivate ? publicImage + 2 : publicImage;
}

void AppendFlagItems(wxMenu* menu, const OutlineViewPanelClass& panel) {
    menu->Append(ID_OUTLINE_COLLAPSE_ALL, _("Collapse All"), _("Collapse all items in the tree"));
    menu->Append(ID_OUTLINE_EXPAND_ALL, _("Expand All"), _("Expand all items in the tree"));
    struct Item {
        int id;
        wxString label, help;
        bool checked;
    };
    // The checks are read from the panel's flags each time a menu is built, so a menu shows the
    // state at the moment it opens.
    const Item items[] = {
        {ID_OUTLINE_SHOW_METHODS, _("Show Methods"), _("Toggle showing methods in the outline"), panel.ShowMethods},
        {ID_OUTLINE_SHOW_PROPERTIES, _("Show Properties"), _("Toggle showing properties in the outline"),
         panel.ShowProperties},
        {ID_OUTLINE_SHOW_CLASS_CONSTANTS, _("Show Class Constants"),
         _("Toggle showing class constants in the outline"), panel.ShowClassConstants},
        {ID_OUTLINE_SHOW_INHERITED, _("Show Inherited Members"), _("Toggle showing inherited tags in the outline"),
         panel.ShowInheritedMembers},
        {ID_OUTLINE_SHOW_PUBLIC_ONLY, _("Show Public Tags Only"), _("Toggle showing public tags in the outline"),
         panel.ShowPublicOnly},
        {ID_OUTLINE_SHOW_FUNCTION_ARGS, _("Show Function Arguments"),
         _("Toggle showing functionn arguments in the outline"), panel.ShowFunctionArgs},
    };
    for (const Item& item : items) {
        menu->AppendCheckItem(item.id, item.label, item.help)->Check(item.checked);
    }
}

}  // namespace

bool OutlineTagNameLess(const PhpTagClass& a, const PhpTagClass& b) {
    return NameLess(a.Identifier, b.Identifier);
}

// Groups by the numeric order of the tag types, and by name inside one type.
bool OutlineTagTypeLess(const PhpTagClass& a, const PhpTagClass& b) {
    if (a.Type != b.Type) {
        return a.Type < b.Type;
    }
    return NameLess(a.Identifier, b.Identifier);
}

OutlineViewGeneratedPanelClass::OutlineViewGeneratedPanelClass(wxWindow* parent, int id, const wxPoint& pos,
                                                               const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    StatusLabel = new wxStaticText(this, 1001, _("MyLabel"), wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    StatusLabel->Wrap(-1);
    row->Add(StatusLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    auto makeButton = [&](int buttonId, const wxString& tip) {
        auto* button = new wxBitmapButton(this, buttonId, wxNullBitmap);
        button->SetToolTip(tip);
        row->Add(button, 0, wxALL, 5);
        return button;
    };
    AddButton = makeButton(1002, _("Add a class to the outline tree"));
    SortButton = makeButton(wxID_ANY, _("Sort Outline"));
    FilterButton = makeButton(wxID_ANY, _("Show filter menu"));
    SyncButton = makeButton(wxID_ANY, _("Sync Outline With Opened Files"));
    HelpButton = makeButton(wxID_HELP, _("Help"));
    top->Add(row, 0, wxEXPAND, 5);
    Tree = new wxTreeCtrl(this, 1003, wxDefaultPosition, wxDefaultSize, wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT);
    top->Add(Tree, 1, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();

    AddButton->Bind(wxEVT_BUTTON, &OutlineViewGeneratedPanelClass::OnAddButton, this);
    // Sort and filter listen for the mouse press instead of the button event, because
    // PopupButtonMenu needs the mouse position to place its menu.
    SortButton->Bind(wxEVT_LEFT_DOWN, &OutlineViewGeneratedPanelClass::OnSortButton, this);
    FilterButton->Bind(wxEVT_LEFT_DOWN, &OutlineViewGeneratedPanelClass::OnFilterButton, this);
    SyncButton->Bind(wxEVT_BUTTON, &OutlineViewGeneratedPanelClass::OnSyncButton, this);
    HelpButton->Bind(wxEVT_BUTTON, &OutlineViewGeneratedPanelClass::OnHelpButton, this);
    Tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &OutlineViewGeneratedPanelClass::OnTreeItemActivated, this);
    Tree->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &OutlineViewGeneratedPanelClass::OnTreeItemRightClick, this);
}

// The child controls still exist at this point, since the wxPanel base destructor, which runs
// later, is what deletes them.
OutlineViewGeneratedPanelClass::~OutlineViewGeneratedPanelClass() {
    AddButton->Unbind(wxEVT_BUTTON, &OutlineViewGeneratedPanelClass::OnAddButton, this);
    SortButton->Unbind(wxEVT_LEFT_DOWN, &OutlineViewGeneratedPanelClass::OnSortButton, this);
    FilterButton->Unbind(wxEVT_LEFT_DOWN, &OutlineViewGeneratedPanelClass::OnFilterButton, this);
    SyncButton->Unbind(wxEVT_BUTTON, &OutlineViewGeneratedPanelClass::OnSyncButton, this);
    HelpButton->Unbind(wxEVT_BUTTON, &OutlineViewGeneratedPanelClass::OnHelpButton, this);
    Tree->Unbind(wxEVT_TREE_ITEM_ACTIVATED, &OutlineViewGeneratedPanelClass::OnTreeItemActivated, this);
    Tree->Unbind(wxEVT_TREE_ITEM_RIGHT_CLICK, &OutlineViewGeneratedPanelClass::OnTreeItemRightClick, this);
}

OutlineViewPanelClass::OutlineViewPanelClass(wxWindow* parent, int id, OutlineFeatureClass& feature,
                                             OutlineViewClass& view)
    : OutlineViewGeneratedPanelClass(parent, id, wxDefaultPosition, wxSize(502, 657), wxTAB_TRAVERSAL),
      ImageList(new wxImageList(16, 16)),
      Feature(feature),
      View(view) {
    SyncButton->SetBitmap(BitmapImageButtonPrepAsset(wxT("outline-refresh")));
    AddButton->SetBitmap(BitmapImageButtonPrepAsset(wxT("outline-add")));
    FilterButton->SetBitmap(BitmapImageButtonPrepAsset(wxT("filter")));
    SortButton->SetBitmap(BitmapImageButtonPrepAsset(wxT("sort")));
    SetHelpButtonIcon(HelpButton);
    StatusLabel->SetLabel(wxString());
    // The place in this list becomes the image index that tree items use, so its order has to
    // agree with the OUTLINE_IMAGE constants.
    for (const char* asset : OUTLINE_IMAGE_ASSETS) {
        wxBitmap bitmap = BitmapImageAsset(wxString::FromUTF8(asset));
        // A missing or wrongly sized picture is replaced by an empty 16 by 16 one. Leaving it out
        // would shift the index of each image after it.
        if (!bitmap.IsOk() || bitmap.GetWidth() != 16 || bitmap.GetHeight() != 16) {
            bitmap = wxBitmap(16, 16);
        }
        ImageList->Add(bitmap);
    }
    // AssignImageList gives the list to the tree, which deletes it, so the panel must not do so.
    Tree->AssignImageList(ImageList);
    Tree->SetIndent(10);
    Bind(wxEVT_MENU, &OutlineViewPanelClass::OnDeleteItem, this, ID_OUTLINE_DELETE);
    Bind(wxEVT_MENU, &OutlineViewPanelClass::OnCollapseItem, this, ID_OUTLINE_COLLAPSE);
    Bind(wxEVT_MENU, &OutlineViewPanelClass::OnCollapseAll, this, ID_OUTLINE_COLLAPSE_ALL);
    Bind(wxEVT_MENU, &OutlineViewPanelClass::OnExpandAll, this, ID_OUTLINE_EXPAND_ALL);
    // One handler serves the whole id range; the collapse, expand and delete ids were created
    // earlier and lie outside it.
    Bind(wxEVT_MENU, &OutlineViewPanelClass::OnFlagMenu, this, ID_OUTLINE_SHOW_METHODS, ID_OUTLINE_SORT_BY_TYPE);
}

OutlineViewPanelClass::~OutlineViewPanelClass() {
    Unbind(wxEVT_MENU, &OutlineViewPanelClass::OnDeleteItem, this, ID_OUTLINE_DELETE);
    Unbind(wxEVT_MENU, &OutlineViewPanelClass::OnCollapseItem, this, ID_OUTLINE_COLLAPSE);
    Unbind(wxEVT_MENU, &OutlineViewPanelClass::OnCollapseAll, this, ID_OUTLINE_COLLAPSE_ALL);
    Unbind(wxEVT_MENU, &OutlineViewPanelClass::OnExpandAll, this, ID_OUTLINE_EXPAND_ALL);
    Unbind(wxEVT_MENU, &OutlineViewPanelClass::OnFlagMenu, this, ID_OUTLINE_SHOW_METHODS, ID_OUTLINE_SORT_BY_TYPE);
}

// Compares the full label with case, and does nothing when no entry has it.
void OutlineViewPanelClass::EraseResults(const wxString& label) {
    Results.erase(std::remove_if(Results.begin(), Results.end(),
                                 [&](const OutlineSearchResultClass& r) { return r.Label == label; }),
                  Results.end());
}

// Each result replaces the item and the entry with its label and leaves the others alone. The tree
// is frozen meanwhile so that it does not repaint for each node. The list passed in must not be
// Results itself, which changes inside the loop.
void OutlineViewPanelClass::AddSearchResults(const std::vector<OutlineSearchResultClass>& results) {
    Tree->Freeze();
    // The root is missing before the first results and after OnSyncButton has emptied the tree, so
    // it is made on demand.
    if (!Tree->GetRootItem().IsOk()) {
        Tree->AddRoot(_("Outline"), OUTLINE_IMAGE_ROOT);
    }
    StatusLabel->SetLabel(wxString());
    for (const OutlineSearchResultClass& result : results) {
        // One stored entry per label: a file outlined again replaces its copy.
        EraseResults(result.Label);
        Results.push_back(result);
        // Passes the stored copy, because AddResultItem sorts the tags in place. The reference
        // holds only until Results next changes.
        AddResultItem(Results.back());
    }
    // Opens the whole tree, including items the user had collapsed before these results came.
    Tree->ExpandAll();
    Tree->Thaw();
}

// Removes the old item with this label, then builds the new one at the top of the tree. The latest
// result therefore comes first, and a redraw in the order of Results gives the same arrangement.
void OutlineViewPanelClass::AddResultItem(OutlineSearchResultClass& result) {
    wxTreeItemId old = FindTopLevelItem(result.Label);
    if (old.IsOk()) {
        Tree->Delete(old);
    }
    bool isFile = result.IsFileLabel();
    // A file shows only its name, but the item's data keeps the full path. Two files named
    // index.php in different directories thus remain separate items.
    wxString text = isFile ? wxFileName(result.Label).GetFullName() : result.Label;
    wxTreeItemId top = Tree->PrependItem(Tree->GetRootItem(), text, isFile ? OUTLINE_IMAGE_FILE : OUTLINE_IMAGE_CLASS,
                                         -1, new TreeItemDataStringClass(result.Label));
    // The map is sorted and the empty key comes first, so tags that hang directly below the item
    // are added before the class groups.
    for (auto& [key, tags] : result.Tags) {
        wxTreeItemId parent = key.empty() ? top : Tree->AppendItem(top, key, OUTLINE_IMAGE_CLASS);
        // With neither flag set, the tags stay in the order in which they are stored.
        if (SortByName) {
            std::sort(tags.begin(), tags.end(), OutlineTagNameLess);
        } else if (SortByType) {
            std::sort(tags.begin(), tags.end(), OutlineTagTypeLess);
        }
        UnicodeString groupKey = WxToIcu(key);
        for (const PhpTagClass& tag : tags) {
            TagToNode(tag, parent, groupKey);
        }
    }
    // Selected after the nodes are in place; with several results the last one ends up selected.
    Tree->SelectItem(top);
}

// Looks only at the direct children of the root and compares their stored label, not the text on
// screen. Returns an invalid id when there is no root or no match.
wxTreeItemId OutlineViewPanelClass::FindTopLevelItem(const wxString& label) const {
    wxTreeItemId root = Tree->GetRootItem();
    if (!root.IsOk()) {
        return wxTreeItemId();
    }
    // The cookie holds the position of the walk, so GetFirstChild and GetNextChild must share this
    // one variable.
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = Tree->GetFirstChild(root, cookie); child.IsOk();
         child = Tree->GetNextChild(root, cookie)) {
        // The cast gives null for an item with no data or with another kind of data, and such an
        // item is passed over.
        auto* data = dynamic_cast<TreeItemDataStringClass*>(Tree->GetItemData(child));
        if (data && data->Str == label) {
            return child;
        }
    }
    return wxTreeItemId();
}

// Picks text and image for one tag by its type and the panel's flags, then appends it below the
// parent. A tag that is filtered out leaves image at -1 and makes no node.
void OutlineViewPanelClass::TagToNode(const PhpTagClass& tag, const wxTreeItemId& parent,
                                      const UnicodeString& groupKey) {
    bool visible = !(ShowPublicOnly && (tag.IsPrivate || tag.IsProtected));
    UnicodeString declaring = WxToIcu(OutlineClassDisplayName(tag.ClassName, tag.NamespaceName));
    // The group key is a display name, so the declaring class is put in the same form before
    // comparing. In the group "Foo: \App", a method declared by Base in \App gives "Base: \App"
    // and counts as inherited. Case is ignored, as PHP does for class names.
    bool inherited = declaring.caseCompare(groupKey, U_FOLD_CASE_DEFAULT) != 0;
    // ShowInheritedMembers has a say only inside a named class group. Below an item's empty key,
    // members pass whatever it is set to, but ShowPublicOnly still applies.
    bool shown = visible && (groupKey.isEmpty() || ShowInheritedMembers || !inherited);
    wxString text;
    int image = -1;
    switch (tag.Type) {
        case PhpTagClass::DEFINE:
            // Defines and functions do not depend on the member flags; only dynamic ones are left
            // out.
            if (!tag.IsDynamic) {
                text = IcuToWx(tag.Identifier);
                image = OUTLINE_IMAGE_DEFINE;
            }
            break;
        case PhpTagClass::MEMBER:
            if (ShowProperties && shown) {
                text = InheritedPrefix(tag, inherited) + IcuToWx(tag.Identifier) + ReturnTypeSuffix(tag);
                image = MemberImage(tag, inherited, OUTLINE_IMAGE_PROPERTY);
            }
            break;
        case PhpTagClass::METHOD:
            if (ShowMethods && shown) {
                // The brackets tell whether there are arguments: "function save()" gives save(),
                // and "function save($a)" gives save(...).
                text = InheritedPrefix(tag, inherited) + IcuToWx(tag.Identifier) +
                       (tag.Signature.indexOf(UNICODE_STRING_SIMPLE("()")) > 0 ? wxT("()") : wxT("(...)")) +
                       ReturnTypeSuffix(tag);
                image = MemberImage(tag, inherited, OUTLINE_IMAGE_METHOD);
            }
            break;
        case PhpTagClass::CLASS_CONSTANT:
            // Prefixed exactly when inherited, so that a namespaced class's own
            // constants read like its own methods and properties.
            if (ShowClassConstants && shown) {
                text = InheritedPrefix(tag, inherited) + IcuToWx(tag.Identifier);
                image = OUTLINE_IMAGE_CLASS_CONSTANT;
            }
            break;
        case PhpTagClass::FUNCTION:
            if (!tag.IsDynamic) {
                // "function " has nine characters, so "function add($a)" is found at 0 and cut at
                // 9 to give add($a). A signature without that word falls back to the bare
                // identifier.
                int function = tag.Signature.indexOf(UNICODE_STRING_SIMPLE("function "));
                text = function >= 0 ? IcuToWx(tag.Signature.tempSubString(function + 9)) : IcuToWx(tag.Identifier);
                text += ReturnTypeSuffix(tag);
                image = OUTLINE_IMAGE_FUNCTION;
            }
            break;
        default:
            break;
    }
    // Reached with -1 for a hidden tag and for a type the switch does not handle.
    if (image < 0) {
        return;
    }
    // The tag's id goes into the node, which is how OnTreeItemActivated later finds what to jump
    // to.
    wxTreeItemId node = Tree->AppendItem(parent, text, image, -1, new IdTreeItemDataClass(tag.Id));
    if (tag.Type == PhpTagClass::METHOD && ShowFunctionArgs) {
        AddMethodArguments(tag, node);
    }
}

// Takes the text between the first opening and the first closing bracket and makes one node for
// each comma-separated piece. In "save($a, $b)" the brackets are at 4 and 11, so six characters
// from 5 on are cut out: "$a, $b".
void OutlineViewPanelClass::AddMethodArguments(const PhpTagClass& tag, const wxTreeItemId& method) {
    int open = tag.Signature.indexOf(UChar('('));
    int close = tag.Signature.indexOf(UChar(')'));
    // Covers missing brackets, where indexOf gives -1, as well as a pair in the wrong order; the
    // method then has no argument nodes.
    if (open <= 0 || close <= 0 || close <= open) {
        return;
    }
    wxString args = IcuToWx(tag.Signature.tempSubString(open + 1, close - open - 1));
    // An empty argument list must stop here, so that it cannot end in a node without text.
    if (args.empty()) {
        return;
    }
    // Empty pieces between two commas are kept.
    wxArrayString pieces = wxSplit(args, wxT(','), wxT('\0'));
    for (const wxString& piece : pieces) {
        // An argument carries the id of its method, so activating it jumps to the method's
        // declaration.
        Tree->AppendItem(method, piece, OUTLINE_IMAGE_ARGUMENT, -1, new IdTreeItemDataClass(tag.Id));
    }
}

// Moves the entries out before adding them again, because AddSearchResults erases from and appends
// to Results while it reads its input. The swap leaves Results empty and avoids a copy.
void OutlineViewPanelClass::RedrawOutline() {
    std::vector<OutlineSearchResultClass> results;
    results.swap(Results);
    AddSearchResults(results);
}

// Takes away the item and the stored entry together. If only the item went, the next redraw would
// bring the file back.
void OutlineViewPanelClass::RemoveFileFromOutline(const wxString& fullPath) {
    wxTreeItemId item = FindTopLevelItem(fullPath);
    if (item.IsOk()) {
        Tree->Delete(item);
        EraseResults(fullPath);
    }
}

void OutlineViewPanelClass::SearchChosenTags(const std::vector<PhpTagClass>& tags) {
    std::vector<UnicodeString> searches;
    for (const PhpTagClass& tag : tags) {
        // Applies the same dot test as the lookup: an identifier with a dot stands for a file and
        // is searched by full path, any other by its qualified class name.
        searches.push_back(tag.Identifier.indexOf(UChar('.')) >= 0 ? WxToIcu(tag.GetFullPath())
                                                                    : tag.FullyQualifiedClassName());
    }
    View.StartSearch(searches);
}

// Adds to the given menu, or creates one when it is null. A created menu belongs to the caller,
// who has to delete it.
wxMenu* OutlineViewPanelClass::BuildFilterMenu(wxMenu* menu) const {
    if (!menu) {
        menu = new wxMenu;
    }
    AppendFlagItems(menu, *this);
    return menu;
}

wxMenu* OutlineViewPanelClass::BuildSortMenu(wxMenu* menu) const {
    if (!menu) {
        menu = new wxMenu;
    }
    menu->AppendCheckItem(ID_OUTLINE_SORT_BY_NAME, _("Sort By Name"), _("Sort tags by name"))->Check(SortByName);
    menu->AppendCheckItem(ID_OUTLINE_SORT_BY_TYPE, _("Sort By Type"), _("Sort tags by type"))->Check(SortByType);
    return menu;
}

wxMenu* OutlineViewPanelClass::BuildContextMenu(const wxTreeItemId& item) const {
    auto* menu = new wxMenu;
    if (item.IsOk()) {
        // Only a top-level item has an entry in Results, so Delete is not offered for groups,
        // members or the root.
        if (Tree->GetItemParent(item) == Tree->GetRootItem()) {
            menu->Append(ID_OUTLINE_DELETE, _("Delete"), _("Delete the item from the tree"));
        }
        if (Tree->ItemHasChildren(item)) {
            menu->Append(ID_OUTLINE_COLLAPSE, _("Collapse"), _("Collapse this item"));
        }
    }
    // Passing the menu in makes both builders extend it, so the context menu offers the same
    // choices as the two buttons.
    BuildFilterMenu(menu);
    menu->AppendSeparator();
    BuildSortMenu(menu);
    return menu;
}

// Takes over the menu and deletes it in both cases, even when the press was outside the button and
// nothing was shown.
void OutlineViewPanelClass::PopupButtonMenu(wxWindow* button, wxMouseEvent& event, wxMenu* menu) {
    if (button->HitTest(event.GetPosition()) == wxHT_WINDOW_INSIDE) {
        // PopupMenu returns after the menu has closed, which allows the delete below. The chosen
        // command rises from the button to its parent panel, where the handlers are bound.
        button->PopupMenu(menu, event.GetPosition());
    }
    delete menu;
    event.Skip();
}

void OutlineViewPanelClass::OnSortButton(wxMouseEvent& event) {
    PopupButtonMenu(SortButton, event, BuildSortMenu());
}

void OutlineViewPanelClass::OnFilterButton(wxMouseEvent& event) {
    PopupButtonMenu(FilterButton, event, BuildFilterMenu());
}

void OutlineViewPanelClass::OnTreeItemRightClick(wxTreeEvent& event) {
    wxTreeItemId item = event.GetItem();
    if (item.IsOk()) {
        // Selected before the menu opens, because OnDeleteItem and OnCollapseItem act on the
        // tree's selection and not on the clicked item.
        Tree->SelectItem(item);
    }
    wxMenu* menu = BuildContextMenu(item);
    Tree->PopupMenu(menu, event.GetPoint());
    delete menu;
    event.Skip();
}

// Flips the one flag that belongs to the command, keeps the two sort flags exclusive, then
// redraws. With SortByType on, "Sort By Name" sets SortByName and clears SortByType; choosing it
// again leaves both off.
void OutlineViewPanelClass::OnFlagMenu(wxCommandEvent& event) {
    int id = event.GetId();
    struct Flag {
        int id;
        bool* flag;
    };
    // A new flag command needs a row here and an id within the bound range; without the row, the
    // command only causes a redraw.
    const Flag flags[] = {
        {ID_OUTLINE_SHOW_METHODS, &ShowMethods},
        {ID_OUTLINE_SHOW_PROPERTIES, &ShowProperties},
        {ID_OUTLINE_SHOW_CLASS_CONSTANTS, &ShowClassConstants},
        {ID_OUTLINE_SHOW_INHERITED, &ShowInheritedMembers},
        {ID_OUTLINE_SHOW_PUBLIC_ONLY, &ShowPublicOnly},
        {ID_OUTLINE_SHOW_FUNCTION_ARGS, &ShowFunctionArgs},
        {ID_OUTLINE_SORT_BY_NAME, &SortByName},
        {ID_OUTLINE_SORT_BY_TYPE, &SortByType},
    };
    for (const Flag& flag : flags) {
        if (flag.id == id) {
            *flag.flag = !*flag.flag;
        }
    }
    // At most one sort at a time.
    if (id == ID_OUTLINE_SORT_BY_NAME && SortByName) {
        SortByType = false;
    } else if (id == ID_OUTLINE_SORT_BY_TYPE && SortByType) {
        SortByName = false;
    }
    // Results keeps the tags that are filtered out too, so switching a flag back on shows them
    // again without a lookup.
    RedrawOutline();
}

void OutlineViewPanelClass::OnDeleteItem(wxCommandEvent&) {
    wxTreeItemId item = Tree->GetSelection();
    // Checks again that this is a top-level item, since the command acts on whatever is selected
    // when it arrives.
    if (!item.IsOk() || Tree->GetItemParent(item) != Tree->GetRootItem()) {
        return;
    }
    auto* data = dynamic_cast<TreeItemDataStringClass*>(Tree->GetItemData(item));
    if (data) {
        // Must come before the Delete: the label belongs to the item's data, which the tree
        // destroys together with the item.
        EraseResults(data->Str);
        Tree->Delete(item);
    }
}

void OutlineViewPanelClass::OnCollapseItem(wxCommandEvent&) {
    wxTreeItemId item = Tree->GetSelection();
    if (item.IsOk()) {
        Tree->Collapse(item);
    }
}

void OutlineViewPanelClass::OnCollapseAll(wxCommandEvent&) {
    wxTreeItemId root = Tree->GetRootItem();
    if (root.IsOk()) {
        Tree->CollapseAllChildren(root);
        // CollapseAllChildren closes the root as well, so it is opened again to keep the top-level
        // items in view.
        Tree->Expand(root);
    }
}

void OutlineViewPanelClass::OnExpandAll(wxCommandEvent&) {
    wxTreeItemId root = Tree->GetRootItem();
    if (root.IsOk()) {
        Tree->ExpandAllChildren(root);
    }
}

// Starts over from the open editors. Classes and files added by hand go too, and the tree stays
// empty until the lookup answers.
void OutlineViewPanelClass::OnSyncButton(wxCommandEvent&) {
    // Stored entries and tree items are cleared together, or the next redraw would restore the old
    // ones.
    Results.clear();
    Tree->DeleteAllItems();
    std::vector<UnicodeString> searches;
    for (CodeControlClass* codeControl : View.AllCodeControls()) {
        wxString fileName = codeControl->GetFileName();
        // An editor without a file name has no path to search for, so it is left out.
        if (!fileName.empty()) {
            searches.push_back(WxToIcu(fileName));
        }
    }
    View.StartSearch(searches);
}

void OutlineViewPanelClass::OnAddButton(wxCommandEvent&) {
    // Declared before the dialog that is given it, so it outlives the dialog and can still be read
    // afterwards.
    std::vector<PhpTagClass> chosen;
    FileSearchDialogClass dialog(GetParent(), Feature, chosen);
    if (dialog.ShowModal() == wxOK) {
        SearchChosenTags(chosen);
    }
}

void OutlineViewPanelClass::OnHelpButton(wxCommandEvent&) {
    wxString help = _(
        "The outline tab allows you to see a skeleton of a file or members of a class.\n\n"
        "1. The tree pane lists all of the files that are currently being edited.\n"
        "2. Items in the tree are added / removed as you open or close files.\n"
        "3. At any point, you can add any arbitrary class or file from any\n"
        "   of your projects by clicking on the Add button\n"
        "4. You can remove an existing item from the tree by right-clicking\n"
        "   then choosing Delete\n"
        "5. The 'Sync With Editor' button will 'reset' the outline view with the\n"
        "   outline all of the files that are currently being edited.\n\n"
        "The outline view shows functions, defines, classes, methods, members,\n"
        "class constants. When a class is shown, all of its inherited members,\n"
        "and inherited traits are shown as well.");
    wxMessageBox(help, _("Outline Help"), wxOK, this);
}

void OutlineViewPanelClass::OnTreeItemActivated(wxTreeEvent& event) {
    wxTreeItemId item = event.GetItem();
    auto* data = item.IsOk() ? dynamic_cast<IdTreeItemDataClass*>(Tree->GetItemData(item)) : nullptr;
    // Only an item without children jumps to its tag. A method with argument nodes, a class group
    // or a top-level item reaches Skip instead, which leaves the activation to the tree's own
    // handling.
    if (data && Tree->GetChildrenCount(item, true) == 0) {
        View.JumpToTag(data->Id);
        return;
    }
    event.Skip();
}

}  // namespace qvn
