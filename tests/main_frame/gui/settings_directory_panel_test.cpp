// The "Settings Directory" page: the choice it opens on, the fixed choices
// and their failures, and the checks of the picked directory. "Not writable"
// and "could not create" come from an injected file system (root writes
// everywhere).
#include <gtest/gtest.h>

#include <filesystem>

#include <wx/filepicker.h>
#include <wx/radiobut.h>
#include <wx/wx.h>

#include "main_frame/settings_directory_panel_class.h"
#include "support/app_dirs.h"
#include "support/modal_answers.h"

namespace {

// Answers from two flags whatever the path is. MakeDir() always fails, so setting Exists to false
// leads a fixed choice straight to its "could not create" message.
class FakeFileSystemClass : public qvn::SettingsDirectoryFileSystemClass {
public:
    bool DirExists(const wxString&) override { return Exists; }
    bool IsWritable(const wxString&) override { return Writable; }
    bool MakeDir(const wxString&) override { return false; }

    bool Exists = true;
    bool Writable = true;
};

// Gives each test its own directory tree and a hidden parent frame for the pages. SettingsDir
// starts out empty, which stands for "never chosen", so a test that wants a stored directory must
// assign it before MakePage(). Answers collects the message boxes that the page shows.
class SettingsPageTest : public ::testing::Test {
protected:
    SettingsPageTest() : Root(qvn_test::MakeAppDirectories("/tmp/quorvin-settings-page-XXXXXX")) {
        Frame = new wxFrame(nullptr, wxID_ANY, "settings");
    }
    // The file system and the asset directories are global, so they are reset for the next test. A
    // fake installed by the test body is already destroyed at this point, so its pointer must not
    // stay behind. The error_code overload keeps remove_all() from throwing out of a destructor.
    ~SettingsPageTest() override {
        Frame->Destroy();
        qvn::SetSettingsDirectoryFileSystem(nullptr);
        qvn::SetAssetDirectories(qvn::AssetDirectoriesClass());
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }

    qvn::SettingsDirectoryPanelClass* MakePage() {
        auto* page = new qvn::SettingsDirectoryPanelClass(Frame, wxID_ANY, SettingsDir);
        // There is no dialog around the page to do this, so InitDialog() is called by hand to move
        // SettingsDir into the controls.
        page->InitDialog();
        return page;
    }

    static void Choose(wxRadioButton* button) {
        // SetValue() sends no event, so the click is imitated by sending one. It is handled before
        // Choose() returns, and callers can check the result at once.
        button->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, button->GetId());
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
    }

    std::vector<wxString> Messages() const {
        std::vector<wxString> messages;
        for (const auto& message : Answers.Messages) {
            messages.push_back(message.Message);
        }
        return messages;
    }

    std::string Root;
    wxFileName SettingsDir;
    wxFrame* Frame;
    qvn_test::ModalAnswersClass Answers;
};

}  // namespace

TEST_F(SettingsPageTest, NeverChosenOpensOnCustomAndRefusesAnEmptyPicker) {
    qvn::SettingsDirectoryPanelClass* page = MakePage();
    EXPECT_TRUE(page->CustomDirectory->GetValue());
    EXPECT_FALSE(page->UserDataDirectory->GetValue());
    EXPECT_FALSE(page->ApplicationDirectory->GetValue());
    EXPECT_TRUE(page->Directory->IsEnabled());
    // No directory is stored, so the picker is empty and Validate() has to refuse it below.
    EXPECT_EQ("", page->Directory->GetPath());
    EXPECT_EQ("Settings directory", page->Directory->GetName());
    EXPECT_FALSE(page->Validate());
    EXPECT_EQ(std::vector<wxString>{"Settings directory must have a value"}, Messages());
}

