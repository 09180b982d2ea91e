// The ten files most recently opened or saved under a new name, newest
// first, kept in the settings file through the library's file history. Every
// menu entry reads the same way: the file name, then its directory.
//
// Threads: GUI thread only.
#pragma once

#include <wx/filehistory.h>

#include "project/app/feature_class.h"

namespace qvn {

// The command id of the first Recent Files entry; the entries take the ten
// ids from it.
const int ID_RECENT_FILE_FIRST = 17299;
const size_t RECENT_FILES_MAX = 10;
// The longest directory an entry shows whole; longer ones lose their middle.
const size_t RECENT_FILE_DIR_CHARS = 60;

// The text with its middle replaced by an ellipsis when it is longer than
// maxChars characters, so that both ends stay readable; shorter text as it is.
wxString ShortenMiddle(const wxString& text, size_t maxChars);

// The menu label of entry index (0 is the newest): its number as the
// mnemonic, the file name, a dash and the directory (shortened in the
// middle), menu mnemonics escaped: "&1 index.php \u2014 /srv/www/site".
wxString RecentFileLabel(size_t index, const wxString& path);

// The library's file history with RecentFileLabel for every entry: each
// change of the list or of its menus relabels the entries.
class RecentFileHistoryClass : public wxFileHistory {
public:
    RecentFileHistoryClass(size_t maxFiles, wxWindowID idBase) : wxFileHistory(maxFiles, idBase) {}

    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t i) override;
    void Load(const wxConfigBase& config) override;
    void AddFilesToMenu() override;
    void AddFilesToMenu(wxMenu* menu) override;

private:
    void RelabelMenu(wxMenu* menu);
    void RelabelMenus();
};

class RecentFilesFeatureClass : public FeatureClass {
public:
    explicit RecentFilesFeatureClass(AppClass& app);

    // Loads the list from the configuration (which refreshes the menu entries).
    void LoadPreferences(wxConfigBase* config) override;
    // Writes the list into the global configuration (created when there is
    // none), flushes it and tells the application the settings file's new
    // time, so that its watch does not take this write for an outside change.
    void SaveHistory();

    RecentFileHistoryClass FileHistory;
};

}  // namespace qvn
