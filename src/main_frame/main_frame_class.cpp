/*
 * Builds the main window, lends its menus, bars and notebooks to the attached views, and carries
 * events between the window and the app's sink. The constructor makes menus first, then panes,
 * then bindings, because the later stages use what the earlier ones created; AttachView then takes
 * one view at a time, and RealizeToolBar follows once the tools are in. Commands, notebook,
 * tool-bar and wizard events reach the frame and are published on App.EventSink, while app-wide
 * events come back through Listener and renew the title or the notebooks. OnClose sets Closing,
 * which ends the forwarding of commands and notebook events before the views are deleted.
 */
#include "main_frame/main_frame_class.h"

#include <utility>

#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/wizard.h>
#include <wx/log.h>
#include <wx/app.h>

#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/state/errors.h"
#include "project/app/app_events.h"
#include "project/code_control/editor_events.h"
#include "project/tasks/task_events.h"
#include "project/view/pane_ids.h"
#include "project/notebook/notebook_class.h"
#include "project/tasks/sequence_class.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

// wxNewId picks both values during static initialisation, so they are not compile-time constants,
// and a static initialiser in another source file must not depend on them.
const int ID_TOOLBAR = wxNewId();
const int ID_SEQUENCE_GAUGE = wxNewId();

// ---------------------------------------------------------------------------
// The code notebooks seen from the frame
// ---------------------------------------------------------------------------

