/*
 * Fills the variables tree and the stack list from parsed debugger replies and turns clicks in the
 * tree into new requests. A property becomes a row plus the rows of the children it brought; when
 * it reports children but brought none, a "Loading" row stands in, and expanding its parent asks
 * the feature for them, which VariableAddChildren later puts in its place. Later replies go
 * through Update and SyncItem, which compare before they write, so unchanged rows keep their
 * expansion. The stack panel turns frames into text rows and hands them to a virtual list that
 * redraws and resizes by the same compare-first rule.
 */
#include "features/debugger/debugger_variable_panel_class.h"

#include <algorithm>
#include <unordered_map>

#include <wx/clntdata.h>
#include <wx/hashmap.h>
#include <wx/filename.h>

#include "features/debugger/debugger_feature_class.h"
#include "features/debugger/debugger_renderings.h"
#include "widgets/control_utilities.h"

namespace qvn {

namespace {

// The length limit given to RenderPropertyShort for the value column. Adding and syncing must use
// the same one: SyncItemColumns compares the shown text with a fresh rendering, and another limit
// would make long values look changed every time.
constexpr int SHORT_VALUE_LENGTH = 80;
// Both the text shown and the mark that OnItemExpanding tests to know that the children are still
// to be fetched, so the row and the test must share this constant.
const char* const LOADING_TEXT = "Loading";

// Both forms: a title and a status on the first row, the list below.
wxFlexGridSizer* TwoRowSizer(wxWindow* title, wxWindow* status, wxWindow* list, bool expandTitle) {
    // Rows count from 0, so growable row 1 is the list: it takes the spare height while the title
    // row keeps its own. The title has proportion 1 and the status 0, which pushes the status to
    // the right edge.
    auto* sizer = new wxFlexGridSizer(2, 1, 0, 0);
    sizer->AddGrowableCol(0);
    sizer->AddGrowableRow(1);
    sizer->SetFlexibleDirection(wxBOTH);
    sizer->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(title, 1, (expandTitle ? wxEXPAND : 0) | wxALL, 5);
    top->Add(status, 0, wxALL, 5);
    sizer->Add(top, 1, wxEXPAND, 5);
    sizer->Add(list, 1, wxEXPAND | wxALL, 5);
    return sizer;
}

// Goes through SetLabelAndLayout, so calling it on every step costs nothing while the state stays
// the same.
void SetStatusText(wxStaticText* label, wxWindow* panel, bool active) {
    SetLabelAndLayout(label, panel,
                      active ? _("Status: Debugging Session active") : _("Status: Debugging Session inactive"));
}

// For an object the class name tells more than the word "object"; other types show their type name
// as received.
wxString TypeText(const DbgpPropertyClass& property) {
    return property.DataType == "object" ? property.ClassName : property.DataType;
}

// Writes name, type and short value into columns 0, 1 and 2, the order in which the panel's
// constructor appends them. The full name goes into client data that the tree owns and deletes
// with the item or when other data replaces it.
void SetItemColumns(wxTreeListCtrl* tree, wxTreeListItem item, const DbgpPropertyClass& property) {
    tree->SetItemText(item, 0, property.Name);
    tree->SetItemText(item, 1, TypeText(property));
    tree->SetItemText(item, 2, RenderPropertyShort(property, SHORT_VALUE_LENGTH));
    tree->SetItemData(item, new wxStringClientData(property.FullName));
}

// SetItemColumns for an item shown already: only the cells that differ are
// written (each write redraws the row). True when something changed.
bool SyncItemColumns(wxTreeListCtrl* tree, wxTreeListItem item, const DbgpPropertyClass& property) {
    const wxString cells[3] = {property.Name, TypeText(property), RenderPropertyShort(property, SHORT_VALUE_LENGTH)};
    bool changed = false;
    for (unsigned column = 0; column < 3; ++column) {
        if (tree->GetItemText(item, column) != cells[column]) {
            tree->SetItemText(item, column, cells[column]);
            changed = true;
        }
    }
    // The full name is not visible, so a new one is stored without reporting a change: the result
    // only tells the caller whether the columns may need fitting again.
    auto* data = static_cast<wxStringClientData*>(tree->GetItemData(item));
    if (!data || data->GetData() != property.FullName) {
        tree->SetItemData(item, new wxStringClientData(property.FullName));
    }
    return changed;
}

// The children an item shows: Xdebug's, or the "Loading" placeholder when it
// has more, or none.
const std::vector<DbgpPropertyClass>& ShownChildren(const DbgpPropertyClass& property) {
    // Both lists are static and built once, so the returned reference stays valid after the call;
    // in the other case it points into the property and lives as long as that does.
    static const std::vector<DbgpPropertyClass> none;
    static const std::vector<DbgpPropertyClass> loading = [] {
        DbgpPropertyClass placeholder;
        placeholder.Name = LOADING_TEXT;
        return std::vector<DbgpPropertyClass>{placeholder};
    }();
    if (!property.ChildProperties.empty()) {
        return property.ChildProperties;
    }
    return property.HasChildren ? loading : none;
}

// VariableAddItem calls this again for the row it adds, so the two together add the whole subtree
// that came with the property, down to the levels that end in a placeholder or in nothing.
void AddChildrenOrPlaceholder(wxTreeListCtrl* tree, wxTreeListItem item, const DbgpPropertyClass& property) {
    for (const DbgpPropertyClass& child : ShownChildren(property)) {
        VariableAddItem(tree, item, child);
    }
}

// Makes the item show the property as VariableReplaceItem does on an item
// without children, changing only what differs: the leading children whose
// names match in order are kept (and so stay expanded) and brought up to
// date, the rest replaced. True when something changed.
bool SyncItem(wxTreeListCtrl* tree, wxTreeListItem item, const DbgpPropertyClass& property) {
    // Names are matched by position from the front. With rows a, b, c and new children a, b, d,
    // kept becomes 2: c is deleted, a and b are synced, d is appended. With new children b, c the
    // first comparison fails, kept is 0 and all three rows are replaced. An unloaded item keeps
    // its "Loading" row, since the placeholder has the same name; children loaded earlier give way
    // to a placeholder when the new property brings none but says it has some.
    bool changed = SyncItemColumns(tree, item, property);
    const std::vector<DbgpPropertyClass>& children = ShownChildren(property);
    // The items are collected before anything is deleted, because a deleted item can no longer be
    // asked for its next sibling.
    std::vector<wxTreeListItem> items;
    for (wxTreeListItem child = tree->GetFirstChild(item); child.IsOk(); child = tree->GetNextSibling(child)) {
        items.push_back(child);
    }
    size_t kept = 0;
    while (kept < items.size() && kept < children.size() && tree->GetItemText(items[kept], 0) == children[kept].Name) {
        ++kept;
    }
    for (size_t i = kept; i < items.size(); ++i) {
        tree->DeleteItem(items[i]);
        changed = true;
    }
    for (size_t i = 0; i < kept; ++i) {
        // The call stands before the "or": the other way round, a change already found would skip
        // syncing the remaining children.
        changed = SyncItem(tree, items[i], children[i]) || changed;
    }
    // New rows are appended at the end, which is their right place because everything after the
    // kept rows was deleted above.
    for (size_t i = kept; i < children.size(); ++i) {
        VariableAddItem(tree, item, children[i]);
        changed = true;
    }
    return changed;
}

// Tests an item, then its subtree, then its next sibling. A branch item has no client data, so it
// cannot match but is still searched below. A leaf's first child is invalid, so the recursion ends
// there with an invalid item.
wxTreeListItem FindBelow(wxTreeListCtrl* tree, wxTreeListItem item, const wxString& fullName) {
    for (; item.IsOk(); item = tree->GetNextSibling(item)) {
        auto* data = static_cast<wxStringClientData*>(tree->GetItemData(item));
        if (data && data->GetData() == fullName) {
            return item;
        }
        wxTreeListItem found = FindBelow(tree, tree->GetFirstChild(item), fullName);
        if (found.IsOk()) {
            return found;
        }
    }
    return wxTreeListItem();
}

}  // namespace

// ---- forms ---------------------------------------------------------------------

DebuggerVariablePanelGeneratedClass::DebuggerVariablePanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                         const wxPoint& pos, const wxSize& size,
                                                                         long style)
    : wxPanel(parent, id, pos, size, style) {
    // The label texts set here are first values; the derived panel's constructor replaces the
    // status through SetSessionStatusLabel.
    TitleLabel = new wxStaticText(this, wxID_ANY, "Local Variables");
    TitleLabel->Wrap(-1);
    StatusLabel = new wxStaticText(this, wxID_ANY, "Status: Debugger session active");
    StatusLabel->Wrap(-1);
    VariablesTree = new wxTreeListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTL_DEFAULT_STYLE);
    SetSizer(TwoRowSizer(TitleLabel, StatusLabel, VariablesTree, true));
    Layout();
}

