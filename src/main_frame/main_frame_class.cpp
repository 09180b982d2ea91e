#include "main_frame/main_frame_class.h"

#include <wx/menu.h>
#include <wx/timer.h>

#include "main/feature_factory_class.h"
#include "project/action_class.h"
#include "project/app/app_class.h"
#include "project/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/errors.h"
#include "project/events.h"
#include "project/notebook_class.h"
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
// The code notebooks seen from the frame
// ---------------------------------------------------------------------------

int GuiBufferNotebookClass::GetEditorCount() {
    int count = 0;
    for (NotebookClass* notebook : AuiVisibleCodeNotebooks(AuiManager)) {
        count += static_cast<int>(notebook->GetPageCount());
    }
    return count;
}

int GuiBufferNotebookClass::GetModifiedEditorCount() {
    int count = 0;
    for (NotebookClass* notebook : AuiVisibleCodeNotebooks(AuiManager)) {
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            count += notebook->IsPageModified(i) ? 1 : 0;
        }
    }
    return count;
}

MainFrameEventListenerClass::MainFrameEventListenerClass(MainFrameClass& frame) : Frame(frame) {
    Bind(EVENT_APP_FILE_PAGE_MOVED, &MainFrameEventListenerClass::OnPageMoved, this);
}

void MainFrameEventListenerClass::OnPageMoved(CodeControlEventClass& event) {
    Frame.UpdateNotebooks();
    event.Skip();
}

bool FocusedCodeControlWithNotebook(wxAuiManager& auiManager, CodeControlClass*& codeControl,
                                    NotebookClass*& notebook) {
    codeControl = nullptr;
    notebook = nullptr;
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus) {
        return false;
    }
    for (NotebookClass* visible : AuiVisibleCodeNotebooks(auiManager)) {
        for (wxWindow* window = focus; window; window = window->GetParent()) {
            if (window == visible) {
                if (CodeControlClass* selected = visible->GetCurrentCodeControl()) {
                    codeControl = selected;
                    notebook = visible;
                }
                break;
            }
        }
    }
    return codeControl != nullptr;
}

CodeControlClass* FocusedCodeControl(wxAuiManager& auiManager) {
    CodeControlClass* codeControl;
    NotebookClass* notebook;
    return FocusedCodeControlWithNotebook(auiManager, codeControl, notebook) ? codeControl : nullptr;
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
      BufferNotebook(AuiManager),
      EditMenu(nullptr),
      ViewMenu(nullptr),
      SearchMenu(nullptr),
      PhpMenu(nullptr),
      HelpMenu(nullptr),
      Listener(*this),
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
    Bind(wxEVT_CONTEXT_MENU, &MainFrameClass::OnContextMenu, this);
    for (wxEventType type : {wxEVT_AUINOTEBOOK_PAGE_CHANGED, wxEVT_AUINOTEBOOK_PAGE_CHANGING,
                             wxEVT_AUINOTEBOOK_PAGE_CLOSE, wxEVT_AUINOTEBOOK_PAGE_CLOSED}) {
        Bind(wxEventTypeTag<wxAuiNotebookEvent>(type), &MainFrameClass::OnAnyAuiNotebookEvent, this);
    }
    Bind(wxEVT_STC_SAVEPOINTREACHED, &MainFrameClass::ForwardToEventSink, this);
    Bind(wxEVT_STC_SAVEPOINTLEFT, &MainFrameClass::ForwardToEventSink, this);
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
    const long codeStyle = wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON |
                           wxAUI_NB_CLOSE_ON_ACTIVE_TAB;
    for (int number = 1; number <= 5; ++number) {
        NotebookClass* notebook =
            new NotebookClass(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, codeStyle, wxString());
        notebook->InitApp(&App.Preferences.CodeControlOptions, &App.Preferences, &App.AppState.FileTypes,
                          &App.EventSink, &AuiManager);
        AuiAddCodeNotebook(AuiManager, notebook, number);
        CodeNotebooks.push_back(notebook);
    }
    ToolsNotebook = new wxAuiNotebook(this, ID_TOOLS_NOTEBOOK, wxDefaultPosition, wxSize(400, 200), style);
    OutlineNotebook = new wxAuiNotebook(this, ID_OUTLINE_NOTEBOOK, wxDefaultPosition, wxSize(250, 400), style);
    AuiManager.AddPane(ToolsNotebook, wxAuiPaneInfo().Name("tools").Caption(_("Tools")).Bottom().Layer(1)
                                          .Position(1).CloseButton(true).MinimizeButton(false).Hide());
    AuiManager.AddPane(OutlineNotebook, wxAuiPaneInfo().Name("outline").Caption(_("Outlines")).Left().Layer(1)
                                            .Position(1).CloseButton(true).MinimizeButton(false).Hide());
    AuiManager.Update();
}

