/*
 * Asks the update server whether a newer version exists and reports the outcome as one event. The
 * process-wide settings sit in a function-local static; each task copies them when it is built, so
 * later changes do not affect it. BackgroundWork calls GetNewVersion, which makes one blocking
 * libcurl request, collects the reply in a string stream and has the parser read it.
 */
#include "features/version_update/version_update_action_class.h"

#include <sstream>

#include <curl/curl.h>
#include <wx/tokenzr.h>


#ifndef QUORVIN_UPDATE_URL
#define QUORVIN_UPDATE_URL ""
#endif

namespace qvn {

wxDEFINE_EVENT(EVENT_VERSION_CHECK_COMPLETE, wxCommandEvent);

const char* const VERSION_REPLY_ERROR = "The update server could not answer the request";
const char* const NO_UPDATE_SERVER = "This build has no update server";

namespace {

VersionExchangeSettingsClass& Settings() {
    static VersionExchangeSettingsClass settings{QUORVIN_UPDATE_URL};
    return settings;
}

size_t WriteToStream(char* data, size_t size, size_t count, void* out) {
    std::ostringstream* stream = static_cast<std::ostringstream*>(out);
    if (!stream) {
        return 0;
    }
    // libcurl treats a return value other than the number of bytes offered as an error and ends
    // the transfer. The difference of the two stream positions is that number: for 1 × 1200 bytes
    // written it is 1200.
    std::streampos before = stream->tellp();
    stream->write(data, static_cast<std::streamsize>(size * count));
    if (!stream->good()) {
        return 0;
    }
    return static_cast<size_t>(stream->tellp() - before);
}

// A non-zero answer aborts the transfer.
int StopWhenCancelled(void* task, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<ActionClass*>(task)->IsCancelled() ? 1 : 0;
}

}  // namespace

VersionExchangeSettingsClass VersionExchangeSettings() {
    return Settings();
}

void SetVersionExchangeSettings(const VersionExchangeSettingsClass& settings) {
    Settings() = settings;
}

bool HasUpdateServer() {
    return !Settings().Url.empty();
}

wxString ParseVersionReply(const std::string& body) {
    wxStringTokenizer tokens(wxString::FromUTF8(body.data(), body.size()), " \t\r\n", wxTOKEN_STRTOK);
    // "NEW_VERSION 2.4" gives "2.4"; the marker alone, or any other first word, gives an empty
    // string. Leading and repeated separators are skipped.
    if (!tokens.HasMoreTokens() || tokens.GetNextToken().CmpNoCase("NEW_VERSION") != 0) {
        return wxString();
    }
    return tokens.HasMoreTokens() ? tokens.GetNextToken() : wxString();
}

VersionUpdateActionClass::VersionUpdateActionClass(int eventId, const wxString& currentVersion)
    : ActionClass(eventId), CurrentVersion(currentVersion.c_str()), Settings(VersionExchangeSettings()) {
    // Going through c_str() builds a new string, so the worker does not share a buffer with the
    // GUI thread's settings.
    Settings.Url = wxString(Settings.Url.c_str());
}

wxString VersionUpdateActionClass::GetLabel() const {
    return "Version updates";
}

void VersionUpdateActionClass::BackgroundWork() {
    // Zero must be set here, because GetNewVersion leaves the status alone when no reply arrives.
    int status = 0;
    wxString text = GetNewVersion(CurrentVersion, status);
    wxCommandEvent done(EVENT_VERSION_CHECK_COMPLETE);
    done.SetString(text);
    done.SetInt(status);
    PostEvent(done);
}

wxString VersionUpdateActionClass::GetNewVersion(const wxString& currentVersion, int& status) {
    wxString text;
    if (Settings.Url.empty()) {
        return text;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        return text;
    }
    std::string version(currentVersion.utf8_str());
    // Escaping keeps the version a single form value: "1.0 beta" is sent as "v=1.0%20beta". If
    // escaping fails, the value is sent empty.
    char* escaped = curl_easy_escape(curl, version.data(), static_cast<int>(version.size()));
    std::string body = "v=" + std::string(escaped ? escaped : "");
    curl_free(escaped);
    std::string url(Settings.Url.utf8_str());
    std::ostringstream reply;

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // Keeps libcurl from using signals for time-outs, which is unsuitable on a worker thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, Settings.ConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, Settings.TotalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps this pointer without copying the data, so body must stay alive and unchanged
    // until the transfer ends.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteToStream);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    // The progress callback is off by default; without this line a cancelled task would not stop
    // the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, StopWhenCancelled);
    // The cast fixes the exact pointer type that StopWhenCancelled converts back from void*.
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, static_cast<ActionClass*>(this));

    // A failed, timed-out or cancelled transfer leaves text empty and status untouched. An
    // up-to-date answer has empty text too, but with status 200.
    if (curl_easy_perform(curl) == CURLE_OK) {
        long code = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
        status = static_cast<int>(code);
        text = code == 200 ? ParseVersionReply(reply.str()) : wxString(VERSION_REPLY_ERROR);
    }
    curl_easy_cleanup(curl);
    return text;
}

}  // namespace qvn