int GuiBufferNotebookClass::GetEditorCount() {
    // Hidden notebooks do not count, and the list is fetched anew on each call, so the result
    // follows panes being shown or hidden. Two visible notebooks with 3 and 2 pages give 5.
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

// Focused, saved-as and closed share one handler because each can change the name the title shows.
// The handlers skip their event, so other handlers can still receive it.
AppEventListenerForFrameClass::AppEventListenerForFrameClass(MainFrameClass& frame) : Frame(frame) {
    Bind(EVENT_APP_FILE_PAGE_MOVED, &AppEventListenerForFrameClass::OnAppFilePageMoved, this);
    Bind(EVENT_APP_FILE_SAVED_AS, &AppEventListenerForFrameClass::OnAppFileFocused, this);
    Bind(EVENT_APP_FILE_FOCUSED, &AppEventListenerForFrameClass::OnAppFileFocused, this);
    Bind(EVENT_APP_FILE_CLOSED, &AppEventListenerForFrameClass::OnAppFileFocused, this);
    Bind(EVENT_APP_USER_ATTENTION, &AppEventListenerForFrameClass::OnAppRequestUserAttention, this);
}

void AppEventListenerForFrameClass::OnAppFilePageMoved(CodeControlEventClass& event) {
    Frame.UpdateNotebooks();
    event.Skip();
}

void AppEventListenerForFrameClass::OnAppFileFocused(wxEvent& event) {
    Frame.UpdateTitleBar();
    event.Skip();
}

void AppEventListenerForFrameClass::OnAppRequestUserAttention(wxCommandEvent& event) {
    Frame.RequestUserAttention(wxUSER_ATTENTION_INFO);
    event.Skip();
}

bool FocusedCodeControlWithNotebook(wxAuiManager& auiManager, CodeControlClass*& codeControl,
                                    NotebookClass*& notebook) {
    // Both outputs are cleared first and later set together, so the caller gets either a matching
    // pair or two nulls, also when no window has the focus.
    codeControl = nullptr;
    notebook = nullptr;
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus) {
        return false;
    }
    for (NotebookClass* visible : AuiVisibleCodeNotebooks(auiManager)) {
        // The focus may sit on a window nested inside the notebook, so the parents are climbed
        // until the notebook or the top is reached. The break further down ends only this climb:
        // the outer loop goes on, and a later match replaces an earlier one.
        for (wxWindow* window = focus; window; window = window->GetParent()) {
            if (window == visible) {
                // A notebook that holds the focus but has no current code control leaves the
                // outputs as they were.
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
    // Neither pointer needs a value here: the call below assigns both before it can return.
    CodeControlClass* codeControl;
    NotebookClass* notebook;
    return FocusedCodeControlWithNotebook(auiManager, codeControl, notebook) ? codeControl : nullptr;
}

// ---------------------------------------------------------------------------
// MainFrameClass
// ---------------------------------------------------------------------------

MainFrameClass::MainFrameClass(std::vector<FeatureViewClass*>& views, AppClass& app, GlobalsClass& globals,
                               SqlGlobalsClass& sqlGlobals, JsTagCacheClass& jsTagCache,
                               std::function<void()> deleteViews, wxObject*, wxTimer& timer, const wxString& title)
    : wxFrame(nullptr, 1000, _("Quorvin"), wxDefaultPosition, wxSize(800, 600),
              wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      Views(views),
      App(app),
      DeleteViews(std::move(deleteViews)),
      Globals(globals),
      SqlGlobals(sqlGlobals),
      JsTagCache(jsTagCache),
      Timer(timer),
      GuiMenuBar(nullptr),
      StatusBarWithGauge(nullptr),
      ToolsNotebook(nullptr),
      OutlineNotebook(nullptr),
      ToolBar(nullptr),
      AppTitle(title),
      BufferNotebook(AuiManager),
      FileMenu(nullptr),
      EditMenu(nullptr),
      ViewMenu(nullptr),
      SearchMenu(nullptr),
      PhpMenu(nullptr),
      HelpMenu(nullptr),
      Listener(*this),
      Closing(false) {
    // CreatePreferencesMenuItems appends to the menus made here, and DefaultKeyboardShortcuts
    // looks those items up in the menu bar, so both must come after this call.
    CreateMenus();
    CreatePreferencesMenuItems();
    // The manager needs its window before CreatePanes adds panes to it. The one Update at the end
    // of the constructor then lays them all out together.
    AuiManager.SetManagedWindow(this);
    StatusBarWithGauge = new StatusBarWithGaugeClass(this);
    SetStatusBar(StatusBarWithGauge);

    // Listener is a member of the frame, and the pools are given the frame itself, so each
    // registration here needs its counterpart in OnClose and in the destructor.
    App.EventSink.PushHandler(&Listener);
    App.RunningThreads.AddEventHandler(this);
    App.SequenceRunningThreads.AddEventHandler(this);
    CreatePanes();
    BindEvents();
    BindPreferences();
    DefaultKeyboardShortcuts();
    AuiManager.Update();
}

MainFrameClass::~MainFrameClass() {
    // A frame destroyed without the close sequence must still not be reached
    // through the sink or the pools.
    App.EventSink.RemoveHandler(&Listener);
    // After a normal close OnClose has already made these removals, so they run here a second time
    // and must tolerate a handler that is no longer registered.
    App.RunningThreads.RemoveEventHandler(this);
    App.SequenceRunningThreads.RemoveEventHandler(this);
    // The manager hooks into the frame's event handling and must let go before the base class
    // destroys the window. Of the menu objects only the GuiMenuBar wrapper is deleted by hand,
    // since wxWidgets gives a menu bar passed to SetMenuBar to its frame.
    AuiManager.UnInit();
    delete GuiMenuBar;
}

void MainFrameClass::CreateMenus() {
    wxMenuBar* menuBar = new wxMenuBar();
    FileMenu = new wxMenu();
    FileMenu->Append(wxID_EXIT, _("Exit"), _("Exit this program"));
    EditMenu = new wxMenu();
    ViewMenu = new wxMenu();
    SearchMenu = new wxMenu();
    PhpMenu = new wxMenu();
    HelpMenu = new wxMenu();
    menuBar->Append(FileMenu, _("&File"));
    menuBar->Append(EditMenu, _("&Edit"));
    menuBar->Append(ViewMenu, _("&View"));
    menuBar->Append(SearchMenu, _("&Search"));
    menuBar->Append(PhpMenu, _("PHP"));
    menuBar->Append(HelpMenu, _("&Help"));
    SetMenuBar(menuBar);
    GuiMenuBar = new GuiMenuBarClass(menuBar);
}

void MainFrameClass::CreatePanes() {
    const long codeStyle = wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON |
                           wxAUI_NB_CLOSE_ON_ACTIVE_TAB;
    // Notebook 1 is pushed first, which is why GetCodeNotebook can return the front of the list.
    // Each notebook gets its options, font, file types and sink from InitApp before it becomes a
    // pane.
    for (int number = 1; number <= 5; ++number) {
        NotebookClass* notebook =
            new NotebookClass(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, codeStyle, wxString());
        notebook->InitApp(&App.Preferences.CodeControlOptions, &App.Preferences.ApplicationFont, &App.AppState.FileTypes,
                          &App.EventSink, &AuiManager);
        AuiAddCodeNotebook(AuiManager, notebook, number);
        CodeNotebooks.push_back(notebook);
    }
    const long sideStyle =
        wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_CLOSE_ON_ACTIVE_TAB;
    // The two side notebooks have fixed ids because OnAnyAuiNotebookEvent tells them from the code
    // notebooks by id alone. Their panes start hidden.
    ToolsNotebook = new wxAuiNotebook(this, ID_TOOLS_NOTEBOOK, wxDefaultPosition, wxDefaultSize, sideStyle);
    OutlineNotebook = new wxAuiNotebook(this, ID_OUTLINE_NOTEBOOK, wxDefaultPosition, wxDefaultSize, sideStyle);
    ToolBar = new wxAuiToolBar(this, ID_TOOLBAR, wxDefaultPosition, wxDefaultSize, 0);
    // SetApplicationFont dereferences both side notebooks and the tool bar, so it can run only
    // once all three exist. It also comes before the tool bar's height is read for its pane below.
    SetApplicationFont();
    AuiManager.AddPane(ToolsNotebook, wxAuiPaneInfo().Name("tools").Caption(_("Tools")).Bottom().Row(0)
                                          .Floatable(false).MinSize(-1, 260).Hide());
    AuiManager.AddPane(OutlineNotebook, wxAuiPaneInfo().Name("outline").Caption(_("Outlines")).Left()
                                            .Floatable(false).MinSize(260, -1).Hide());
    AuiManager.AddPane(ToolBar, wxAuiPaneInfo()
                                    .ToolbarPane()
                                    .Top()
                                    .Row(1)
                                    .Position(1)
                                    .LeftDockable(false)
                                    .RightDockable(false)
                                    .Gripper(false)
                                    .CloseButton(false)
                                    .Fixed()
                                    .PaneBorder(true)
                                    .Floatable(false)
                                    .MinSize(860, ToolBar->GetSize().GetHeight()));
}

void MainFrameClass::SetApplicationFont() {
#ifdef __LINUX__
    const wxFont& font = App.Preferences.ApplicationFont;
    // Without a valid font in the preferences the windows keep the toolkit's default.
    if (font.IsOk()) {
        SetFont(font);
        ToolsNotebook->SetFont(font);
        ToolsNotebook->SetNormalFont(font);
        OutlineNotebook->SetFont(font);
        OutlineNotebook->SetNormalFont(font);
        ToolBar->SetFont(font);
    }
#endif
}

void MainFrameClass::BindEvents() {
    Bind(wxEVT_CLOSE_WINDOW, &MainFrameClass::OnClose, this);
    Bind(wxEVT_MENU, &MainFrameClass::OnFileExit, this, wxID_EXIT);
    Bind(wxEVT_CONTEXT_MENU, &MainFrameClass::OnContextMenu, this);
    // Both ends of the range belong to it. The frame's own commands have ids outside it and are
    // bound one by one in BindPreferences.
    Bind(wxEVT_MENU, &MainFrameClass::ForwardToEventSink, this, 15999, 18899);
    for (int id : {wxID_OPEN, wxID_SAVE, wxID_SAVEAS, wxID_CLOSE, wxID_CUT, wxID_COPY, wxID_PASTE, wxID_SELECTALL,
                   wxID_UNDO, wxID_REDO}) {
        Bind(wxEVT_MENU, &MainFrameClass::ForwardToEventSink, this, id);
    }
    for (wxEventType type : {wxEVT_AUINOTEBOOK_PAGE_CHANGED, wxEVT_AUINOTEBOOK_PAGE_CHANGING,
                             wxEVT_AUINOTEBOOK_PAGE_CLOSE, wxEVT_AUINOTEBOOK_PAGE_CLOSED}) {
        // A list of plain event types loses the event class, so each value is wrapped in a
        // wxEventTypeTag again for Bind to match it with the handler's parameter.
        Bind(wxEventTypeTag<wxAuiNotebookEvent>(type), &MainFrameClass::OnAnyAuiNotebookEvent, this);
    }
    for (wxEventType type : {wxEVT_AUITOOLBAR_BEGIN_DRAG, wxEVT_AUITOOLBAR_MIDDLE_CLICK,
                             wxEVT_AUITOOLBAR_OVERFLOW_CLICK, wxEVT_AUITOOLBAR_RIGHT_CLICK,
                             wxEVT_AUITOOLBAR_TOOL_DROPDOWN}) {
        Bind(wxEventTypeTag<wxAuiToolBarEvent>(type), &MainFrameClass::OnAnyAuiToolBarEvent, this);
    }
    for (wxEventType type : {wxEVT_WIZARD_BEFORE_PAGE_CHANGED, wxEVT_WIZARD_CANCEL, wxEVT_WIZARD_FINISHED,
                             wxEVT_WIZARD_HELP, wxEVT_WIZARD_PAGE_CHANGED, wxEVT_WIZARD_PAGE_CHANGING,
                             wxEVT_WIZARD_PAGE_SHOWN}) {
        Bind(wxEventTypeTag<wxWizardEvent>(type), &MainFrameClass::ForwardToEventSink, this);
    }
    Bind(wxEVT_STC_SAVEPOINTREACHED, &MainFrameClass::ForwardToEventSink, this);
    Bind(wxEVT_STC_SAVEPOINTLEFT, &MainFrameClass::ForwardToEventSink, this);
    Bind(EVENT_SEQUENCE_START, &MainFrameClass::OnSequenceStart, this);
    Bind(EVENT_SEQUENCE_PROGRESS, &MainFrameClass::OnSequenceProgress, this);
    Bind(EVENT_SEQUENCE_COMPLETE, &MainFrameClass::OnSequenceComplete, this);
}

void MainFrameClass::AppendLast(wxMenu* menu, wxMenuItem* item) {
    if (menu->GetMenuItemCount() > 0) {
        menu->AppendSeparator();
    }
    menu->Append(item);
}

// Takes the frame's closing item out of the menu, with the separator the
// frame put in front of it.
static wxMenuItem* TakeClosingItem(wxMenu* menu, int id) {
    // Remove detaches the item without deleting it, so the caller owns it until AppendLast puts it
    // back. The result is null when the menu has no such item.
    wxMenuItem* item = menu->FindItem(id) ? menu->Remove(id) : nullptr;
    size_t count = menu->GetMenuItemCount();
    // The count is unsigned, so it is tested before 1 is taken off: a menu that held only the
    // closing item is now empty. With "Open", separator, "Exit", removing "Exit" leaves 2 entries,
    // the last one is the separator, and it is destroyed. Without this each attached view would
    // leave one more separator behind.
    if (item && count > 0 && menu->FindItemByPosition(count - 1)->IsSeparator()) {
        menu->Destroy(menu->FindItemByPosition(count - 1));
    }
    return item;
}

void MainFrameClass::AttachView(FeatureViewClass* view) {
    wxMenuBar* menuBar = GetMenuBar();
    view->InitWindow(StatusBarWithGauge, ToolsNotebook, OutlineNotebook, &AuiManager, menuBar, GuiMenuBar, ToolBar,
                     &BufferNotebook);
    // "Exit" and "Preferences" stay out while the views add their items, so
    // that they neither count as earlier items nor end up before the new ones.
    wxMenuItem* exitItem = TakeClosingItem(FileMenu, wxID_EXIT);
    wxMenuItem* preferencesItem = TakeClosingItem(EditMenu, wxID_PREFERENCES);
    auto hook = [](wxMenu* menu, auto&& add) {
        // Compares the item count before and after the view's hook to separate its group from the
        // earlier ones. With 2 items before and 3 added, the count goes from 2 to 5 and the
        // separator is inserted at position 2, just ahead of the new group. A view that adds
        // nothing, or the first group in an empty menu, gets no separator.
        size_t before = menu->GetMenuItemCount();
        add();
        if (before > 0 && menu->GetMenuItemCount() != before) {
            menu->InsertSeparator(before);
        }
    };
    hook(FileMenu, [&] { view->AddFileMenuItems(GuiMenuBar); });
    hook(EditMenu, [&] { view->AddEditMenuItems(EditMenu); });
    hook(ViewMenu, [&] { view->AddViewMenuItems(ViewMenu); });
    hook(SearchMenu, [&] { view->AddSearchMenuItems(SearchMenu); });
    hook(PhpMenu, [&] { view->AddPhpMenuItems(PhpMenu); });
    hook(HelpMenu, [&] { view->AddHelpMenuItems(HelpMenu); });
    view->AddNewMenu(menuBar);
    // A menu the view has just added stands behind Help, so Help is taken out and appended again
    // to stay last. GetMenuLabel keeps the "&", so the mnemonic survives and the next view's
    // search still finds the menu.
    int help = menuBar->FindMenu(_("&Help"));
    if (help != wxNOT_FOUND) {
        wxString helpTitle = menuBar->GetMenuLabel(help);
        wxMenu* menu = menuBar->Remove(help);
        menuBar->Append(menu, helpTitle);
    }
    if (preferencesItem) {
        AppendLast(EditMenu, preferencesItem);
    }
    if (exitItem) {
        AppendLast(FileMenu, exitItem);
    }
    if (ToolBar) {
        view->AddToolBarItems(ToolBar);
    }
    view->AddWindows();
}

void MainFrameClass::RealizeToolBar() {
    if (ToolBar) {
        ToolBar->Realize();
        // CreatePanes took the height of a tool bar without tools. Realize works out the real
        // size, and the pane's minimum has to follow it before the layout is updated.
        AuiManager.GetPane(ToolBar).MinSize(860, ToolBar->GetSize().GetHeight());
        AuiManager.Update();
    }
}

void MainFrameClass::AddUntitledPhpPage() {
    std::vector<NotebookClass*> visible = AuiVisibleCodeNotebooks(AuiManager);
    if (visible.empty()) {
        return;
    }
    // Only a failure with the notebook at its page limit is logged; a page that cannot be added
    // for another reason passes silently.
    if (!visible.front()->AddNewPage(FileTypeClass::FILE_TYPE_PHP) && visible.front()->HasMaxPages()) {
        EditorLogWarning(ERR_TOO_MANY_FILES, wxString());
    }
}

void MainFrameClass::UpdateNotebooks() {
    std::vector<NotebookClass*> notebooks = AuiVisibleCodeNotebooks(AuiManager);
    // Counts the notebooks that stay visible. With three visible and one of them empty in the left
    // dock, that one is hidden, 2 remain, and the captions go off.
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
        // An empty notebook in the centre is not hidden but filled from a neighbour. The test for
        // at least two notebooks also keeps index 1 in range when the empty one is the first.
        if (notebooks[k]->GetPageCount() != 0 || notebooks.size() < 2 || !pane.IsOk() ||
            pane.dock_direction != wxAUI_DOCK_CENTER) {
            continue;
        }
        // The neighbour is the notebook before this one, or the second when this is the first: for
        // k = 2 it is notebook 1, for k = 0 also notebook 1.
        NotebookClass* neighbour = notebooks[k == 0 ? 1 : k - 1];
        // Page 0 is taken each time, so the pages keep their order. The loop ends only because
        // AdoptPage takes the page out of the neighbour.
        while (neighbour->GetPageCount() > 0) {
            notebooks[k]->AdoptPage(neighbour->GetPage(0), neighbour);
        }
        AuiManager.GetPane(neighbour).Hide();
    }
    if (changed) {
        AuiManager.Update();
    }
}

void MainFrameClass::UpdateTitleBar() {
    CodeControlClass* codeControl;
    NotebookClass* notebook;
    if (!FocusedCodeControlWithNotebook(AuiManager, codeControl, notebook)) {
        SetTitle(AppTitle);
        return;
    }
    wxString name = codeControl->GetFileName();
    // An untitled page has no file name, so its tab text stands in. If the page is not found in
    // the notebook, the name stays empty.
    if (name.empty()) {
        int index = notebook->GetPageIndex(codeControl);
        name = index == wxNOT_FOUND ? wxString() : notebook->GetPageText(index);
    }
    SetTitle(AppTitle + _(" : ") + name);
}

void MainFrameClass::ForwardToEventSink(wxEvent& event) {
    if (!Closing) {
        App.EventSink.Publish(event);
    }
    // A handler on the sink that skipped the shared event object must not
    // make the frame pass the command on as unhandled.
    event.Skip(false);
}

void MainFrameClass::OnAnyAuiToolBarEvent(wxAuiToolBarEvent& event) {
    App.EventSink.Publish(event);
    // A drop-down click is not skipped, so the tool bar sees it as handled; the other tool-bar
    // events travel on.
    if (!event.IsDropDownClicked()) {
        event.Skip();
    }
}

void MainFrameClass::OnAnyAuiNotebookEvent(wxAuiNotebookEvent& event) {
    if (!Closing && event.GetEventType() == wxEVT_AUINOTEBOOK_PAGE_CLOSED) {
        wxAuiNotebook* side = event.GetId() == ID_TOOLS_NOTEBOOK     ? ToolsNotebook
                              : event.GetId() == ID_OUTLINE_NOTEBOOK ? OutlineNotebook
                                                                     : nullptr;
        // A side notebook that still has pages needs no change of layout. Code notebooks have none
        // of the side ids, so they end up in UpdateNotebooks, before the event is published.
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

void MainFrameClass::OnSequenceStart(wxThreadEvent& event) {
    // The gauge is looked up by its id first, so a second start event while the gauge is shown
    // does not add another one.
    if (StatusBarWithGauge && !StatusBarWithGauge->HasGauge(ID_SEQUENCE_GAUGE)) {
        StatusBarWithGauge->AddGauge(_(""), ID_SEQUENCE_GAUGE, GAUGE_INDETERMINATE, wxGA_HORIZONTAL);
    }
    event.Skip();
}

void MainFrameClass::OnSequenceProgress(SequenceProgressEventClass& event) {
    if (StatusBarWithGauge) {
        if (event.Mode == PROGRESS_INDETERMINATE) {
            StatusBarWithGauge->SetGaugeMode(ID_SEQUENCE_GAUGE, GAUGE_INDETERMINATE, 0, 0);
            if (!event.Message.empty()) {
                StatusBarWithGauge->AdvanceAndRenameGauge(ID_SEQUENCE_GAUGE, event.Message, GAUGE_INDETERMINATE);
            } else {
                StatusBarWithGauge->AdvanceGauge(ID_SEQUENCE_GAUGE, GAUGE_INDETERMINATE);
            }
        } else {
            // A report of 0 percent switches the gauge to a range of 0 to 100; later reports only
            // move the value. In a run of 0, 40, 100 the mode is set once and the value three
            // times.
            if (event.PercentComplete == 0) {
                StatusBarWithGauge->SetGaugeMode(ID_SEQUENCE_GAUGE, GAUGE_DETERMINATE, 0, 100);
            }
            StatusBarWithGauge->SetGaugeValue(ID_SEQUENCE_GAUGE, event.PercentComplete);
            if (!event.Message.empty()) {
                StatusBarWithGauge->RenameGauge(ID_SEQUENCE_GAUGE, event.Message);
            }
        }
    }
    event.Skip();
}

void MainFrameClass::OnSequenceComplete(wxThreadEvent& event) {
    if (StatusBarWithGauge) {
        StatusBarWithGauge->RemoveGauge(ID_SEQUENCE_GAUGE);
    }
    event.Skip();
}

void MainFrameClass::OnContextMenu(wxContextMenuEvent& event) {
    CodeControlClass* codeControl = FocusedCodeControl(AuiManager);
    // Only a request from the focused editor itself gets the views' menu; others are skipped to
    // their default handling.
    if (!codeControl || event.GetEventObject() != codeControl) {
        event.Skip();
        return;
    }
    // Stays set while PopupMenu blocks, and is cleared below even when no view added an item and
    // no menu was shown.
    codeControl->SetAsHidden(true);
    wxMenu menu;
    std::vector<FeatureViewClass*> views = Views;
    for (FeatureViewClass* view : views) {
        view->AddCodeControlClassContextMenuItems(&menu);
    }
    if (menu.GetMenuItemCount() > 0) {
        // The frame pops the menu up, so a chosen command goes through the frame's own bindings
        // and on to the sink.
        PopupMenu(&menu);
    }
    codeControl->SetAsHidden(false);
}

void MainFrameClass::OnFileExit(wxCommandEvent&) {
    // Close returns false after a veto, and the exit setting is then left alone. Otherwise the
    // frame is deleted later, not inside Close, so the setting is in place before the last window
    // goes.
    if (Close(false)) {
        wxTheApp->SetExitOnFrameDelete(true);
    }
}

void MainFrameClass::OnClose(wxCloseEvent& event) {
    // A second close event during shutdown is not skipped, so the default handler cannot destroy
    // the frame in the middle of the sequence.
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
    // Closing is still false while this is published, so events the handlers cause can still reach
    // the sink. After it, ForwardToEventSink and OnAnyAuiNotebookEvent stop publishing.
    wxCommandEvent exitEvent(EVENT_APP_EXIT, 0);
    App.EventSink.Publish(exitEvent);
    Closing = true;

    // The selected profile was enabled on this frame and the default shortcuts hold its menu
    // items, so both are released while the frame and the menus still exist.
    App.Preferences.KeyProfiles.DetachAll();
    App.Preferences.ClearAllShortcuts();
    // SetActiveTarget hands back the old target, which the caller must delete. DontCreateOnDemand
    // then keeps wxWidgets from making a new one at the next log message.
    delete wxLog::SetActiveTarget(nullptr);
    wxLog::DontCreateOnDemand();
    App.SequenceRunner.Stop();
    App.EventSink.RemoveHandler(&Listener);
    App.RunningThreads.RemoveEventHandler(this);
    App.SequenceRunningThreads.RemoveEventHandler(this);
    // Views refers to the caller's list, so the loop walks a copy that stays valid if a call
    // changes that list.
    std::vector<FeatureViewClass*> views = Views;
    for (FeatureViewClass* view : views) {
        App.RemoveFeatureView(view);
    }
    // The editors still live until the frame goes but their providers and
    // brace stylers belong to the views: a hidden frame paints no editor.
    Hide();
    DeleteViews();
    while (ToolsNotebook->GetPageCount() > 0) {
        ToolsNotebook->DeletePage(0);
    }
    while (OutlineNotebook->GetPageCount() > 0) {
        OutlineNotebook->DeletePage(0);
    }
    // Skipping lets the default close handler destroy the frame. It comes last because the steps
    // above still use its windows.
    event.Skip();
}

}  // namespace qvn
