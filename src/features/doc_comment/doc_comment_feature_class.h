// The doc-comment feature: the shared objects of the popup, and the two texts
// it is made of: the cleaned PHPDoc comment and the content for one tag.
#pragma once

#include <wx/string.h>

#include "project/app/feature_class.h"
#include "project/text/string_conversions.h"

namespace qvn {

class GlobalsClass;
class PhpTagClass;

class DocCommentFeatureClass : public FeatureClass {
public:
    DocCommentFeatureClass(AppClass& app, GlobalsClass& globals) : FeatureClass(app), Globals(globals) {}

    // The editor option "EditorBehavior/EnableCallTipsOnMouseHover".
    bool IsHoverEnabled() const;

    GlobalsClass& Globals;
};

// A comment as the tag cache stores it, with its markers, as lines of text:
// markers, leading blanks, tabs and stars gone, simple HTML tags removed or
// made line breaks, a few entities replaced; every line ends in "\n".
wxString CleanDocComment(const UnicodeString& comment);

// The popup's text for a tag: its name and signature, the declared type of a
// property or constant, and its cleaned comment. False when the tag gets no
// popup (a class, define or namespace; a property or constant without a
// declared type); content is filled anyway.
bool DocCommentContent(const PhpTagClass& tag, wxString& content);

}  // namespace qvn
