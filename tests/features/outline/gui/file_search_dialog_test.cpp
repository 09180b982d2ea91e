// The "File Search" dialog with real key presses in its modal loop, over the
// shop and other projects of the fixture's tags.db; and the outline's Add
// button that outlines what the dialog hands back.
#include "outline_gui_fixture.h"

#include <functional>

#include <wx/uiaction.h>

#include "features/outline/file_search_dialog_class.h"
#include "project/text/string_conversions.h"

namespace qvn_test {

namespace {

class FileSearchDialogTest : public OutlineGuiTest {
protected:
    // Shows the dialog modally and runs the script inside its loop; a dialog
    // still open after the script is cancelled. The code ShowModal returned.
    int RunModal(qvn::FileSearchDialogClass& dialog, const std::function<void()>& script) {
        wxTheApp->CallAfter([&] {
            Pump(100);
            dialog.SearchText->SetFocus();
            Pump(50);
            script();
            if (dialog.IsModal()) {
                dialog.EndModal(wxID_CANCEL);
            }
        });
        return dialog.ShowModal();
    }
    void Type(const std::string& text) {
        wxUIActionSimulator simulator;
        simulator.Text(text.c_str());
        Pump(150);
    }
    void Key(int key) {
        wxUIActionSimulator simulator;
        simulator.Char(key);
        Pump(100);
    }
    static std::vector<std::string> Rows(qvn::FileSearchDialogClass& dialog) {
        std::vector<std::string> rows;
        for (unsigned int i = 0; i < dialog.MatchesList->GetCount(); ++i) {
            rows.push_back(dialog.MatchesList->GetString(i).utf8_string());
        }
        return rows;
    }
    static std::vector<std::string> Names(const std::vector<qvn::PhpTagClass>& tags) {
        std::vector<std::string> names;
        for (const qvn::PhpTagClass& tag : tags) {
            names.push_back(qvn::IcuToChar(tag.Identifier));
        }
        return names;
    }
};

TEST_F(FileSearchDialogTest, TypingSearches) {
    std::vector<qvn::PhpTagClass> chosen;
    qvn::FileSearchDialogClass dialog(Frame, Feature, chosen);
    EXPECT_EQ(dialog.GetTitle(), "File Search");
    ASSERT_EQ(dialog.ProjectChoice->GetCount(), 3u);
    EXPECT_EQ(dialog.ProjectChoice->GetString(0), "All Enabled Projects");
    EXPECT_EQ(dialog.ProjectChoice->GetString(2), "other");
    int code = RunModal(dialog, [&] {
        // One character changes nothing; the second gives the classes that begin so.
        Type("C");
        EXPECT_TRUE(Rows(dialog).empty());
        EXPECT_EQ(dialog.MatchesLabel->GetLabel(), "Matches");
        Type("a");
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Card - cards.php  (other)", "Carpet - cards.php  (other)",
                                                          "Cart - cart.php  (shop)"}));
        EXPECT_EQ(dialog.MatchesLabel->GetLabel(), "Found 3 files. Please choose file(s) to open.");
        EXPECT_EQ(dialog.MatchesList->GetSelection(), 0);

        // Arrows wrap: Down on the last row selects the first, Up on the first the last.
        Key(WXK_UP);
        EXPECT_EQ(dialog.MatchesList->GetSelection(), 2);
        Key(WXK_DOWN);
        EXPECT_EQ(dialog.MatchesList->GetSelection(), 0);
        Key(WXK_DOWN);
        EXPECT_EQ(dialog.MatchesList->GetSelection(), 1);
        EXPECT_TRUE(dialog.SearchText->HasFocus());
        EXPECT_EQ(dialog.SearchText->GetValue(), "Ca");

        // One project: its matches only, its label in every row.
        dialog.ProjectChoice->SetSelection(1);
        wxCommandEvent choice(wxEVT_CHOICE, dialog.ProjectChoice->GetId());
        choice.SetEventObject(dialog.ProjectChoice);
        dialog.ProjectChoice->ProcessWindowEvent(choice);
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Cart - cart.php  (shop)"}));
        dialog.ProjectChoice->SetSelection(0);
        dialog.ProjectChoice->ProcessWindowEvent(choice);

