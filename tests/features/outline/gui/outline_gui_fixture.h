// A frame with the five code notebooks and an Outlines notebook on a real
// hub, the outline's feature and view wired as the application wires them,
// and a tags.db written by the real indexes over a small shop project, with
// the real php.db and a detectors.db from its schema script.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <soci/soci.h>
#include <wx/aui/auibook.h>
#include <wx/utils.h>

#include "features/outline/outline_view_class.h"
#include "features/outline/outline_view_panel_class.h"
#include "support/notebook_fixture.h"
#include "project/index/file_index_class.h"
#include "project/db/sqlite.h"
#include "project_php/globals_class.h"
#include "project_php/php_index_class.h"

namespace qvn_test {

// The constructor fills tags.db and wires the view, so a test starts with both projects indexed
// but no outline page. A test typically calls OutlineCommand, waits with WaitForItem or Settle
// because lookups finish later, and then compares Dump or TopLevel.
class OutlineGuiTest : public NotebookTest {
protected:
    // Members are initialised in the order they are declared, not in the order listed here. DbFile
    // and Session must therefore stay declared before Globals, Globals before Feature, and Feature
    // before View. Session is still closed at this point; the body opens it.
    OutlineGuiTest() : DbFile(Dir.Join("tags.db")), Globals(AppState, DbFile, Session), Feature(*Hub, Globals),
                       View(Feature) {
        // The real icons, so that the tree holds real images.
        std::error_code ignored;
        // The error_code overload does not throw, so a link that cannot be made does not stop the
        // setup.
        std::filesystem::create_directory_symlink(std::filesystem::path(QVN_SOURCE_DIR) / "assets",
                                                  std::filesystem::path(Root) / "assets", ignored);
        wxString error;
        EXPECT_TRUE(qvn::SqliteOpen(Session, DbFile.GetFullPath(), error)) << error;
        // The script must run before Index and TagId, which use this session's tables.
        EXPECT_TRUE(qvn::SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), Session, error))
            << error;
        ShopRoot = Dir.MakeDir("shop");
        OtherRoot = Dir.MakeDir("other");
        Cart = Dir.Write("shop/cart.php",
                         "<?php\ndefine('LIMIT', 5);\nfunction total($items, $tax = 0) {}\n"
                         "class Item { const MIN = 1; public $price; function describe() {} }\n"
                         "class Cart extends Item { const MAX = 9; protected $lines; private $owner;\n"
                         "  function add($item, $count = 1) {}\n  function clear() {}\n}\n");
        Basket = Dir.Write("shop/basket.php",
                           "<?php\nnamespace Shop;\nclass Basket { const SIZE = 2; function fill() {} }\n");
        // The two non-ASCII characters make byte and character offsets differ: "leap" starts at
        // UTF-16 offset 41 but at byte 44, since "é" takes two bytes for one unit and the emoji
        // four bytes for two.
        Jump = Dir.Write("shop/jump.php", "<?php\n// caf\xc3\xa9 \xf0\x9f\x98\x80\nclass Jump {\n  function leap() {}\n}\n");
        // Card and Carpet share the prefix "Ca" with the shop's Cart, so one search can match in
        // both projects.
        Cards = Dir.Write("other/cards.php", "<?php\nclass Card {}\nclass Carpet {}\n");
        Index(ShopRoot, {Cart, Basket, Jump});
        Index(OtherRoot, {Cards});
        for (auto [label, root] : {std::pair<const char*, wxString>{"shop", ShopRoot}, {"other", OtherRoot}}) {
            qvn::ProjectClass project;
            project.Label = label;
            project.AddSource(root);
            AppState.Projects.push_back(project);
        }
        // Set before RegisterDefault below, which receives Globals.
        Globals.DetectorCacheDbFileName = wxFileName(Dir.Join("detectors.db"));
        std::string db = Globals.DetectorCacheDbFileName.GetFullPath().ToStdString();
        std::string read = ".read '" + std::string(QVN_SOURCE_DIR) + "/assets/sql/detectors.sql'";
        // The array borrows the buffers of db and read, so both strings must outlive the wxExecute
        // call; the null pointer ends the list. With -bail a failing statement stops the script,
        // and the exit code check reports it.
        const char* argv[] = {"sqlite3", "-bail", db.c_str(), read.c_str(), nullptr};
        EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0);
        Globals.TagCache.RegisterDefault(Globals);

        Outlines = new wxAuiNotebook(Frame, wxID_ANY);
        Aui.AddPane(Outlines, wxAuiPaneInfo().Right().Name("outlines").Hide());
        Aui.Update();
        View.InitWindow(StatusBar, nullptr, Outlines, &Aui, nullptr, nullptr, nullptr, nullptr);
        // The view listens to two sources, the hub for application events and the pool for
        // finished actions; the destructor has to undo both.
        Hub->EventSink.PushHandler(&View);
        Pool.AddEventHandler(&View);
        // Counts finished actions so that a test can note the value and wait for a given number
        // more. Skip lets the event go on to other handlers.
        Completions.Bind(qvn::EVENT_ACTION_COMPLETE, [this](wxEvent& event) {
            ++Completed;
            event.Skip();
        });
        Pool.AddEventHandler(&Completions);
    }
    ~OutlineGuiTest() override {
        // The pool stops first, while its handlers still exist. View and Completions are members
        // and die after this body, so they must be unregistered here or the pool and the hub would
        // keep dangling pointers.
        Pool.Shutdown();
        Pool.RemoveEventHandler(&View);
        Pool.RemoveEventHandler(&Completions);
        Hub->EventSink.RemoveHandler(&View);
    }

    void Index(const wxString& root, const std::vector<wxString>& files) {
        qvn::FileIndexClass fileIndex(Session);
        qvn::PhpIndexClass phpIndex(Session);
        fileIndex.FileExtensions = {"*.php"};
        phpIndex.PhpFileExtensions = {"*.php"};
        phpIndex.SetVersion(dabrin::PHP_54);
        qvn::IndexClass* indexes[] = {&fileIndex, &phpIndex};
        // Both indexes are begun before the first file and ended after the last, and each file
        // passes through the file index before the PHP index.
        for (qvn::IndexClass* index : indexes) {
            index->BeginIndex(root);
        }
        for (const wxString& file : files) {
            for (qvn::IndexClass* index : indexes) {
                index->Walk(file);
            }
        }
        for (qvn::IndexClass* index : indexes) {
            index->EndIndex();
        }
    }

    int TagId(const std::string& identifier) {
        int id = 0;
        // Without a matching row id keeps its 0, which callers can test for. If several tags share
        // the identifier, one of them is returned, in no set order.
        Session << "SELECT id FROM resources WHERE identifier = :i", soci::use(identifier), soci::into(id);
        return id;
    }

    void OutlineCommand() {
        wxCommandEvent command(wxEVT_MENU, qvn::ID_OUTLINE_MENU);
        View.ProcessEvent(command);
    }
    // Null until the outline command has run, and again after its page is closed, so fetch the
    // panel anew after either.
    qvn::OutlineViewPanelClass* Panel() { return View.FindPanel(); }

    // Waits for the top-level item of the label.
    bool WaitForItem(const wxString& label) {
        // The panel may not exist yet while pumping, hence the null check. For a file the label is
        // its full path, although the tree shows just "cart.php".
        return PumpUntil([&] { return Panel() && Panel()->FindTopLevelItem(label).IsOk(); }, 8000);
    }
    // Lets every queued lookup end and its result arrive.
    void Settle() { Pump(600); }

    // The texts of the item's subtree, one line per item, indented by depth.
    std::vector<std::string> Dump(const wxTreeItemId& item, int depth = 0) {
        std::vector<std::string> lines;
        wxTreeCtrl* tree = Panel()->Tree;
        lines.push_back(std::string(depth * 2, ' ') + tree->GetItemText(item).utf8_string());
        // Each recursive call has its own cookie, so walking a child's subtree does not disturb
        // this loop. A class under a file is at depth 1 and gets two spaces, its members four.
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
             child = tree->GetNextChild(item, cookie)) {
            for (const std::string& line : Dump(child, depth + 1)) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    std::vector<std::string> TopLevel() {
        std::vector<std::string> texts;
        wxTreeCtrl* tree = Panel()->Tree;
        // Tells a tree that was never filled from one whose root has no children, which gives an
        // empty vector.
        if (!tree->GetRootItem().IsOk()) {
            return {"no root"};
        }
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = tree->GetFirstChild(tree->GetRootItem(), cookie); child.IsOk();
             child = tree->GetNextChild(tree->GetRootItem(), cookie)) {
            texts.push_back(tree->GetItemText(child).utf8_string());
        }
        return texts;
    }

    wxEvtHandler Completions;
    int Completed = 0;
    wxFileName DbFile;
    soci::session Session;
    qvn::GlobalsClass Globals;
    qvn::OutlineFeatureClass Feature;
    qvn::OutlineViewClass View;
    // The frame is its parent window and destroys it.
    wxAuiNotebook* Outlines;
    wxString ShopRoot, OtherRoot, Cart, Basket, Jump, Cards;
};

}  // namespace qvn_test