DebuggerStackPanelGeneratedClass::DebuggerStackPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                   const wxPoint& pos, const wxSize& size,
                                                                   long style)
    : wxPanel(parent, id, pos, size, style) {
    TitleLabel = new wxStaticText(this, wxID_ANY, "Stack");
    TitleLabel->Wrap(-1);
    StatusLabel = new wxStaticText(this, wxID_ANY, "Status: Debugging session not active");
    StatusLabel->Wrap(-1);
    StackList = new DebuggerStackListClass(this);
    SetSizer(TwoRowSizer(TitleLabel, StatusLabel, StackList, false));
    Layout();
}

// The layout follows the new text because a label of another length needs another share of the
// title row.
void SetLabelAndLayout(wxStaticText* label, wxWindow* panel, const wxString& text) {
    if (label->GetLabel() == text) {
        return;
    }
    label->SetLabel(text);
    panel->Layout();
}

void SetSessionStatusLabel(DebuggerVariablePanelGeneratedClass* panel, bool active) {
    SetStatusText(panel->StatusLabel, panel, active);
}

// A second overload is needed because the two panel classes have only wxPanel in common, which has
// no StatusLabel.
void SetSessionStatusLabel(DebuggerStackPanelGeneratedClass* panel, bool active) {
    SetStatusText(panel->StatusLabel, panel, active);
}

