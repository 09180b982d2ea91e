// One find-in-files hit, the variant data that lets a hit travel in a
// wxVariant (and a wxAny), and the event that carries the hits of one file
// from the search task to the GUI thread.
//
// Threads: hits are plain values; copies never share a string buffer, so a
// hit made on a worker thread may be handed to the GUI thread in an event.
#pragma once

#include <vector>

#include <wx/any.h>
#include <wx/event.h>
#include <wx/object.h>
#include <wx/string.h>
#include <wx/variant.h>


namespace qvn {

class FindInFilesHitClass : public wxObject {
public:
    FindInFilesHitClass();
    FindInFilesHitClass(const wxString& fileName, const wxString& preview, int lineNumber, int lineOffset,
                        int fileOffset, int matchLength);
    FindInFilesHitClass(const FindInFilesHitClass& other);
    FindInFilesHitClass& operator=(const FindInFilesHitClass& other);

    // Same file, line, column and file offset; the preview and the match
    // length are not compared.
    bool operator==(const FindInFilesHitClass& other) const;
    bool operator!=(const FindInFilesHitClass& other) const { return !(*this == other); }

    wxString FileName;   // full path
    wxString Preview;    // the line (or a window of it), with its line end when read from disk
    int LineNumber;      // 1-based
    int LineOffset;      // the match's place in Preview
    int FileOffset;      // a position from which a forward search of the file finds this hit first
    int MatchLength;

    wxDECLARE_DYNAMIC_CLASS(FindInFilesHitClass);
};

// The variant data of a hit: type "qvn::FindInFilesHitClass"; two variants
// compare by hit equality (both must hold hits).
class FindInFilesHitClassVariantData : public wxVariantData {
public:
    FindInFilesHitClassVariantData() = default;
    explicit FindInFilesHitClassVariantData(const FindInFilesHitClass& value) : Value(value) {}

    FindInFilesHitClass& GetValue() { return Value; }
    bool Eq(wxVariantData& data) const override;
    wxString GetType() const override;
    wxClassInfo* GetValueClassInfo() override;
    wxVariantData* Clone() const override { return new FindInFilesHitClassVariantData(Value); }
    bool GetAsAny(wxAny* any) const override;
    static wxVariantData* VariantDataFactory(const wxAny& any);

private:
    FindInFilesHitClass Value;
};

FindInFilesHitClass& operator<<(FindInFilesHitClass& hit, const wxVariant& variant);
wxVariant& operator<<(wxVariant& variant, const FindInFilesHitClass& hit);

// EVENT_FIND_IN_FILES_HITS: every hit of one file, in line order.
class FindInFilesHitEventClass : public wxEvent {
public:
    FindInFilesHitEventClass(int id, const std::vector<FindInFilesHitClass>& hits);
    wxEvent* Clone() const override;
    std::vector<FindInFilesHitClass> GetHits() const { return Hits; }

    std::vector<FindInFilesHitClass> Hits;
};

// FindInFilesHitEventClass: every hit of one file found by a find-in-files task.
wxDECLARE_EVENT(EVENT_FIND_IN_FILES_HITS, FindInFilesHitEventClass);

}  // namespace qvn
