/*
 * Keeps the recent files list and rewrites the menu labels that the library's file history
 * produces. Each override lets the base class change the list or menus first and then relabels,
 * since the base class writes labels of its own. SaveHistory is a separate step that callers take
 * after a change; the overrides do not store anything.
 */
#include "features/recent_files/recent_files_feature_class.h"

#include <wx/config.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include "project/app/app_class.h"

namespace qvn {

wxString ShortenMiddle(const wxString& text, size_t maxChars) {
    if (text.length() <= maxChars || maxChars < 3) {
        return text;
    }
    // With maxChars 60, kept is 59: 29 characters from the start, the ellipsis and 30 from the
    // end, 60 in all.
    const size_t kept = maxChars - 1;  // one character for the ellipsis
    const size_t head = kept / 2;
    return text.Left(head) + wxString(wxUniChar(0x2026)) + text.Right(kept - head);
}

wxString RecentFileLabel(size_t index, const wxString& path) {
    const wxFileName name(path);
    wxString label = name.GetFullName() + " " + wxString(wxUniChar(0x2014)) + " " +
                     ShortenMiddle(name.GetPath(), RECENT_FILE_DIR_CHARS);
    // Escaping comes after the shortening, so a doubled ampersand cannot be cut in half, and
    // before the number is added, whose own ampersand must stay single to mark the mnemonic.
    label.Replace("&", "&&");
    return wxString::Format("&%zu ", index + 1) + label;
}

void RecentFileHistoryClass::AddFileToHistory(const wxString& file) {
    wxFileHistory::AddFileToHistory(file);
    RelabelMenus();
}

// Entries behind i move up by one, so their numbers change as well.
void RecentFileHistoryClass::RemoveFileFromHistory(size_t i) {
    wxFileHistory::RemoveFileFromHistory(i);
    RelabelMenus();
}

void RecentFileHistoryClass::Load(const wxConfigBase& config) {
    wxFileHistory::Load(config);
    RelabelMenus();
}

void RecentFileHistoryClass::AddFilesToMenu() {
    wxFileHistory::AddFilesToMenu();
    RelabelMenus();
}

void RecentFileHistoryClass::AddFilesToMenu(wxMenu* menu) {
    wxFileHistory::AddFilesToMenu(menu);
    RelabelMenu(menu);
}

void RecentFileHistoryClass::RelabelMenu(wxMenu* menu) {
    for (size_t i = 0; i < GetCount(); ++i) {
        const int id = GetBaseId() + static_cast<int>(i);
        // Setting the label of an id the menu does not hold is an error in the library, so entries
        // not yet added to this menu are passed over.
        if (menu && menu->FindItem(id)) {
            menu->SetLabel(id, RecentFileLabel(i, GetHistoryFile(i)));
        }
    }
}

void RecentFileHistoryClass::RelabelMenus() {
    for (wxList::compatibility_iterator node = GetMenus().GetFirst(); node; node = node->GetNext()) {
        RelabelMenu(static_cast<wxMenu*>(node->GetData()));
    }
}

RecentFilesFeatureClass::RecentFilesFeatureClass(AppClass& app)
    : FeatureClass(app), FileHistory(RECENT_FILES_MAX, ID_RECENT_FILE_FIRST) {}

void RecentFilesFeatureClass::LoadPreferences(wxConfigBase* config) {
    if (config) {
        FileHistory.Load(*config);
    }
}

void RecentFilesFeatureClass::SaveHistory() {
    wxConfigBase* config = wxConfigBase::Get(true);
    if (!config) {
        return;
    }
    FileHistory.Save(*config);
    // The flush comes before the time is updated, because writing the file changes its
    // modification time.
    config->Flush();
    App.UpdateConfigModifiedTime();
}

}  // namespace qvn
