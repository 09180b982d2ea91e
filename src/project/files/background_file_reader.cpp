// The background reader of a directory search, apart from the search itself,
// which a program that only walks (the indexing benchmark, say) uses alone.
#include "project/files/directory.h"

namespace qvn {

BackgroundFileReaderClass::BackgroundFileReaderClass(int eventId) : ActionClass(eventId), Mode(0) {}

// Mode 0 makes BackgroundWork walk Search, 1 the Files list. Neither is locked, so initialise
// before the work starts.
bool BackgroundFileReaderClass::Init(const std::vector<SourceClass>& sources, DirectorySearchClass::Mode mode,
                                     bool doHiddenFiles) {
    Mode = 0;
    return Search.Init(sources, mode, doHiddenFiles);
}

bool BackgroundFileReaderClass::InitSingleDirectory(const wxString& path, DirectorySearchClass::Mode mode,
                                                    bool doHiddenFiles) {
    Mode = 0;
    return Search.InitSingleDirectory(path, mode, doHiddenFiles);
}

// Replaces the list of an earlier call; false means there is nothing to read.
bool BackgroundFileReaderClass::InitMatched(const std::vector<wxString>& files) {
    Mode = 1;
    Files.clear();
    for (const wxString& file : files) {
        Files.push_back(wxString(file.wc_str()));  // no buffer shared with the GUI thread
    }
    return !Files.empty();
}

// The event's int is the running count, this file included; its extra long is 1 for a hit, else 0.
void BackgroundFileReaderClass::PostRead(int count, bool hit) {
    wxThreadEvent event(EVENT_BACKGROUND_FILE_READ, GetEventId());
    event.SetInt(count);
    event.SetExtraLong(hit ? 1 : 0);
    PostEvent(event);
}

// Cancellation is checked before the first file and after each one, ahead of its event. A run
// cancelled during the third file has posted counts 1 and 2 and posts neither a third nor the
// completion event, so a listener must not wait for completion after cancelling.
void BackgroundFileReaderClass::BackgroundWork() {
    int count = 0;
    if (Mode == 0) {
        if (IsCancelled()) {
            return;
        }
        while (Search.More()) {
            bool hit = BackgroundFileRead(Search);
            ++count;
            if (IsCancelled()) {
                return;
            }
            PostRead(count, hit);
        }
    } else {
        for (const wxString& file : Files) {
            if (IsCancelled()) {
                return;
            }
            const bool matched = BackgroundFileMatch(file);
            ++count;
            if (IsCancelled()) {
                return;
            }
            PostRead(count, matched);
        }
    }
    if (IsCancelled()) {
        return;
    }
    wxThreadEvent complete(EVENT_BACKGROUND_FILE_READ_COMPLETE, GetEventId());
    // Carries the mode, not the count; with no files this is the only event.
    complete.SetInt(Mode);
    PostEvent(complete);
}

}  // namespace qvn
