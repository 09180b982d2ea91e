// The main window: its menus ("&File", "&Edit", "&View", "&Search", "PHP",
// "&Help"), the status bar, the five code notebooks and the "Tools" and
// "Outlines" notebooks in an AUI layout, the views attached in order, and the
// close sequence that shuts the views down.
//
// Menu commands of the views (ids 15999 to 18899 and the standard file and
// edit ids), the notebook, tool-bar and wizard events and the save points
// are published on the app's event sink, where every view's and feature's
// own table picks out its ids. The sequence pool's events drive one gauge
// of the status bar.
//
// Threads: GUI thread only. Ownership: the frame owns its windows; the views
// belong to the caller, whose deleteViews the frame calls when it closes.
#pragma once

#include <functional>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/frame.h>

#include "project/code_control/editor_buffer_class.h"
#include "project/view/feature_view_class.h"
#include "project/notebook/notebook_class.h"
#include "widgets/gui_menu_bar_class.h"

class wxFileName;
class wxTimer;

namespace qvn {

class ApacheClass;
class AppClass;
class CodeControlClass;
class GlobalsClass;
class JsTagCacheClass;
class SqlGlobalsClass;
class SequenceProgressEventClass;
class StatusBarWithGaugeClass;

// The counts over the pages of every visible code notebook, for the views.
class GuiBufferNotebookClass : public BufferNotebookClass {
public:
    explicit GuiBufferNotebookClass(wxAuiManager& auiManager) : AuiManager(auiManager) {}
    int GetEditorCount() override;
    int GetModifiedEditorCount() override;

private:
    wxAuiManager& AuiManager;
};

class MainFrameClass;

// The window ids of the main tool bar and of the status-bar gauge that shows
// the running sequence.
extern const int ID_TOOLBAR;
extern const int ID_SEQUENCE_GAUGE;

// Reacts to app-wide events on behalf of the frame (registered with the sink):
// a page moved between code notebooks tidies them; a focused, saved-as or
// closed file renews the title; a request for attention reaches the window.
class AppEventListenerForFrameClass : public wxEvtHandler {
public:
    explicit AppEventListenerForFrameClass(MainFrameClass& frame);
    void OnAppFilePageMoved(CodeControlEventClass& event);
    void OnAppFileFocused(wxEvent& event);
    void OnAppRequestUserAttention(wxCommandEvent& event);

private:
    MainFrameClass& Frame;
};

// The selected page of the visible code notebook that holds the keyboard
// focus (the last one when several do), and that notebook.
CodeControlClass* FocusedCodeControl(wxAuiManager& auiManager);
bool FocusedCodeControlWithNotebook(wxAuiManager& auiManager, CodeControlClass*& codeControl,
                                    NotebookClass*& notebook);

class MainFrameClass : public wxFrame {
public:
    // The views are the factory's list (kept by reference); app, globals
    // and timer must outlive the frame. deleteViews deletes the views (the
    // frame calls it when it closes).
    MainFrameClass(std::vector<FeatureViewClass*>& views, AppClass& app, GlobalsClass& globals,
                   SqlGlobalsClass& sqlGlobals, JsTagCacheClass& jsTagCache, std::function<void()> deleteViews,
                   wxObject* application, wxTimer& timer, const wxString& title);
    ~MainFrameClass() override;

    // InitWindow and the view's menu, tool-bar and window hooks, in order.
    void AttachView(FeatureViewClass* view);
    // Realizes the tool bar once every view added its tools.
    void RealizeToolBar();
    // Adds an untitled PHP page to the first visible code notebook (a full
    // notebook is logged).
    void AddUntitledPhpPage();
    // After a page was closed or moved: hides emptied notebooks off the
    // centre, switches captions off at two or fewer, and lets an emptied
    // centre notebook take its neighbour's pages.
    void UpdateNotebooks();
    // The application title, then " : " and the focused editor's file (or
    // the tab text of an untitled page).
    void UpdateTitleBar();

