// The code notebooks of the notebook tests with the editor behaviour and
// bookmark features and views attached as the main window attaches them: an
// Edit and a View menu filled by the views, menu commands delivered through
// the hub's sink, and a global configuration over a settings file of the
// test's own.
#pragma once

#include <memory>

#include <wx/fileconf.h>
#include <wx/menu.h>

#include "features/bookmark/bookmark_view_class.h"
#include "features/editor_behavior/editor_behavior_view_class.h"
#include "support/notebook_fixture.h"
#include "project/files/file_types.h"

namespace qvn_test {

class EditorBehaviorTest : public NotebookTest {
protected:
    EditorBehaviorTest() : Feature(*Hub), View(Feature), Bookmarks(*Hub), BookmarkView(Bookmarks) {
        // The icons of the tools come from the source tree's assets.
        std::error_code ignored;
        std::filesystem::create_directory_symlink(QVN_SOURCE_DIR "/assets", Root + "assets", ignored);
        Previous = wxConfigBase::Set(nullptr);
        OpenSettings();
        Hub->AddFeature(&Feature);
        Hub->AddFeature(&Bookmarks);
        MenuBar = new wxMenuBar();
        EditMenu = new wxMenu();
        ViewMenu = new wxMenu();
        MenuBar->Append(EditMenu, "&Edit");
        MenuBar->Append(ViewMenu, "&View");
        for (qvn::FeatureViewClass* view : {static_cast<qvn::FeatureViewClass*>(&View),
                                            static_cast<qvn::FeatureViewClass*>(&BookmarkView)}) {
            view->InitWindow(StatusBar, nullptr, nullptr, &Aui, MenuBar, nullptr, nullptr, nullptr);
            view->AddEditMenuItems(EditMenu);
            view->AddViewMenuItems(ViewMenu);
            Hub->AddFeatureView(view);
        }
        Frame->Bind(wxEVT_MENU, &EditorBehaviorTest::OnMenu, this);
        Feature.LoadPreferences(wxConfigBase::Get());
    }
    ~EditorBehaviorTest() override {
        Frame->Unbind(wxEVT_MENU, &EditorBehaviorTest::OnMenu, this);
        Hub->RemoveFeatureView(&BookmarkView);
        Hub->RemoveFeatureView(&View);
        if (MenuBar && !Frame->GetMenuBar()) {
            delete MenuBar;
        }
        delete wxConfigBase::Set(Previous);
    }

    // Menu commands of the frame reach the views as the main window sends them.
    void OnMenu(wxCommandEvent& event) { Hub->EventSink.Publish(event); }

    // Replaces the global configuration with one over the test's settings file.
    void OpenSettings() {
        delete wxConfigBase::Set(
            new wxFileConfig("", "", SettingsPath(), "", wxCONFIG_USE_LOCAL_FILE));
    }
    wxString SettingsPath() const { return Dir.Join("quorvin.ini"); }

    void ShowMenuBar() {
        Frame->SetMenuBar(MenuBar);
        Pump(100);
    }

    // A new untitled page of the type, set up by the views, with the focus.
    qvn::CodeControlClass* NewPage(int fileType = qvn::FileTypeClass::FILE_TYPE_TEXT) {
        EXPECT_TRUE(Book(1)->AddNewPage(fileType));
        qvn::CodeControlClass* control = Book(1)->GetCurrentCodeControl();
        Focus(control);
        return control;
    }

    void Focus(qvn::CodeControlClass* control) {
        control->SetFocus();
        Pump(60);
    }

    void Press(int keyCode, int modifiers = wxMOD_NONE) {
        wxUIActionSimulator simulator;
        simulator.Char(keyCode, modifiers);
        Pump(120);
    }

    void Menu(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        Hub->EventSink.Publish(event);
        Pump(20);
    }

    qvn::EditorBehaviorFeatureClass Feature;
    qvn::EditorBehaviorViewClass View;
    qvn::BookmarkFeatureClass Bookmarks;
    qvn::BookmarkViewClass BookmarkView;
    wxMenuBar* MenuBar;
    wxMenu* EditMenu;
    wxMenu* ViewMenu;
    wxConfigBase* Previous;
};

}  // namespace qvn_test
