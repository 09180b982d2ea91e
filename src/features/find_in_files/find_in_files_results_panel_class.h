// One find-in-files request's page in the Tools notebook: runs the search
// (open editors here, every other file through the background task), lists
// the hits with the match highlighted in their preview, jumps to them,
// copies them, and replaces the selected hit, the hits of the current editor
// or every hit (open editors changed, not saved; other files rewritten by the
// task in their charset).
//
// Every panel is registered with the first task pool and takes only events
// whose id is its own PanelId, so several panels run side by side. The list
// holds at most MAX_HITS hits; reaching that stops the search.
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include <wx/dataview.h>

#include "features/find_in_files/find_in_files_class.h"
#include "features/find_in_files/find_in_files_forms.h"
#include "features/find_in_files/find_in_files_hit_class.h"

namespace qvn {

class ActionEventClass;
class CodeControlClass;
class ActionProgressEventClass;
class FindInFilesViewClass;
class RunningThreadsClass;
class StatusBarWithGaugeClass;

// Draws a hit's preview: the white space before the match dropped, the match
// on a yellow background.
class FindInFilesPreviewRendererClass : public wxDataViewCustomRenderer {
public:
    FindInFilesPreviewRendererClass();

    bool SetValue(const wxVariant& value) override;
    bool GetValue(wxVariant& value) const override;
    wxSize GetSize() const override;
    bool Render(wxRect cell, wxDC* dc, int state) override;

    // What the last Render drew, piece by piece (a test hook).
    struct DrawnPieceClass {
        wxString Text;
        int X;
        bool Highlighted;
    };
    std::vector<DrawnPieceClass> Drawn;
    FindInFilesHitClass Hit;
};

class FindInFilesResultsPanelClass : public FindInFilesResultsPanelGeneratedClass {
public:
    // The most hits the list shows.
    static constexpr int MAX_HITS = 1000;

    FindInFilesResultsPanelClass(wxWindow* parent, FindInFilesViewClass* view, StatusBarWithGaugeClass* statusBar,
                                 RunningThreadsClass& runningThreads);
    ~FindInFilesResultsPanelClass() override;

    // Starts the search: the task over the request's directory (skipping
    // open files) and the open editors of that directory and filter.
    void Find(const FindInFilesClass& request, bool doHiddenFiles);
    void ShowNextHit();
    void ShowPreviousHit();
    // Cancels the running task and says so.
    void StopSearch();

    bool IsRunning() const { return RunningActionId >= 0; }
    int GetPanelId() const { return PanelId; }
    const std::vector<FindInFilesHitClass>& GetAllHits() const { return AllHits; }
    wxString GetStatus() const { return ResultText->GetLabel(); }
    FindInFilesPreviewRendererClass* GetPreviewRenderer() const { return PreviewRenderer; }

    // The button handlers, public so that the view and tests reach them.
    void OnReplaceButton(wxCommandEvent& event) override;
    void OnReplaceInFileButton(wxCommandEvent& event) override;
    void OnReplaceAllInAllFilesButton(wxCommandEvent& event) override;
    void OnCopyButton(wxCommandEvent& event) override;
    void OnCopyAllButton(wxCommandEvent& event) override;

protected:
    void OnPreviousHitButton(wxCommandEvent& event) override;
    void OnNextHitButton(wxCommandEvent& event) override;
    void OnStopButton(wxCommandEvent& event) override;
    void OnRegExReplaceHelpButton(wxCommandEvent& event) override;
    void OnReplaceTextKillFocus(wxFocusEvent& event) override;
    void OnHitActivated(wxDataViewEvent& event) override;

private:
    void OnFindInFilesHits(FindInFilesHitEventClass& event);
    void OnBackgroundFileRead(wxThreadEvent& event);
    void OnBackgroundFileReadComplete(wxThreadEvent& event);
    void OnActionProgress(ActionProgressEventClass& event);
    void OnActionComplete(ActionEventClass& event);
    void OnReplaceHelpItem(wxCommandEvent& event);

    void FindInOpenedFiles();
    // The editors whose files lie in the request's directory and filter.
    std::vector<CodeControlClass*> SearchedCodeControls() const;
    // Prepares the request, then a finder made from it.
    bool PrepareFinder(FinderClass& finder);
    // Takes the replace box's text into the request (and its history); false
    // when the request does not prepare.
    bool TakeReplaceExpression();
    void ShowHit(int index);
    void SelectRow(int row);
    void EnableButtons(bool stop, bool replace, bool copy);
    void SetStatus(const wxString& text);
    void StartGauge();
    void RemoveGauge();
    wxString HitText(int row) const;

    FindInFilesClass FindInFiles;
    std::vector<FindInFilesHitClass> AllHits;
    RunningThreadsClass& RunningThreads;
    FindInFilesViewClass* View;
    StatusBarWithGaugeClass* StatusBar;
    FindInFilesPreviewRendererClass* PreviewRenderer;
    int MatchedFiles;
    int ReplacedFiles;  // editors changed plus files the task rewrote
    bool Replacing;
    int PanelId;
    int RunningActionId;  // -1 when none runs
    int ReplaceInsertionPoint;
};

}  // namespace qvn
