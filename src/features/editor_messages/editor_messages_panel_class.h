// The "Editor Messages" panel of the Tools notebook: a grid of the logged
// problems with their fixes, severities and times, and a Clear button.
//
// Threads: GUI thread only.
#pragma once

#include <ctime>

#include <wx/button.h>
#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/stattext.h>

namespace qvn {

// The panel's form: a title, the Clear button and the grid, in one column.
class EditorMessagesGeneratedPanelClass : public wxPanel {
public:
    EditorMessagesGeneratedPanelClass(wxWindow* parent, int id);

protected:
    virtual void OnClearButton(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* Label;
    wxButton* ClearButton;
    wxGrid* Grid;
};

// The grid never holds more than this many rows plus the one being added.
const int EDITOR_MESSAGES_MAX_ROWS = 1000;

class EditorMessagesPanelClass : public EditorMessagesGeneratedPanelClass {
public:
    // The grid gets the columns "Message", "Fix", "Severity" and "Time".
    EditorMessagesPanelClass(wxWindow* parent, int id);

    // Appends a row (dropping the oldest beyond 1000): the message and the fix
    // split at the error-log separator, the severity of the level and the
    // local time (empty for -1).
    void AddMessage(int level, const wxString& message, time_t time);
    // Deletes every row.
    void OnClearButton(wxCommandEvent& event) override;

    wxGrid* GetGrid() const { return Grid; }

private:
    // Widens the columns to fit the new row (every column fitted to the first one).
    void FitColumnsTo(int row);
};

// The severity text of a log level; empty for status (4) and unknown levels.
wxString EditorMessagesSeverity(int level);

}  // namespace qvn
