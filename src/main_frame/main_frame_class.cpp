#include "main_frame/main_frame_class.h"

#include <wx/menu.h>
#include <wx/timer.h>

#include "main/feature_factory_class.h"
#include "project/action_class.h"
#include "project/app/app_class.h"
#include "project/events.h"
#include "project/sequence_class.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

// ---------------------------------------------------------------------------
// GuiMenuBarClass
// ---------------------------------------------------------------------------

GuiMenuBarClass::GuiMenuBarClass(wxMenuBar* menuBar) : MenuBar(menuBar) {}

wxMenu* GuiMenuBarClass::FileMenu() const {
    int index = MenuBar->FindMenu(_("&File"));
    return index == wxNOT_FOUND ? nullptr : MenuBar->GetMenu(index);
}

size_t GuiMenuBarClass::InsertPosition() const {
    wxMenu* menu = FileMenu();
    size_t count = menu->GetMenuItemCount();
    // Keep the separator and "Exit" at the end.
    return count >= 2 && menu->FindItemByPosition(count - 1)->GetId() == wxID_EXIT ? count - 2 : count;
}

void GuiMenuBarClass::AppendToFileMenu(int menuId, const wxString& label, const wxString& help) {
    if (wxMenu* menu = FileMenu()) {
        menu->Insert(InsertPosition(), menuId, label, help);
    }
}

bool GuiMenuBarClass::IsEnabled(int menuId) {
    return MenuBar->FindItem(menuId) && MenuBar->IsEnabled(menuId);
}

void GuiMenuBarClass::Enable(int menuId, bool enable) {
    if (MenuBar->FindItem(menuId)) {
        MenuBar->Enable(menuId, enable);
    }
}

void GuiMenuBarClass::Check(int menuId, bool check) {
    wxMenuItem* item = MenuBar->FindItem(menuId);
    if (item && item->IsCheckable()) {
        item->Check(check);
    }
}

void GuiMenuBarClass::AppendSubMenuToFileMenu(wxMenu* subMenu, const wxString& label, const wxString& help) {
    if (wxMenu* menu = FileMenu()) {
        menu->Insert(InsertPosition(), wxID_ANY, label, subMenu, help);
    } else {
        delete subMenu;
    }
}

// ---------------------------------------------------------------------------
// MainFrameClass
// ---------------------------------------------------------------------------

MainFrameClass::MainFrameClass(std::vector<FeatureViewClass*>& views, AppClass& app, GlobalsClass& globals,
                               SqlGlobalsClass& sqlGlobals, JsTagCacheClass& jsTagCache, FeatureFactoryClass& factory,
                               wxObject*, wxTimer& timer, const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(1024, 768)),
      Views(views),
      App(app),
      Factory(factory),
      Globals(globals),
      SqlGlobals(sqlGlobals),
      JsTagCache(jsTagCache),
      Timer(timer),
      GuiMenuBar(nullptr),
      StatusBarWithGauge(nullptr),
      ToolsNotebook(nullptr),
      OutlineNotebook(nullptr),
      CodeNotebook(nullptr),
      EditMenu(nullptr),
      ViewMenu(nullptr),
      SearchMenu(nullptr),
      PhpMenu(nullptr),
      HelpMenu(nullptr),
      Closing(false) {
    CreateMenus();
    CreatePreferencesMenuItems();
    StatusBarWithGauge = new StatusBarWithGaugeClass(this);
    SetStatusBar(StatusBarWithGauge);
    CreatePanes();

    App.EventSink.PushHandler(&Listener);
    App.RunningThreads.AddEventHandler(this);
    App.SequenceRunningThreads.AddEventHandler(this);

    Bind(wxEVT_CLOSE_WINDOW, &MainFrameClass::OnClose, this);
    Bind(wxEVT_MENU, &MainFrameClass::OnExitMenu, this, wxID_EXIT);
    Bind(wxEVT_MENU, &MainFrameClass::OnViewCommand, this);
    Bind(wxEVT_UPDATE_UI, &MainFrameClass::OnViewUpdateUi, this);
    BindPreferences();
    DefaultKeyboardShortcuts();
}

MainFrameClass::~MainFrameClass() {
    // A frame destroyed without the close sequence must still not be reached
    // through the sink or the pools.
    App.EventSink.RemoveHandler(&Listener);
    App.RunningThreads.RemoveEventHandler(this);
    App.SequenceRunningThreads.RemoveEventHandler(this);
    AuiManager.UnInit();
    delete GuiMenuBar;
}