// ---- tree functions ----------------------------------------------------------------

int VariableContextOf(wxTreeListCtrl* tree, wxTreeListItem item, wxTreeListItem localItem,
                      wxTreeListItem globalItem) {
    // Climbs from parent to parent until one of the branches is met. For a member of a local
    // object, the first parent is the object and the second is the local branch, giving 0. The
    // test looks at parents only, so a branch item itself gives -1.
    while (item.IsOk()) {
        wxTreeListItem parent = tree->GetItemParent(item);
        if (parent == localItem) {
            return 0;
        }
        if (parent == globalItem) {
            return 1;
        }
        item = parent;
    }
    return -1;
}

wxTreeListItem FindVariableItem(wxTreeListCtrl* tree, const wxString& fullName) {
    return FindBelow(tree, tree->GetFirstChild(tree->GetRootItem()), fullName);
}

void DeleteChildItems(wxTreeListItem item, wxTreeListCtrl* tree) {
    // The first child is fetched afresh each time round, since the one just deleted cannot lead to
    // its sibling.
    for (wxTreeListItem child = tree->GetFirstChild(item); child.IsOk(); child = tree->GetFirstChild(item)) {
        tree->DeleteItem(child);
    }
}

// The item must exist before its children can be hung below it, so the subtree is built from the
// top down.
void VariableAddItem(wxTreeListCtrl* tree, wxTreeListItem parent, const DbgpPropertyClass& property) {
    wxTreeListItem item = tree->AppendItem(parent, property.Name);
    SetItemColumns(tree, item, property);
    AddChildrenOrPlaceholder(tree, item, property);
}

