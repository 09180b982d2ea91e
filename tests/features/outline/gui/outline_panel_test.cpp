// The outline panel and view on a real tree and real editors: how tags become
// nodes under the flags, the results that follow the editors, the menus, the
// buttons and the jump to a declaration.
#include "outline_gui_fixture.h"

#include "support/hub_fixture.h"

#include <wx/menu.h>

#include "project/code_control/code_control_class.h"
#include "project/events.h"
#include "project_php/cache_db_version_action_class.h"
#include "project/index/project_tag_actions.h"
#include "project/text/string_conversions.h"

namespace qvn_test {

namespace {

using qvn::PhpTagClass;

PhpTagClass Tag(int type, const char* identifier, const char* className = "", const char* signature = "") {
    PhpTagClass tag;
    tag.Type = type;
    tag.Identifier = qvn::CharToIcu(identifier);
    tag.ClassName = qvn::CharToIcu(className);
    tag.Signature = qvn::CharToIcu(signature);
    tag.Id = 7;
    return tag;
}

// Which flags a case sets.
enum { INHERITED = 1, PUBLIC_ONLY = 2, ARGS = 4, NO_METHODS = 8, NO_PROPERTIES = 16, NO_CONSTANTS = 32 };

TEST_F(OutlineGuiTest, TagToNodeTable) {
    OutlineCommand();
    qvn::OutlineViewPanelClass* panel = Panel();
    ASSERT_NE(panel, nullptr);
    wxTreeCtrl* tree = panel->Tree;
    wxTreeItemId root = tree->AddRoot("root");

    auto with = [](PhpTagClass tag, auto change) {
        change(tag);
        return tag;
    };
    auto isPrivate = [](PhpTagClass& t) { t.IsPrivate = true; };
    auto isProtected = [](PhpTagClass& t) { t.IsProtected = true; };
    auto isDynamic = [](PhpTagClass& t) { t.IsDynamic = true; };
    auto returnsInt = [](PhpTagClass& t) { t.ReturnType = qvn::CharToIcu("int"); };
    auto inShop = [](PhpTagClass& t) { t.NamespaceName = qvn::CharToIcu("\\Shop"); };
    using M = PhpTagClass;
    struct Case {
        PhpTagClass tag;
        int flags;
        const char* group;
        const char* text;  // nullptr: no node
        int image;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {Tag(M::METHOD, "add", "Cart", "public function add($item, $count = 1)"), 0, "Cart", "add(...)", 3, {}},
        {Tag(M::METHOD, "clear", "Cart", "public function clear()"), 0, "cart", "clear()", 3, {}},
        {with(Tag(M::METHOD, "run", "Cart", "function run()"), returnsInt), 0, "Cart", "run() [int]", 3, {}},
        {with(Tag(M::METHOD, "hide", "Cart", "function hide()"), isProtected), 0, "Cart", "hide()", 4, {}},
        {with(Tag(M::METHOD, "lock", "Cart", "function lock()"), isPrivate), 0, "Cart", "lock()", 5, {}},
        // Members of parents: only with ShowInheritedMembers, prefixed.
        {Tag(M::METHOD, "describe", "Item", "function describe()"), 0, "Cart", nullptr, 0, {}},
        {Tag(M::METHOD, "describe", "Item", "function describe()"), INHERITED, "Cart", "Item::describe()", 6, {}},
        // A class outline (empty group key): every member counts as inherited.
        {Tag(M::METHOD, "add", "Cart", "function add($a)"), 0, "", "Cart::add(...)", 6, {}},
        {Tag(M::METHOD, "add", "Cart", "function add($a)"), NO_METHODS, "Cart", nullptr, 0, {}},
        {Tag(M::MEMBER, "price", "Cart"), 0, "Cart", "price", 7, {}},
        {with(Tag(M::MEMBER, "lines", "Cart"), isProtected), 0, "Cart", "lines", 8, {}},
        {with(Tag(M::MEMBER, "owner", "Cart"), isPrivate), 0, "Cart", "owner", 9, {}},
        {with(Tag(M::MEMBER, "price", "Item"), returnsInt), INHERITED, "Cart", "Item::price [int]", 10, {}},
        {Tag(M::MEMBER, "price", "Cart"), NO_PROPERTIES, "Cart", nullptr, 0, {}},
        // Public only: private and protected members go, defines and functions stay.
        {with(Tag(M::MEMBER, "owner", "Cart"), isPrivate), PUBLIC_ONLY, "Cart", nullptr, 0, {}},
        {with(Tag(M::METHOD, "hide", "Cart", "function hide()"), isProtected), PUBLIC_ONLY, "Cart", nullptr, 0, {}},
        {with(Tag(M::CLASS_CONSTANT, "K", "Cart"), isPrivate), PUBLIC_ONLY, "Cart", nullptr, 0, {}},
        {with(Tag(M::DEFINE, "LIMIT"), isPrivate), PUBLIC_ONLY, "", "LIMIT", 11, {}},
        {with(Tag(M::FUNCTION, "total", "", "function total($items, $tax = 0)"), isPrivate), PUBLIC_ONLY, "",
         "total($items, $tax = 0)", 14, {}},
        {with(Tag(M::FUNCTION, "sum", "", "function sum()"), returnsInt), 0, "", "sum() [int]", 14, {}},
        {Tag(M::FUNCTION, "bare", "", "bare"), 0, "", "bare", 14, {}},
        {with(Tag(M::DEFINE, "LIMIT"), isDynamic), 0, "", nullptr, 0, {}},
        {with(Tag(M::FUNCTION, "made", "", "function made()"), isDynamic), 0, "", nullptr, 0, {}},
        {Tag(M::CLASS, "Cart"), 0, "", nullptr, 0, {}},
        {Tag(M::NAMESPACE, "\\Shop"), 0, "", nullptr, 0, {}},
        // A namespaced class's own constant is not prefixed; a parent's is.
        {with(Tag(M::CLASS_CONSTANT, "SIZE", "Basket"), inShop), 0, "Basket: \\Shop", "SIZE", 12, {}},
        {Tag(M::CLASS_CONSTANT, "MIN", "Item"), INHERITED, "Cart", "Item::MIN", 12, {}},
        {Tag(M::CLASS_CONSTANT, "MAX", "Cart"), NO_CONSTANTS, "Cart", nullptr, 0, {}},
        // Arguments: split at ",", empty pieces kept, cut at the first ")".
        {Tag(M::METHOD, "add", "Cart", "function add($a, $b = 2)"), ARGS, "Cart", "add(...)", 3, {"$a", " $b = 2"}},
        {Tag(M::METHOD, "odd", "Cart", "function odd($a,,$b = array(1))"), ARGS, "Cart", "odd(...)", 3,
         {"$a", "", "$b = array(1"}},
        {Tag(M::METHOD, "none", "Cart", "function none()"), ARGS, "Cart", "none()", 3, {}},
    };
    for (const Case& c : cases) {
        panel->ShowInheritedMembers = c.flags & INHERITED;
        panel->ShowPublicOnly = c.flags & PUBLIC_ONLY;
        panel->ShowFunctionArgs = c.flags & ARGS;
        panel->ShowMethods = !(c.flags & NO_METHODS);
        panel->ShowProperties = !(c.flags & NO_PROPERTIES);
        panel->ShowClassConstants = !(c.flags & NO_CONSTANTS);
        wxTreeItemId parent = tree->AppendItem(root, wxString::FromUTF8(c.group));
        panel->TagToNode(c.tag, parent, qvn::CharToIcu(c.group));
        std::string name = qvn::IcuToChar(c.tag.Identifier) + " in '" + c.group + "'";
        if (!c.text) {
            EXPECT_EQ(tree->GetChildrenCount(parent), 0u) << name;
            continue;
        }
        ASSERT_EQ(tree->GetChildrenCount(parent, false), 1u) << name;
        wxTreeItemIdValue cookie;
        wxTreeItemId node = tree->GetFirstChild(parent, cookie);
        EXPECT_EQ(tree->GetItemText(node).utf8_string(), c.text) << name;
        EXPECT_EQ(tree->GetItemImage(node), c.image) << name;
        auto* data = dynamic_cast<qvn::IdTreeItemDataClass*>(tree->GetItemData(node));
        ASSERT_NE(data, nullptr) << name;
        EXPECT_EQ(data->Id, 7);
        std::vector<std::string> args;
        for (wxTreeItemId arg = tree->GetFirstChild(node, cookie); arg.IsOk(); arg = tree->GetNextChild(node, cookie)) {
            args.push_back(tree->GetItemText(arg).utf8_string());
            EXPECT_EQ(tree->GetItemImage(arg), 15);
        }
        EXPECT_EQ(args, c.args) << name;
    }
}

TEST_F(OutlineGuiTest, Sorts) {
    std::vector<PhpTagClass> tags = {Tag(PhpTagClass::MEMBER, "beta"), Tag(PhpTagClass::METHOD, "Zed"),
                                     Tag(PhpTagClass::CLASS_CONSTANT, "alpha"), Tag(PhpTagClass::METHOD, "able")};
    auto names = [&] {
        std::string s;
        for (const PhpTagClass& tag : tags) {
            s += qvn::IcuToChar(tag.Identifier) + " ";
        }
        return s;
    };
    std::sort(tags.begin(), tags.end(), qvn::OutlineTagNameLess);
    EXPECT_EQ(names(), "able alpha beta Zed ");
    std::sort(tags.begin(), tags.end(), qvn::OutlineTagTypeLess);
    EXPECT_EQ(names(), "able Zed beta alpha ");
}

TEST_F(OutlineGuiTest, FollowsTheEditors) {
    // Before the command, files come and go without an outline.
    ASSERT_TRUE(Book(1)->LoadPage(Basket));
    Settle();
    EXPECT_EQ(Panel(), nullptr);
    View.CloseCodeControl(Book(1)->GetCodeControl(0));
    Pump(50);

    // No editor: the page comes, no lookup starts.
    OutlineCommand();
    ASSERT_NE(Panel(), nullptr);
    EXPECT_EQ(Outlines->GetPageText(0), "Outline");
    Settle();
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"no root"}));

    // An opened file is outlined: functions and defines, then a class item per class.
    ASSERT_TRUE(Book(1)->LoadPage(Cart));
    ASSERT_TRUE(WaitForItem(Cart));
    EXPECT_EQ(Dump(Panel()->FindTopLevelItem(Cart)),
              (std::vector<std::string>{"cart.php", "  LIMIT", "  total($items, $tax=...)", "  Cart", "    add(...)",
                                        "    clear()", "    lines", "    MAX", "    owner", "  Item",
                                        "    describe()", "    MIN", "    price"}));
    wxTreeItemId top = Panel()->FindTopLevelItem(Cart);
    EXPECT_EQ(Panel()->Tree->GetItemImage(top), 1);

    // Inherited members on: the parent's members join Cart's group, prefixed.
    wxCommandEvent inherited(wxEVT_MENU, qvn::ID_OUTLINE_SHOW_INHERITED);
    Panel()->ProcessWindowEvent(inherited);
    std::vector<std::string> dump = Dump(Panel()->FindTopLevelItem(Cart));
    EXPECT_NE(std::find(dump.begin(), dump.end(), "    Item::describe()"), dump.end());
    EXPECT_NE(std::find(dump.begin(), dump.end(), "    Item::MIN"), dump.end());

    // Focused fifty times: one stored result, one item.
    qvn::CodeControlClass* cart = Book(1)->GetCodeControl(0);
    int before = Completed;
    for (int i = 0; i < 50; ++i) {
        qvn::CodeControlEventClass focused(qvn::EVENT_APP_FILE_FOCUSED, cart);
        View.ProcessEvent(focused);
    }
    ASSERT_TRUE(PumpUntil([&] { return Completed >= before + 50; }, 30000));
    Settle();
    EXPECT_EQ(Panel()->Results.size(), 1u);
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"cart.php"}));

    // A second file comes to the top; the closed file's item goes.
    ASSERT_TRUE(Book(1)->LoadPage(Basket));
    ASSERT_TRUE(WaitForItem(Basket));
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"basket.php", "cart.php"}));
    View.CloseCodeControl(cart);
    Pump(50);
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"basket.php"}));
    EXPECT_EQ(Panel()->Results.size(), 1u);

    // Closing the page and choosing the command again: an empty outline with
    // the default flags, holding the current file only.
    Outlines->DeletePage(0);
    Pump(50);
    EXPECT_EQ(Panel(), nullptr);
    OutlineCommand();
    ASSERT_TRUE(WaitForItem(Basket));
    EXPECT_FALSE(Panel()->ShowInheritedMembers);
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"basket.php"}));
}