void MainFrameClass::CreateMenus() {
    wxMenuBar* menuBar = new wxMenuBar();
    wxMenu* fileMenu = new wxMenu();
    fileMenu->AppendSeparator();
    fileMenu->Append(wxID_EXIT, _("E&xit"), _("Exit the application"));
    EditMenu = new wxMenu();
    ViewMenu = new wxMenu();
    SearchMenu = new wxMenu();
    PhpMenu = new wxMenu();
    HelpMenu = new wxMenu();
    menuBar->Append(fileMenu, _("&File"));
    menuBar->Append(EditMenu, _("&Edit"));
    menuBar->Append(ViewMenu, _("&View"));
    menuBar->Append(SearchMenu, _("&Search"));
    menuBar->Append(PhpMenu, _("PHP"));
    menuBar->Append(HelpMenu, _("&Help"));
    SetMenuBar(menuBar);
    GuiMenuBar = new GuiMenuBarClass(menuBar);
}

void MainFrameClass::CreatePanes() {
    AuiManager.SetManagedWindow(this);
    long style = wxAUI_NB_DEFAULT_STYLE | wxAUI_NB_WINDOWLIST_BUTTON;
    CodeNotebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
    CodeNotebook->SetName("CodeNotebook");
    ToolsNotebook = new wxAuiNotebook(this, ID_TOOLS_NOTEBOOK, wxDefaultPosition, wxSize(400, 200), style);
    OutlineNotebook = new wxAuiNotebook(this, ID_OUTLINE_NOTEBOOK, wxDefaultPosition, wxSize(250, 400), style);
    AuiManager.AddPane(CodeNotebook, wxAuiPaneInfo().Name("content").CentrePane().PaneBorder(true));
    AuiManager.AddPane(ToolsNotebook, wxAuiPaneInfo().Name("tools").Caption(_("Tools")).Bottom().Layer(1)
                                          .Position(1).CloseButton(true).MinimizeButton(false).Hide());
    AuiManager.AddPane(OutlineNotebook, wxAuiPaneInfo().Name("outline").Caption(_("Outlines")).Left().Layer(1)
                                            .Position(1).CloseButton(true).MinimizeButton(false).Hide());
    AuiManager.Update();
}

void MainFrameClass::AttachView(FeatureViewClass* view) {
    wxMenuBar* menuBar = GetMenuBar();
    view->InitWindow(StatusBarWithGauge, ToolsNotebook, OutlineNotebook, &AuiManager, menuBar, GuiMenuBar, nullptr,
                     nullptr);
    view->AddFileMenuItems(GuiMenuBar);
    view->AddEditMenuItems(EditMenu);
    EditMenu->Append(EditMenu->Remove(wxID_PREFERENCES));
    view->AddViewMenuItems(ViewMenu);
    view->AddSearchMenuItems(SearchMenu);
    view->AddPhpMenuItems(PhpMenu);
    view->AddHelpMenuItems(HelpMenu);
    view->AddNewMenu(menuBar);
    view->AddWindows();
}

void MainFrameClass::RealizeToolBar() {}

void MainFrameClass::AddUntitledPhpPage() {}

bool MainFrameClass::OfferToViews(wxEvent& event) {
    // Copy: a command may make views come or go.
    std::vector<FeatureViewClass*> views = Views;
    for (FeatureViewClass* view : views) {
        if (view->ProcessEventLocally(event)) {
            return true;
        }
    }
    return false;
}

void MainFrameClass::OnViewCommand(wxCommandEvent& event) {
    if (Closing || !OfferToViews(event)) {
        event.Skip();
    }
}

void MainFrameClass::OnViewUpdateUi(wxUpdateUIEvent& event) {
    if (Closing || !OfferToViews(event)) {
        event.Skip();
    }
}

void MainFrameClass::OnExitMenu(wxCommandEvent&) {
    Close();
}

void MainFrameClass::OnClose(wxCloseEvent& event) {
    if (Closing) {
        return;
    }
    wxNotifyEvent exitRequest(EVENT_APP_EXIT_REQUEST, 0);
    App.EventSink.Publish(exitRequest);
    if (!exitRequest.IsAllowed() && event.CanVeto()) {
        event.Veto();
        return;
    }
    wxCommandEvent exitEvent(EVENT_APP_EXIT, 0);
    App.EventSink.Publish(exitEvent);
    Closing = true;

    App.Preferences.KeyProfiles.DetachAll();
    App.Preferences.ClearAllShortcuts();
    App.SequenceRunner.Stop();
    App.EventSink.RemoveHandler(&Listener);
    App.RunningThreads.RemoveEventHandler(this);
    App.SequenceRunningThreads.RemoveEventHandler(this);
    std::vector<FeatureViewClass*> views = Views;
    for (FeatureViewClass* view : views) {
        App.RemoveFeatureView(view);
    }
    Factory.DeleteViews();
    ToolsNotebook->DeleteAllPages();
    OutlineNotebook->DeleteAllPages();
    Destroy();
}

}  // namespace qvn
