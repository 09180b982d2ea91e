/*
 * Makes a search hit a value that can pass through events, wxVariant cells and wxAny without
 * sharing string memory. Copying or assigning a hit rebuilds its two strings through Own, and the
 * variant data, the event and the shift operators all rest on that copying. The class name from
 * the wxWidgets class info is the type tag that has to match wherever a hit is taken out of a
 * variant.
 */
#include "features/find_in_files/find_in_files_hit_class.h"

// Registered under its qualified name, "qvn::FindInFilesHitClass".
wxIMPLEMENT_DYNAMIC_CLASS(qvn::FindInFilesHitClass, wxObject);

namespace qvn {

wxDEFINE_EVENT(EVENT_FIND_IN_FILES_HITS, FindInFilesHitEventClass);

namespace {

// A copy built from the characters, so that no buffer is shared.
wxString Own(const wxString& text) { return wxString(text.wc_str(), text.length()); }

}  // namespace

FindInFilesHitClass::FindInFilesHitClass() : LineNumber(0), LineOffset(0), FileOffset(0), MatchLength(0) {}

FindInFilesHitClass::FindInFilesHitClass(const wxString& fileName, const wxString& preview, int lineNumber,
                                         int lineOffset, int fileOffset, int matchLength)
    : FileName(Own(fileName)),
      Preview(Own(preview)),
      LineNumber(lineNumber),
      LineOffset(lineOffset),
      FileOffset(fileOffset),
      MatchLength(matchLength) {}

// The base is built with wxObject() because a hit keeps its whole state in its own fields.
FindInFilesHitClass::FindInFilesHitClass(const FindInFilesHitClass& other)
    : wxObject(),
      FileName(Own(other.FileName)),
      Preview(Own(other.Preview)),
      LineNumber(other.LineNumber),
      LineOffset(other.LineOffset),
      FileOffset(other.FileOffset),
      MatchLength(other.MatchLength) {}

FindInFilesHitClass& FindInFilesHitClass::operator=(const FindInFilesHitClass& other) {
    if (this != &other) {
        FileName = Own(other.FileName);
        Preview = Own(other.Preview);
        LineNumber = other.LineNumber;
        LineOffset = other.LineOffset;
        FileOffset = other.FileOffset;
        MatchLength = other.MatchLength;
    }
    return *this;
}

bool FindInFilesHitClass::operator==(const FindInFilesHitClass& other) const {
    return FileName == other.FileName && LineNumber == other.LineNumber && LineOffset == other.LineOffset &&
           FileOffset == other.FileOffset;
}

// The cast is unchecked and wxASSERT vanishes in release builds, so the caller must pass data that
// holds a hit.
bool FindInFilesHitClassVariantData::Eq(wxVariantData& data) const {
    wxASSERT(GetType() == data.GetType());
    return Value == static_cast<FindInFilesHitClassVariantData&>(data).Value;
}

wxString FindInFilesHitClassVariantData::GetType() const { return Value.GetClassInfo()->GetClassName(); }

wxClassInfo* FindInFilesHitClassVariantData::GetValueClassInfo() { return Value.GetClassInfo(); }

bool FindInFilesHitClassVariantData::GetAsAny(wxAny* any) const {
    *any = Value;
    return true;
}

// The wxAny must hold a hit; the new object belongs to whoever receives the pointer.
wxVariantData* FindInFilesHitClassVariantData::VariantDataFactory(const wxAny& any) {
    return new FindInFilesHitClassVariantData(any.As<FindInFilesHitClass>());
}

// A wxAny holding a hit converts into a wxVariant holding the same hit.
static wxAnyToVariantRegistrationImpl<FindInFilesHitClass> gs_FindInFilesHitAnyToVariant(
    &FindInFilesHitClassVariantData::VariantDataFactory);

FindInFilesHitClass& operator<<(FindInFilesHitClass& hit, const wxVariant& variant) {
    wxASSERT(variant.GetType() == "qvn::FindInFilesHitClass");
    hit = static_cast<FindInFilesHitClassVariantData*>(variant.GetData())->GetValue();
    return hit;
}

// SetData hands the new object to the variant, which drops its former data and frees this one with
// the last reference.
wxVariant& operator<<(wxVariant& variant, const FindInFilesHitClass& hit) {
    variant.SetData(new FindInFilesHitClassVariantData(hit));
    return variant;
}

FindInFilesHitEventClass::FindInFilesHitEventClass(int id, const std::vector<FindInFilesHitClass>& hits)
    : wxEvent(id, EVENT_FIND_IN_FILES_HITS), Hits(hits) {}

// wxPostEvent queues a clone; copying the vector runs the copy constructor of each hit, so the
// queued event has its own strings.
wxEvent* FindInFilesHitEventClass::Clone() const { return new FindInFilesHitEventClass(*this); }

}  // namespace qvn