// A save writes a temporary file and renames it onto the file; the re-tag
// that follows the rename ends in the event of re-tags, and the outline then
// shows the file's classes and functions as they are now. The save lands in
// the second of the walk that stored the file, as a quick edit does: the
// re-tag must parse it all the same.
TEST_F(OutlineGuiTest, FollowsTheReTagAfterASave) {
    ASSERT_TRUE(Book(1)->LoadPage(Jump));
    OutlineCommand();
    ASSERT_TRUE(WaitForItem(Jump));
    EXPECT_EQ(Dump(Panel()->FindTopLevelItem(Jump)), (std::vector<std::string>{"jump.php", "  Jump", "    leap()"}));
    wxDateTime accessed, modified;
    ASSERT_TRUE(wxFileName(Jump).GetTimes(&accessed, &modified, nullptr));
    qvn::CodeControlClass* editor = View.GetCurrentCodeControl();
    ASSERT_NE(editor, nullptr);
    editor->SetText("<?php\nfunction hop() {}\nclass Jump {\n  function leap() {}\n  function skip() {}\n}\n");
    ASSERT_TRUE(Book(1)->SaveCurrentPage());
    ASSERT_TRUE(wxFileName(Jump).SetTimes(&accessed, &modified, nullptr));

    qvn::FileTagIndexFactoryClass files(AppState);
    qvn::PhpTagIndexFactoryClass php(&AppState.FileTypes, dabrin::PHP_54);
    qvn::IndexFactoryListClass factories;
    factories.AddFactory(&files);
    factories.AddFactory(&php);
    auto* retag = new qvn::ProjectTagSingleFileRenameActionClass(qvn::ID_EVENT_PROJECT_INDEX,
                                                                 factories.CreateIndexList(DbFile).release());
    retag->SetPaths(Dir.Join("shop/.jump.php.qvn-save"), Jump);
    ASSERT_TRUE(retag->Init(AppState.Projects));
    Pool.Queue(retag);
    const std::vector<std::string> now{"jump.php", "  hop()", "  Jump", "    leap()", "    skip()"};
    EXPECT_TRUE(PumpUntil([&] { return Panel()->FindTopLevelItem(Jump).IsOk() &&
                                       Dump(Panel()->FindTopLevelItem(Jump)) == now; }, 8000))
        << ::testing::PrintToString(Dump(Panel()->FindTopLevelItem(Jump)));
}