// Removes nothing: the property's children are appended after those the item already has. It is
// therefore meant for an item without children, such as a "Loading" row.
void VariableReplaceItem(wxTreeListItem item, const DbgpPropertyClass& property, wxTreeListCtrl* tree) {
    SetItemColumns(tree, item, property);
    AddChildrenOrPlaceholder(tree, item, property);
}

// Accepts an invalid item, for which it returns an empty name, so callers can pass an event's item
// unchecked.
wxString VariableFullName(wxTreeListCtrl* tree, wxTreeListItem item) {
    auto* data = item.IsOk() ? static_cast<wxStringClientData*>(tree->GetItemData(item)) : nullptr;
    return data ? data->GetData() : wxString();
}

// ---- variables panel ---------------------------------------------------------------

wxBEGIN_EVENT_TABLE(DebuggerVariablePanelClass, DebuggerVariablePanelGeneratedClass)
    EVT_TREELIST_ITEM_EXPANDING(wxID_ANY, DebuggerVariablePanelClass::OnItemExpanding)
    EVT_TREELIST_ITEM_ACTIVATED(wxID_ANY, DebuggerVariablePanelClass::OnItemActivated)
wxEND_EVENT_TABLE()

DebuggerVariablePanelClass::DebuggerVariablePanelClass(wxWindow* parent, int id, DebuggerFeatureClass& feature)
    : DebuggerVariablePanelGeneratedClass(parent, id, wxDefaultPosition, wxSize(500, 300), wxTAB_TRAVERSAL),
      Feature(&feature) {
    VariablesTree->AppendColumn(_("Variable Name"), wxCOL_WIDTH_DEFAULT, wxALIGN_LEFT, wxCOL_RESIZABLE);
    VariablesTree->AppendColumn(_("Variable Type"), wxCOL_WIDTH_DEFAULT, wxALIGN_LEFT, wxCOL_RESIZABLE);
    VariablesTree->AppendColumn(_("Variable Value"), wxCOL_WIDTH_AUTOSIZE, wxALIGN_LEFT, wxCOL_RESIZABLE);
    // The two branches get no client data. That empty full name is what keeps OnItemActivated from
    // sending a request for them.
    LocalVariablesItem = VariablesTree->AppendItem(VariablesTree->GetRootItem(), _("Local Variables"));
    GlobalVariablesItem = VariablesTree->AppendItem(VariablesTree->GetRootItem(), _("Global Variables"));
    SetSessionStatusLabel(this, false);
}

// Appends without looking for rows already there, so a second call with the same properties would
// list them twice; UpdateLocals is the call that matches existing rows. Expanding comes after
// adding, when the branch has something to open.
void DebuggerVariablePanelClass::SetLocals(const std::vector<DbgpPropertyClass>& properties) {
    for (const DbgpPropertyClass& property : properties) {
        VariableAddItem(VariablesTree, LocalVariablesItem, property);
    }
    VariablesTree->Expand(LocalVariablesItem);
    AutoSizeTreeListColumns(VariablesTree);
}

// Works as SetLocals does, and also switches the status to active, which SetLocals leaves alone.
void DebuggerVariablePanelClass::SetGlobals(const std::vector<DbgpPropertyClass>& properties) {
    for (const DbgpPropertyClass& property : properties) {
        VariableAddItem(VariablesTree, GlobalVariablesItem, property);
    }
    VariablesTree->Expand(GlobalVariablesItem);
    SetSessionStatusLabel(this, true);
    AutoSizeTreeListColumns(VariablesTree);
}

