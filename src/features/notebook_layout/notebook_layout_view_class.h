// The layouts of the code area: two or three equal code notebooks in one row
// or one column, a reset to the centre notebook alone, and the split
// commands, from the View > "Notebook Layout" menu and the tool bar. After
// every layout change the open files are moved so that every shown notebook
// holds at least one page and hidden ones hold none.
//
// Threads: GUI thread only. The notebooks belong to the main frame; a layout
// only shows, hides, docks and sizes their panes.
#pragma once

#include <vector>

#include "features/notebook_layout/notebook_layout_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

// The menu and tool ids of the layout commands.
enum {
    ID_LAYOUT_SPLIT_HORIZONTALLY = 18499,
    ID_LAYOUT_SPLIT_VERTICALLY = 18500,
    ID_LAYOUT_2_ROWS = 18501,
    ID_LAYOUT_3_ROWS = 18502,
    ID_LAYOUT_2_COLUMNS = 18503,
    ID_LAYOUT_3_COLUMNS = 18504,
    ID_LAYOUT_RESET = 18505,
};

// Moves the pages of hidden code notebooks into the first shown one; when
// there are as many controls as shown notebooks gives each shown notebook
// one; a shown notebook left empty gets an untitled PHP page.
void RedistributeCodeControls(std::vector<CodeControlClass*> codeControls, wxAuiManager& auiManager);

class NotebookLayoutViewClass : public FeatureViewClass {
public:
    explicit NotebookLayoutViewClass(NotebookLayoutFeatureClass& feature);

    void AddViewMenuItems(wxMenu* viewMenu) override;
    void AddToolBarItems(wxAuiToolBar* toolBar) override;

    void OnSplitNotebook(wxCommandEvent& event);
    void OnRowLayout(wxCommandEvent& event);
    void OnColumnLayout(wxCommandEvent& event);
    void OnResetLayout(wxCommandEvent& event);

    NotebookLayoutFeatureClass& Feature;

private:
    // n equal notebooks to the right of the centre one (columns) or below it.
    void ApplyLayout(int count, bool columns);
};

}  // namespace qvn