TEST_F(OutlineGuiTest, SyncDeleteMenusAndHelp) {
    OutlineCommand();
    ASSERT_TRUE(Book(1)->LoadPage(Cart));
    ASSERT_TRUE(Book(1)->LoadPage(Basket));
    ASSERT_NE(View.CreateCodeControl("untitled", qvn::FileTypeClass::FILE_TYPE_PHP), nullptr);
    ASSERT_TRUE(WaitForItem(Basket) && WaitForItem(Cart));
    qvn::OutlineViewPanelClass* panel = Panel();

    // Sync: every titled editor in tab order, the last one on top.
    wxCommandEvent click(wxEVT_BUTTON, panel->SyncButton->GetId());
    click.SetEventObject(panel->SyncButton);
    panel->SyncButton->ProcessWindowEvent(click);
    ASSERT_TRUE(PumpUntil([&] { return panel->Results.size() == 2; }, 8000));
    EXPECT_EQ(panel->Results[0].Label, Cart);
    EXPECT_EQ(panel->Results[1].Label, Basket);
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"basket.php", "cart.php"}));

    // The context menu: Delete only on top-level items, Collapse only on items with children.
    wxTreeCtrl* tree = panel->Tree;
    wxTreeItemId cart = panel->FindTopLevelItem(Cart);
    wxTreeItemIdValue cookie;
    wxTreeItemId limit = tree->GetFirstChild(cart, cookie);
    wxTreeItemId cartClass = tree->GetLastChild(cart);
    struct MenuCase {
        wxTreeItemId item;
        bool remove, collapse;
    };
    for (const MenuCase& c : {MenuCase{cart, true, true}, MenuCase{limit, false, false},
                              MenuCase{cartClass, false, true}, MenuCase{wxTreeItemId(), false, false}}) {
        std::unique_ptr<wxMenu> menu(panel->BuildContextMenu(c.item));
        EXPECT_EQ(menu->FindItem(qvn::ID_OUTLINE_DELETE) != nullptr, c.remove);
        EXPECT_EQ(menu->FindItem(qvn::ID_OUTLINE_COLLAPSE) != nullptr, c.collapse);
        EXPECT_EQ(menu->GetMenuItemCount(), 11u + c.remove + c.collapse);
    }
    std::unique_ptr<wxMenu> filter(panel->BuildFilterMenu());
    ASSERT_EQ(filter->GetMenuItemCount(), 8u);
    EXPECT_EQ(filter->FindItemByPosition(0)->GetItemLabelText(), "Collapse All");
    EXPECT_TRUE(filter->IsChecked(qvn::ID_OUTLINE_SHOW_METHODS));
    EXPECT_FALSE(filter->IsChecked(qvn::ID_OUTLINE_SHOW_INHERITED));

    // Sort by name off while on: both sorts off, the cache's order stays.
    wxCommandEvent byName(wxEVT_MENU, qvn::ID_OUTLINE_SORT_BY_NAME);
    panel->ProcessWindowEvent(byName);
    EXPECT_FALSE(panel->SortByName);
    EXPECT_FALSE(panel->SortByType);
    wxCommandEvent byType(wxEVT_MENU, qvn::ID_OUTLINE_SORT_BY_TYPE);
    panel->ProcessWindowEvent(byType);
    panel->ProcessWindowEvent(byName);
    EXPECT_TRUE(panel->SortByName);
    EXPECT_FALSE(panel->SortByType);
    std::unique_ptr<wxMenu> sort(panel->BuildSortMenu());
    EXPECT_TRUE(sort->IsChecked(qvn::ID_OUTLINE_SORT_BY_NAME));

    // Collapse All keeps the top-level items visible.
    wxCommandEvent collapseAll(wxEVT_MENU, qvn::ID_OUTLINE_COLLAPSE_ALL);
    panel->ProcessWindowEvent(collapseAll);
    cart = panel->FindTopLevelItem(Cart);
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));
    EXPECT_FALSE(tree->IsExpanded(cart));

    // Delete a top-level item; a filter change does not bring it back. A deeper item is not deleted.
    tree->SelectItem(tree->GetFirstChild(cart, cookie));
    wxCommandEvent remove(wxEVT_MENU, qvn::ID_OUTLINE_DELETE);
    panel->ProcessWindowEvent(remove);
    EXPECT_TRUE(panel->FindTopLevelItem(Cart).IsOk());
    tree->SelectItem(panel->FindTopLevelItem(Cart));
    panel->ProcessWindowEvent(remove);
    wxCommandEvent methods(wxEVT_MENU, qvn::ID_OUTLINE_SHOW_METHODS);
    panel->ProcessWindowEvent(methods);
    EXPECT_EQ(TopLevel(), (std::vector<std::string>{"basket.php"}));
    EXPECT_EQ(Dump(panel->FindTopLevelItem(Basket)),
              (std::vector<std::string>{"basket.php", "  Basket: \\Shop", "    SIZE"}));

    // Help shows its message box.
    AnswerHookClass answers;
    wxCommandEvent help(wxEVT_BUTTON, wxID_HELP);
    help.SetEventObject(panel->HelpButton);
    panel->HelpButton->ProcessWindowEvent(help);
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_TRUE(answers.Messages[0].StartsWith("The outline tab allows you to see a skeleton"));

    // Sync without editors: the root alone.
    for (qvn::CodeControlClass* control : View.AllCodeControls()) {
        control->SetSavePoint();
        View.CloseCodeControl(control);
    }
    Pump(50);
    panel->SyncButton->ProcessWindowEvent(click);
    Settle();
    EXPECT_TRUE(tree->GetRootItem().IsOk());
    EXPECT_TRUE(TopLevel().empty());
    EXPECT_TRUE(panel->Results.empty());
}