void DebuggerVariablePanelClass::Update(const std::vector<DbgpPropertyClass>& properties, wxTreeListItem branch) {
    // Every step sends the whole context again, mostly as it was: the rows
    // are brought up to date in place, and the columns fitted again only when
    // a row changed.
    // A variable is looked up among the rows of its own context only, so a
    // local and a global of one name keep their own rows.
    std::unordered_map<wxString, wxTreeListItem, wxStringHash, wxStringEqual> rows;
    // Only the direct rows of the branch are indexed; SyncItem takes care of the levels below. It
    // deletes children but never the row it is given, so the items held in this map stay valid
    // through the loop. If two rows carry the same full name, emplace keeps the first.
    for (wxTreeListItem row = VariablesTree->GetFirstChild(branch); row.IsOk();
         row = VariablesTree->GetNextSibling(row)) {
        rows.emplace(VariableFullName(VariablesTree, row), row);
    }
    bool changed = false;
    for (const DbgpPropertyClass& property : properties) {
        auto found = rows.find(property.FullName);
        wxTreeListItem item = found == rows.end() ? wxTreeListItem() : found->second;
        if (item.IsOk()) {
            // As in SyncItem, the call comes first so that an earlier change cannot skip it.
            changed = SyncItem(VariablesTree, item, property) || changed;
        } else {
            VariableAddItem(VariablesTree, branch, property);
            changed = true;
        }
    }
    if (changed) {
        AutoSizeTreeListColumns(VariablesTree);
    }
}

void DebuggerVariablePanelClass::UpdateLocals(const std::vector<DbgpPropertyClass>& properties) {
    Update(properties, LocalVariablesItem);
}

void DebuggerVariablePanelClass::UpdateGlobals(const std::vector<DbgpPropertyClass>& properties) {
    Update(properties, GlobalVariablesItem);
}

// Removes the rows below the global branch; the branch item stays, as LocalVariablesItem and
// GlobalVariablesItem are kept for the panel's life. Local rows are not touched.
void DebuggerVariablePanelClass::ClearGlobals() {
    DeleteChildItems(GlobalVariablesItem, VariablesTree);
    StatusLabel->SetLabel("Status: Debugging session not active");
    Layout();
}

// Takes the reply to a lazy load and counts on the "Loading" row being the item's first child. For
// children x, y, z that row is overwritten with x, and y and z are appended. Overwriting rather
// than deleting means the item is never without a child while it is open. If the reply has no
// children, the row stays as it is.
void DebuggerVariablePanelClass::VariableAddChildren(const DbgpPropertyClass& property) {
    wxTreeListItem item = FindVariableItem(VariablesTree, property.FullName);
    // The reply arrives some time after the request, and the row may have been removed by then;
    // there is nothing to fill in that case.
    if (!item.IsOk()) {
        return;
    }
    wxTreeListItem first = VariablesTree->GetFirstChild(item);
    bool replaced = false;
    for (const DbgpPropertyClass& child : property.ChildProperties) {
        if (!replaced && first.IsOk()) {
            VariableReplaceItem(first, child, VariablesTree);
        } else {
            VariableAddItem(VariablesTree, item, child);
        }
        replaced = true;
    }
    // The value is rendered again because this property now carries its children, which the one
    // first shown did not.
    VariablesTree->SetItemText(item, 2, RenderPropertyShort(property, SHORT_VALUE_LENGTH));
}

