/*
 * Keeps the time of the next scheduled version check and reads the current version from a text
 * file. LoadPreferences restores the time from the settings, ScheduleNextCheck moves it on and
 * writes it back in the same format, and OnAppReady sets up curl for the transfers. NextCheckTime
 * is the shared state that the view's timer compares with the clock.
 */
#include "features/version_update/version_update_feature_class.h"

#include <curl/curl.h>
#include <wx/config.h>
#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/log.h>

#include "project/app/app_class.h"
#include "project/files/assets.h"
#include "project/app/app_events.h"

namespace qvn {

namespace {

const char* const NEXT_CHECK_KEY = "VersionUpdates/NextCheckTime";
const char* const NEXT_CHECK_FORMAT = "%Y-%m-%d %H:%M:%S";

}  // namespace

wxString ReadVersionFileText() {
    wxString text;
    // Silences wxWidgets' own error messages until the return, so a missing file gives just an
    // empty string.
    wxLogNull quiet;
    wxFFile file(VersionFileAsset().GetFullPath(), "r");
    if (!file.IsOpened() || !file.ReadAll(&text, wxConvAuto())) {
        return wxString();
    }
    return text;
}

wxBEGIN_EVENT_TABLE(VersionUpdateFeatureClass, FeatureClass)
    EVT_COMMAND(wxID_ANY, EVENT_APP_READY, VersionUpdateFeatureClass::OnAppReady)
wxEND_EVENT_TABLE()

VersionUpdateFeatureClass::VersionUpdateFeatureClass(AppClass& app) : FeatureClass(app) {}

void VersionUpdateFeatureClass::LoadPreferences(wxConfigBase* config) {
    wxString stored;
    if (config) {
        config->Read(NEXT_CHECK_KEY, &stored);
    }
    wxDateTime parsed;
    wxString::const_iterator end;
    // The whole text must match: "2030-01-02 03:04:05x" leaves end before the x, so the check
    // becomes due now.
    if (!stored.empty() && parsed.ParseFormat(stored, NEXT_CHECK_FORMAT, &end) && end == stored.end()) {
        NextCheckTime = parsed;
    } else {
        NextCheckTime = wxDateTime::Now();
    }
}

wxString VersionUpdateFeatureClass::GetCurrentVersion() const {
    wxString version = ReadVersionFileText();
    version.Trim(true);
    return version;
}

bool VersionUpdateFeatureClass::ScheduleNextCheck(const wxDateSpan& after) {
    // Set before the early return, so the running program waits even when nothing can be stored.
    NextCheckTime = wxDateTime::Now() + after;
    wxConfigBase* config = wxConfigBase::Get(false);
    if (ConfiguredSettingsDirAsset().GetPath().empty() || !config) {
        return false;
    }
    config->Write(NEXT_CHECK_KEY, NextCheckTime.Format(NEXT_CHECK_FORMAT));
    config->Flush();
    // Must follow Flush, which changes the file's time.
    App.UpdateConfigModifiedTime();
    return true;
}

void VersionUpdateFeatureClass::OnAppReady(wxCommandEvent& event) {
    // A failure only means that the checks will not get a reply.
    CURLcode code = curl_global_init(CURL_GLOBAL_ALL);
    wxASSERT_MSG(code == CURLE_OK, "curl did not initialize");
    (void)code;
    event.Skip();
}

}  // namespace qvn