        // A third character: exact classes (none is "Car"), else files.
        Type("r");
        EXPECT_EQ(dialog.SearchText->GetValue(), "Car");
        EXPECT_TRUE(Rows(dialog).empty());
        EXPECT_EQ(dialog.MatchesLabel->GetLabel(), "Found 0 files. Please choose file(s) to open.");
        // Enter with an empty list keeps the dialog open.
        Key(WXK_RETURN);
        EXPECT_TRUE(dialog.IsModal());

        // Built-in classes never appear.
        dialog.SearchText->Clear();
        Type("ArrayObject");
        EXPECT_TRUE(Rows(dialog).empty());
        dialog.SearchText->Clear();
        Type("Item");
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Item - cart.php  (shop)"}));
        // With no selection, Up changes nothing and Down selects the first row.
        dialog.MatchesList->SetSelection(wxNOT_FOUND);
        Key(WXK_UP);
        EXPECT_EQ(dialog.MatchesList->GetSelection(), wxNOT_FOUND);
        Key(WXK_DOWN);
        EXPECT_EQ(dialog.MatchesList->GetSelection(), 0);
        // One match: Enter chooses it even when neither selected nor checked.
        dialog.MatchesList->SetSelection(wxNOT_FOUND);
        Key(WXK_RETURN);
    });
    EXPECT_EQ(code, wxOK);
    EXPECT_EQ(Names(chosen), (std::vector<std::string>{"Item"}));
}

TEST_F(FileSearchDialogTest, ChoosingRows) {
    struct Case {
        const char* name;
        std::vector<int> checked;
        int selected;  // -2: double-click row 2
        std::vector<std::string> chosen;
    };
    const Case cases[] = {
        {"one checked row counts as none: the selected row", {0}, 1, {"Carpet"}},
        {"two checked rows, in list order", {2, 0}, 1, {"Card", "Cart"}},
        {"a double click chooses exactly that row", {0, 1}, -2, {"Cart"}},
    };
    for (const Case& c : cases) {
        std::vector<qvn::PhpTagClass> chosen;
        qvn::FileSearchDialogClass dialog(Frame, Feature, chosen);
        int code = RunModal(dialog, [&] {
            Type("Ca");
            ASSERT_EQ(Rows(dialog).size(), 3u);
            for (int row : c.checked) {
                dialog.MatchesList->Check(row);
            }
            if (c.selected == -2) {
                wxCommandEvent click(wxEVT_LISTBOX_DCLICK, dialog.MatchesList->GetId());
                click.SetInt(2);
                click.SetEventObject(dialog.MatchesList);
                dialog.MatchesList->ProcessWindowEvent(click);
                return;
            }
            dialog.MatchesList->SetSelection(c.selected);
            for (int row : c.checked) {
                EXPECT_TRUE(dialog.MatchesList->IsChecked(row)) << row;
            }
            dialog.SearchText->SetFocus();
            dialog.SearchText->SetInsertionPointEnd();
            Pump(50);
            Key(WXK_RETURN);
        });
        EXPECT_EQ(code, wxOK) << c.name;
        EXPECT_EQ(Names(chosen), c.chosen) << c.name;
    }
}

// Add: type a class name, Enter; the class is outlined. Cancel changes nothing.
TEST_F(FileSearchDialogTest, AddOutlinesTheChosenClass) {
    OutlineCommand();
    qvn::OutlineViewPanelClass* panel = Panel();
    ASSERT_NE(panel, nullptr);
    auto press = [&](const std::function<void()>& script) {
        wxTheApp->CallAfter([&, script] {
            Pump(150);
            auto* dialog = dynamic_cast<qvn::FileSearchDialogClass*>(wxGetTopLevelParent(wxWindow::FindFocus()));
            ASSERT_NE(dialog, nullptr);
            script();
            if (dialog->IsModal()) {
                dialog->EndModal(wxID_CANCEL);
            }
        });
        wxCommandEvent add(wxEVT_BUTTON, panel->AddButton->GetId());
        add.SetEventObject(panel->AddButton);
        panel->AddButton->ProcessWindowEvent(add);
    };
    press([&] { Type("Bask"); });
    Settle();
    EXPECT_TRUE(panel->Results.empty());
    press([&] {
        Type("Basket");
        Key(WXK_RETURN);
    });
    ASSERT_TRUE(WaitForItem("Basket: \\Shop"));
    EXPECT_EQ(Dump(panel->FindTopLevelItem("Basket: \\Shop")),
              (std::vector<std::string>{"Basket: \\Shop", "  Basket::fill()", "  Basket::SIZE"}));
}

}  // namespace

}  // namespace qvn_test