// The event is not vetoed, so the item opens at once and shows "Loading" until the reply has been
// put in. Items whose first child has another name are already loaded and cause no request.
void DebuggerVariablePanelClass::OnItemExpanding(wxTreeListEvent& event) {
    wxTreeListItem item = event.GetItem();
    if (!item.IsOk()) {
        return;
    }
    wxTreeListItem first = VariablesTree->GetFirstChild(item);
    if (first.IsOk() && VariablesTree->GetItemText(first, 0) == LOADING_TEXT) {
        int context = VariableContextOf(VariablesTree, item, LocalVariablesItem, GlobalVariablesItem);
        wxString fullName = VariableFullName(VariablesTree, item);
        // A request needs both the context number and the full name; a row outside the two
        // branches gives -1 and is skipped.
        if (context >= 0 && !fullName.empty()) {
            // The request property carries the full name only, which is the key the engine looks
            // the variable up by.
            DbgpPropertyClass property;
            property.FullName = fullName;
            Feature->CmdPropertyGetChildren(property, context);
        }
    }
}

void DebuggerVariablePanelClass::OnItemActivated(wxTreeListEvent& event) {
    // The branches and the "Loading" rows name no variable: Xdebug could only
    // answer with an error.
    wxTreeListItem item = event.GetItem();
    wxString fullName = VariableFullName(VariablesTree, item);
    if (fullName.empty()) {
        return;
    }
    // An array's or object's whole value is its children (property_value
    // gives no text for it): they are shown, loaded when not yet there.
    if (VariablesTree->GetFirstChild(item).IsOk()) {
        if (VariablesTree->IsExpanded(item)) {
            VariablesTree->Collapse(item);
        } else {
            VariablesTree->Expand(item);
        }
        return;
    }
    // The event's string is the full name and its int the context, 0 for locals and 1 for globals.
    // It is queued, so the feature handles it after this handler has returned; the queue takes
    // ownership of the clone, while the original dies with this function.
    wxCommandEvent expand(EVENT_DEBUGGER_VARIABLE_EXPAND, -1);
    expand.SetString(fullName);
    expand.SetInt(VariableContextOf(VariablesTree, event.GetItem(), LocalVariablesItem, GlobalVariablesItem));
    wxQueueEvent(Feature, expand.Clone());
}

// ---- stack panel ---------------------------------------------------------------------

namespace {

// What a fitted column adds to its widest text.
constexpr int STACK_COLUMN_MARGIN = 10;
// The most text widths the list remembers before it starts again.
constexpr size_t STACK_MAX_TEXT_WIDTHS = 4096;

}  // namespace

// With wxLC_VIRTUAL the control stores no text and asks OnGetItemText for each cell it draws, so
// the rows held here are the one source of what is shown.
DebuggerStackListClass::DebuggerStackListClass(wxWindow* parent)
    : wxListCtrl(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_HRULES | wxLC_VIRTUAL | wxLC_SINGLE_SEL) {}

// The control's item count and Rows are changed one after the other in SetRows, so a row past the
// end can be asked for in between; it gets an empty text.
wxString DebuggerStackListClass::OnGetItemText(long item, long column) const {
    if (item < 0 || item >= static_cast<long>(Rows.size()) || column < 0 || column >= 3) {
        return wxString();
    }
    return Rows[item][column];
}

int DebuggerStackListClass::TextWidth(const wxString& text) {
    auto found = TextWidths.find(text);
    if (found != TextWidths.end()) {
        return found->second;
    }
    // Keeps the cache bounded: when 4096 texts are stored, the next unknown one empties the map
    // and becomes its first entry. The cost is that texts still in use are measured once more.
    if (TextWidths.size() >= STACK_MAX_TEXT_WIDTHS) {
        TextWidths.clear();
    }
    int width = GetTextExtent(text).GetWidth();
    TextWidths.emplace(text, width);
    return width;
}