void MainFrameClass::AttachView(FeatureViewClass* view) {
    wxMenuBar* menuBar = GetMenuBar();
    view->InitWindow(StatusBarWithGauge, ToolsNotebook, OutlineNotebook, &AuiManager, menuBar, GuiMenuBar, nullptr,
                     &BufferNotebook);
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

void MainFrameClass::AddUntitledPhpPage() {
    std::vector<NotebookClass*> visible = AuiVisibleCodeNotebooks(AuiManager);
    if (visible.empty()) {
        return;
    }
    if (!visible.front()->AddNewPage(FileTypeClass::FILE_TYPE_PHP) && visible.front()->HasMaxPages()) {
        EditorLogWarning(ERR_TOO_MANY_FILES, wxString());
    }
}

void MainFrameClass::UpdateNotebooks() {
    std::vector<NotebookClass*> notebooks = AuiVisibleCodeNotebooks(AuiManager);
    size_t remaining = notebooks.size();
    bool changed = false;
    for (NotebookClass* notebook : notebooks) {
        wxAuiPaneInfo& pane = AuiManager.GetPane(notebook);
        if (notebook->GetPageCount() == 0 && pane.IsOk() && pane.dock_direction != wxAUI_DOCK_CENTER) {
            pane.Hide();
            changed = true;
            --remaining;
        }
    }
    if (remaining <= 2) {
        for (NotebookClass* notebook : notebooks) {
            AuiManager.GetPane(notebook).CaptionVisible(false);
        }
    }
    for (size_t k = 0; k < notebooks.size(); ++k) {
        wxAuiPaneInfo& pane = AuiManager.GetPane(notebooks[k]);
        if (notebooks[k]->GetPageCount() != 0 || notebooks.size() < 2 || !pane.IsOk() ||
            pane.dock_direction != wxAUI_DOCK_CENTER) {
            continue;
        }
        NotebookClass* neighbour = notebooks[k == 0 ? 1 : k - 1];
        while (neighbour->GetPageCount() > 0) {
            notebooks[k]->AdoptPage(neighbour->GetPage(0), neighbour);
        }
        AuiManager.GetPane(neighbour).Hide();
    }
    if (changed) {
        AuiManager.Update();
    }
}

void MainFrameClass::ForwardToEventSink(wxEvent& event) {
    App.EventSink.Publish(event);
}

void MainFrameClass::OnAnyAuiNotebookEvent(wxAuiNotebookEvent& event) {
    if (!Closing && event.GetEventType() == wxEVT_AUINOTEBOOK_PAGE_CLOSED) {
        wxAuiNotebook* side = event.GetId() == ID_TOOLS_NOTEBOOK     ? ToolsNotebook
                              : event.GetId() == ID_OUTLINE_NOTEBOOK ? OutlineNotebook
                                                                     : nullptr;
        if (side && side->GetPageCount() == 0) {
            AuiManager.GetPane(side).Hide();
            AuiManager.Update();
        } else if (!side) {
            UpdateNotebooks();
        }
    }
    if (!Closing) {
        App.EventSink.Publish(event);
    }
    event.Skip();
}

void MainFrameClass::OnContextMenu(wxContextMenuEvent& event) {
    CodeControlClass* codeControl = FocusedCodeControl(AuiManager);
    if (!codeControl || event.GetEventObject() != codeControl) {
        event.Skip();
        return;
    }
    codeControl->SetAsHidden(true);
    wxMenu menu;
    std::vector<FeatureViewClass*> views = Views;
    for (FeatureViewClass* view : views) {
        view->AddCodeControlClassContextMenuItems(&menu);
    }
    if (menu.GetMenuItemCount() > 0) {
        PopupMenu(&menu);
    }
    codeControl->SetAsHidden(false);
}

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
    // Only a close that can be vetoed asks the views (and so the user) first.
    if (event.CanVeto()) {
        wxNotifyEvent exitRequest(EVENT_APP_EXIT_REQUEST, 0);
        App.EventSink.Publish(exitRequest);
        if (!exitRequest.IsAllowed()) {
            event.Veto();
            return;
        }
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
