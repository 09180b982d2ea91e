// Records the log records written while it lives (it is the active log target
// meanwhile) and hands the previous target back when it goes. GUI thread only.
#pragma once

#include <wx/log.h>
#include <wx/string.h>

#include <vector>

namespace qvn {

class CacheDbLogCaptureClass : public wxLog {
public:
    struct Record {
        wxLogLevel Level;
        wxString Text;
    };

    CacheDbLogCaptureClass() { Previous = wxLog::SetActiveTarget(this); }
    ~CacheDbLogCaptureClass() override { wxLog::SetActiveTarget(Previous); }

    // Records logged at the error level, in order.
    std::vector<wxString> Errors() const {
        std::vector<wxString> errors;
        for (const Record& record : Records) {
            if (record.Level == wxLOG_Error) {
                errors.push_back(record.Text);
            }
        }
        return errors;
    }

    std::vector<Record> Records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override {
        Records.push_back({level, msg});
    }

private:
    wxLog* Previous;
};

}  // namespace qvn