TEST_F(OutlineGuiTest, JumpSelectsTheDeclaration) {
    int leap = TagId("leap");
    ASSERT_GT(leap, 0);
    View.JumpToTag(leap);
    Pump(50);
    qvn::CodeControlClass* editor = View.GetCurrentCodeControl();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetFileName(), Jump);
    int start = 0;
    int end = 0;
    ASSERT_TRUE(editor->GetSelectionByCharacterPosition(start, end));
    icu::UnicodeString text = editor->GetSafeText();
    icu::UnicodeString selected = text.tempSubString(start, end - start);
    // Character offsets: "é" is one UTF-16 unit, the emoji two.
    EXPECT_EQ(start, 41);
    EXPECT_EQ(qvn::IcuToChar(selected), "leap");
    EXPECT_EQ(editor->GetCurrentPos(), editor->CharacterToBytePosition(start));

    // An unknown tag id: nothing moves, nothing is logged.
    editor->SetSelectionByCharacterPosition(0, 0, true);
    View.JumpToTag(999999);
    ASSERT_TRUE(editor->GetSelectionByCharacterPosition(start, end));
    EXPECT_EQ(end, 0);

    // Double-clicking a leaf of the outline jumps; a top-level item does not.
    OutlineCommand();
    ASSERT_TRUE(WaitForItem(Jump));
    wxTreeCtrl* tree = Panel()->Tree;
    wxTreeItemId top = Panel()->FindTopLevelItem(Jump);
    wxTreeItemIdValue cookie;
    wxTreeItemId method = tree->GetFirstChild(tree->GetFirstChild(top, cookie), cookie);
    ASSERT_EQ(tree->GetItemText(method), "leap()");
    editor->SetSelectionByCharacterPosition(0, 0, true);
    wxTreeEvent onTop(wxEVT_TREE_ITEM_ACTIVATED, tree, top);
    tree->ProcessWindowEvent(onTop);
    ASSERT_TRUE(editor->GetSelectionByCharacterPosition(start, end));
    EXPECT_EQ(end, 0);
    wxTreeEvent onMethod(wxEVT_TREE_ITEM_ACTIVATED, tree, method);
    tree->ProcessWindowEvent(onMethod);
    ASSERT_TRUE(editor->GetSelectionByCharacterPosition(start, end));
    EXPECT_EQ(qvn::IcuToChar(editor->GetSafeText().tempSubString(start, end - start)), "leap");
}

// A full notebook: the notebook's own warning only, and the jump ends.
TEST_F(OutlineGuiTest, JumpIntoAFullNotebook) {
    AnswerHookClass answers;
    LogKeeperClass* log = new LogKeeperClass;
    wxLog* previous = wxLog::SetActiveTarget(log);
    for (int i = 0; i < qvn::NOTEBOOK_MAX_PAGES; ++i) {
        ASSERT_NE(View.CreateCodeControl(wxString::Format("page %d", i), qvn::FileTypeClass::FILE_TYPE_PHP), nullptr);
    }
    size_t pages = View.AllCodeControls().size();
    View.JumpToTag(TagId("leap"));
    Pump(50);
    EXPECT_EQ(View.AllCodeControls().size(), pages);
    EXPECT_EQ(View.FindCodeControl(Jump), nullptr);
    ASSERT_EQ(log->Records.size(), 1u);
    wxLog::SetActiveTarget(previous);
    delete log;
}

}  // namespace

}  // namespace qvn_test