void DebuggerStackListClass::SetRows(std::vector<RowClass> rows) {
    const long count = static_cast<long>(rows.size());
    // Another count redraws the whole list anyway.
    const bool isRecounted = count != GetItemCount();
    // Runs before the new rows are moved in, while Rows still holds what is on screen. Rows and
    // the item count are set together, so equal counts keep Rows[row] in range. RefreshItem only
    // marks the row; the later repaint reads the new text.
    for (long row = 0; !isRecounted && row < count; ++row) {
        if (rows[row] != Rows[row]) {
            RefreshItem(row);
        }
    }
    // The rows are stored before the item count changes, so that the control finds their text as
    // soon as it knows of them.
    Rows = std::move(rows);
    if (isRecounted) {
        SetItemCount(count);
        Refresh();
    }
    // Skipped until the three columns exist. If the title measures 60 pixels and the widest cell
    // 120, the column gets 130 with the margin. Widths starts at -1, which no computed width
    // equals, so the first pass sets every column.
    for (int column = 0; column < 3 && GetColumnCount() == 3; ++column) {
        // Never narrower than the column's title, with no rows too.
        wxListItem title;
        title.SetMask(wxLIST_MASK_TEXT);
        GetColumn(column, title);
        int width = TextWidth(title.GetText());
        for (const RowClass& row : Rows) {
            width = std::max(width, TextWidth(row[column]));
        }
        width += STACK_COLUMN_MARGIN;
        if (width != Widths[column]) {
            Widths[column] = width;
            SetColumnWidth(column, width);
        }
    }
}

DebuggerStackPanelClass::DebuggerStackPanelClass(wxWindow* parent, int id)
    : DebuggerStackPanelGeneratedClass(parent, id, wxDefaultPosition, wxSize(500, 300), wxTAB_TRAVERSAL) {
    // The columns are appended in the order of RowClass: index 0 function, 1 line, 2 file. SetRows
    // sizes columns only when exactly three are present.
    StackList->ClearAll();
    StackList->AppendColumn(_("Function"), wxLIST_FORMAT_LEFT);
    StackList->AppendColumn(_("Line Number"), wxLIST_FORMAT_LEFT);
    StackList->AppendColumn(_("Filename"), wxLIST_FORMAT_LEFT);
    SetSessionStatusLabel(this, false);
}

void DebuggerStackPanelClass::ApplyStack(const std::vector<DbgpStackClass>& stack) {
    // A reference to the list's own rows, good for reading the old texts until SetRows below
    // replaces them.
    const std::vector<DebuggerStackListClass::RowClass>& shown = StackList->GetRows();
    std::vector<DebuggerStackListClass::RowClass> rows;
    rows.reserve(stack.size());
    for (size_t row = 0; row < stack.size(); ++row) {
        // Rows are compared by position, using the file name as received because the shown text is
        // already converted. Going from frames a, main to b, a, main matches nothing: row 0 has b
        // against a, row 1 a against main, and row 2 has no old row, so all three paths are built
        // anew.
        const DbgpStackClass& frame = stack[row];
        // A step mostly stays in the file the row shows already.
        const bool isSameFile = row < shown.size() && row < Frames.size() && Frames[row].FileName == frame.FileName;
        rows.push_back({frame.Where, wxString::Format("%d", frame.LineNumber),
                        isSameFile ? shown[row][2] : wxFileName(frame.FileName).GetFullPath()});
    }
    // Frames and the list's rows must change together, since the test above relies on Frames[row]
    // describing shown[row]. Frames is stored before the selection changes, so code that reacts to
    // the selection reads the new frames.
    Frames = stack;
    StackList->SetRows(std::move(rows));
    // A step makes the top frame current again, also when the user had picked a deeper one.
    // Nothing is set when row 0 is selected already, and an empty stack has no row to select.
    if (!Frames.empty() && GetSelectedFrame() != 0) {
        StackList->SetItemState(0, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                                wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    }
    SetSessionStatusLabel(this, true);
}

long DebuggerStackPanelClass::GetSelectedFrame() const {
    return StackList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
}

// Emptying both the rows and Frames keeps them in step, so the next ApplyStack finds no old row to
// reuse and builds each path again.
void DebuggerStackPanelClass::ClearStack() {
    StackList->SetRows({});
    Frames.clear();
    SetSessionStatusLabel(this, false);
}

}  // namespace qvn
