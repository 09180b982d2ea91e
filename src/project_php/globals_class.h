// The record that the PHP features share: the cache file names, the tag-cache
// session of the hub and the session on the detector database.
//
// Ownership: the application object owns the one GlobalsClass for the whole
// run; the app state, the tag-cache file name and the tag-cache session belong
// to the hub (AppClass) and outlive it. UrlTagSession is owned here.
// Threads: GUI thread only. Background tasks copy what they need (file names)
// before they are queued and open sessions of their own.
#pragma once

#include <soci/soci.h>
#include <wx/filename.h>

#include "project_php/environment_class.h"
#include "project_php/tag_cache_class.h"
#include "project_php/template_file_tag_finder_class.h"
#include "project_php/url_tag_finder_class.h"

#include <vector>

namespace qvn {

class AppStateClass;

class GlobalsClass {
public:
    // Keeps the three references; UrlTagSession starts closed with
    // UrlTagFinder on it, CurrentUrl is empty and DetectorCacheDbFileName
    // is "detectors.db" in the settings directory.
    GlobalsClass(AppStateClass& appState, wxFileName& tagCacheDbFileName, soci::session& tagCacheSession);

    GlobalsClass(const GlobalsClass&) = delete;
    GlobalsClass& operator=(const GlobalsClass&) = delete;

    // Closes UrlTagSession; called at exit and before the settings directory
    // changes. Calling it again does nothing more.
    void Close();

    // Every template file of DetectorCacheDbFileName with its variables;
    // empty when that database does not exist or cannot be read. Opens and
    // closes a read-only session of its own on each call.
    std::vector<TemplateFileTagClass> AllTemplateFileTags();

    // The PHP executable and syntax version; loaded and saved by the
    // environment feature.
    EnvironmentClass Environment;

    // The tag finders and the working caches of the open editors.
    TagCacheClass TagCache;

    // The tag-cache session that the hub holds (not owned).
    soci::session* TagCacheSession;

    // A session of its own on the detector database, opened at start-up by the
    // detector-database step; closed until then.
    soci::session UrlTagSession;

    // The URL routes of the detector database, read through UrlTagSession.
    UrlTagFinderClass UrlTagFinder;

    // The projects (not owned).
    AppStateClass* AppState;

    // The URL route that the user last chose in the URL chooser; empty until
    // then.
    UrlTagClass CurrentUrl;

    // The name of the web browser that opens a chosen URL; empty until the
    // PHP menu is built.
    wxString ChosenBrowser;

    // The tag cache "tags.db" of the hub (not owned).
    wxFileName* TagCacheDbFileName;

    // The detector database "detectors.db" in the settings directory.
    wxFileName DetectorCacheDbFileName;

    // The detectors' on/off switch ("DetectorFeature/EnableDetectors").
    bool EnableDetectors;
};

}  // namespace qvn