    wxAuiNotebook* GetToolsNotebook() const { return ToolsNotebook; }
    wxAuiNotebook* GetOutlineNotebook() const { return OutlineNotebook; }
    // Code notebook 1 (the centre one at start-up).
    NotebookClass* GetCodeNotebook() const { return CodeNotebooks.front(); }
    const std::vector<NotebookClass*>& GetCodeNotebooks() const { return CodeNotebooks; }
    wxAuiManager& GetAuiManager() { return AuiManager; }
    wxAuiToolBar* GetAuiToolBar() const { return ToolBar; }
    StatusBarWithGaugeClass* GetStatusBarWithGauge() const { return StatusBarWithGauge; }
    GuiBufferNotebookClass& GetBufferNotebook() { return BufferNotebook; }

    // The frame's own bindable commands ("View-Tools", "View-Outline",
    // "Help-About", "Edit-Preferences"), ahead of every view's.
    void DefaultKeyboardShortcuts();
    // Edit > Preferences: the dialog, then saving, moving to a new settings
    // directory and the re-tag question (main_frame_preferences.cpp).
    void OnEditPreferences(wxCommandEvent& event);
    // Closes the cache sessions, records the new directory, points the
    // cache file names into it and starts the app-start sequence.
    void SettingsDirectoryChanged(const wxFileName& settingsDir);
    // After a confirmed preferences dialog: publishes
    // EVENT_APP_VIRTUAL_HOSTS_CHANGED when the virtual hosts (or the port
    // their URLs name) differ from those before it.
    void PublishVirtualHostChanges(const ApacheClass& before);
    void OnViewToggleTools(wxCommandEvent& event);
    void OnViewToggleOutline(wxCommandEvent& event);
    // Help: the online manual in the browser, the about box, the credits.
    void OnHelpOnlineManual(wxCommandEvent& event);
    void OnHelpAbout(wxCommandEvent& event);
    void OnHelpCredits(wxCommandEvent& event);

    void OnClose(wxCloseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnAnyAuiNotebookEvent(wxAuiNotebookEvent& event);
    void OnAnyAuiToolBarEvent(wxAuiToolBarEvent& event);
    // Publishes the event on the sink at once; it is not skipped.
    void ForwardToEventSink(wxEvent& event);
    // Closes without forcing; when the close went through the application
    // ends with its last window.
    void OnFileExit(wxCommandEvent& event);
    void OnSequenceStart(wxThreadEvent& event);
    void OnSequenceProgress(SequenceProgressEventClass& event);
    void OnSequenceComplete(wxThreadEvent& event);

private:
    void CreateMenus();
    void CreatePanes();
    // On Linux the preferences' application font on the frame, the side
    // notebooks (and their tabs) and the tool bar.
    void SetApplicationFont();
    void BindEvents();
    // Appends a separator and the item when the menu holds other items.
    static void AppendLast(wxMenu* menu, wxMenuItem* item);
    // The menu items and bindings of the preferences and the pane toggles.
    void CreatePreferencesMenuItems();
    void BindPreferences();
    void OnSequenceCompleteRetag(wxThreadEvent& event);

    std::vector<FeatureViewClass*>& Views;
    AppClass& App;
    std::function<void()> DeleteViews;
    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;
    JsTagCacheClass& JsTagCache;
    wxTimer& Timer;
    wxAuiManager AuiManager;
    GuiMenuBarClass* GuiMenuBar;
    StatusBarWithGaugeClass* StatusBarWithGauge;
    wxAuiNotebook* ToolsNotebook;
    wxAuiNotebook* OutlineNotebook;
    wxAuiToolBar* ToolBar;
    wxString AppTitle;
    std::vector<NotebookClass*> CodeNotebooks;
    GuiBufferNotebookClass BufferNotebook;
    wxMenu* FileMenu;
    wxMenu* EditMenu;
    wxMenu* ViewMenu;
    wxMenu* SearchMenu;
    wxMenu* PhpMenu;
    wxMenu* HelpMenu;
    AppEventListenerForFrameClass Listener;
    bool Closing;
    // A re-tag the user asked for while a sequence ran: started when it ends.
    bool RetagAfterSequence = false;
};

}  // namespace qvn