TEST_F(SettingsPageTest, AStoredFixedDirectorySelectsItsButton) {
    SettingsDir = qvn::UserDataSettingsDirectory();
    qvn::SettingsDirectoryPanelClass* page = MakePage();
    EXPECT_TRUE(page->UserDataDirectory->GetValue());
    EXPECT_FALSE(page->CustomDirectory->GetValue());
    EXPECT_FALSE(page->Directory->IsEnabled());
    // Root is joined to the names without a separator, so it has to end in one.
    EXPECT_EQ(wxString::FromUTF8(Root) + "home/.quorvin", page->Directory->GetPath());

    // The application directory is ".quorvin" in the executable's own
    // directory, where a portable bootstrap file is looked for.
    SettingsDir.AssignDir(wxString::FromUTF8(Root) + "bin/.quorvin/");
    page = MakePage();
    EXPECT_TRUE(page->ApplicationDirectory->GetValue());
    EXPECT_FALSE(page->UserDataDirectory->GetValue());

    // A path that matches neither fixed directory falls back to the custom choice and is shown as
    // it was stored.
    SettingsDir.AssignDir(wxString::FromUTF8(Root) + "settings");
    page = MakePage();
    EXPECT_TRUE(page->CustomDirectory->GetValue());
    EXPECT_EQ(wxString::FromUTF8(Root) + "settings", page->Directory->GetPath());
}

TEST_F(SettingsPageTest, FixedChoicesAreCreatedOrReported) {
    qvn::SettingsDirectoryPanelClass* page = MakePage();
    // This first choice runs on the real file system, so the directory is really created. The fake
    // comes in further down.
    Choose(page->UserDataDirectory);
    wxString userData = wxString::FromUTF8(Root) + "home/.quorvin";
    EXPECT_TRUE(wxFileName::DirExists(userData));
    EXPECT_EQ(userData, page->Directory->GetPath());
    EXPECT_FALSE(page->Directory->IsEnabled());
    EXPECT_TRUE(Answers.Messages.empty());
    Choose(page->CustomDirectory);
    // Going back to custom does not keep the path of the fixed choice, and nothing was stored to
    // show instead.
    EXPECT_EQ("", page->Directory->GetPath());
    EXPECT_TRUE(page->Directory->IsEnabled());

    FakeFileSystemClass fileSystem;
    qvn::SetSettingsDirectoryFileSystem(&fileSystem);
    // With Exists true and Writable false, the user data choice needs no creation and fails on
    // writing. With Exists false as well, the application choice tries MakeDir(), which fails,
    // giving the second message.
    fileSystem.Writable = false;
    Choose(page->UserDataDirectory);
    fileSystem.Exists = false;
    Choose(page->ApplicationDirectory);
    wxString application = wxString::FromUTF8(Root) + "bin/.quorvin";
    std::vector<wxString> expected = {"Directory is not writable: " + userData,
                                      "Could not create directory: " + application};
    EXPECT_EQ(expected, Messages());
    EXPECT_EQ("Error", Answers.Messages.back().Caption);
    // A failed choice is reported but not undone: its button stays selected.
    EXPECT_TRUE(page->ApplicationDirectory->GetValue());
}

TEST_F(SettingsPageTest, ThePickedDirectoryMustExistAndBeWritable) {
    SettingsDir.AssignDir(wxString::FromUTF8(Root) + "settings");
    qvn::SettingsDirectoryPanelClass* page = MakePage();
    FakeFileSystemClass fileSystem;
    qvn::SetSettingsDirectoryFileSystem(&fileSystem);
    page->Directory->SetPath(wxString::FromUTF8(Root) + "work");
    fileSystem.Writable = false;
    EXPECT_FALSE(page->TransferDataFromWindow());
    // Writable is still false here, yet the message changes to "does not exist", so existence is
    // checked before write access.
    fileSystem.Exists = false;
    EXPECT_FALSE(page->TransferDataFromWindow());
    std::vector<wxString> expected = {"Settings directory is not writable.", "Settings directory does not exist."};
    EXPECT_EQ(expected, Messages());
    EXPECT_EQ("Settings Directory", Answers.Messages.back().Caption);

    fileSystem.Exists = true;
    fileSystem.Writable = true;
    EXPECT_TRUE(page->TransferDataFromWindow());
    // A successful transfer writes the path back into the wxFileName that was handed to the page.
    // It is stored as a directory, hence the trailing separator.
    EXPECT_EQ(wxString::FromUTF8(Root) + "work/", SettingsDir.GetPathWithSep());
}
