// Whole-record comparison of editor options, for tests that need "exactly the
// same records" (fonts included, by their settings).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "themes/style_catalogue.h"

namespace qvn_test {

// Compares two sets of editor options record by record and reports the first difference as a gtest
// assertion result, so a failing test prints what differs. SameOptions walks the style lists in
// step and passes each pair of records to SameRecord, then compares the plain option fields.
// Records are matched by position, so the same records in another order count as different.
// RecordNamed stands apart from the comparison and picks one record out of a list by name.
inline ::testing::AssertionResult SameRecord(const qvn::StylePreferenceClass& a, const qvn::StylePreferenceClass& b) {
    // The name only labels the failure messages; a null one is replaced first because a
    // std::string cannot be built from null.
    std::string name = a.Name ? a.Name : "(no name)";
    if (a.Name != b.Name || a.StcStyle != b.StcStyle) {
        return ::testing::AssertionFailure() << name << ": name or style number differs";
    }
    // Two unset fonts count as equal, and one set against one unset differs. The fonts themselves
    // are compared only when both are valid.
    if (a.Font.IsOk() != b.Font.IsOk() || (a.Font.IsOk() && !(a.Font == b.Font))) {
        return ::testing::AssertionFailure() << name << ": font differs";
    }
    if (a.Color != b.Color || a.BackgroundColor != b.BackgroundColor) {
        return ::testing::AssertionFailure() << name << ": colours differ";
    }
    if (a.IsBold != b.IsBold || a.IsItalic != b.IsItalic) {
        return ::testing::AssertionFailure() << name << ": flags differ";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameOptions(const qvn::CodeControlOptionsClass& a,
                                              const qvn::CodeControlOptionsClass& b) {
    for (std::size_t i = 0; i < qvn::StyleListCount; ++i) {
        const auto& x = qvn::CodeControlStyleList(a, static_cast<qvn::StyleListId>(i));
        const auto& y = qvn::CodeControlStyleList(b, static_cast<qvn::StyleListId>(i));
        // Sizes must match before the inner loop, which is bounded by x alone: with 3 records
        // against 2, y[2] would be read past the end.
        if (x.size() != y.size()) {
            return ::testing::AssertionFailure() << "list " << i << " has another size";
        }
        for (std::size_t r = 0; r < x.size(); ++r) {
            ::testing::AssertionResult same = SameRecord(x[r], y[r]);
            // Handing back SameRecord's own result keeps its message, which names the record and
            // the kind of difference but not the list.
            if (!same) {
                return same;
            }
        }
    }
    // These fields are listed by hand, so an option added to the class goes uncompared until it is
    // added here too.
    bool fields = a.SpacesPerIndent == b.SpacesPerIndent && a.TabWidth == b.TabWidth &&
                  a.RightMargin == b.RightMargin && a.LineEndingMode == b.LineEndingMode &&
                  a.IndentUsingTabs == b.IndentUsingTabs && a.EnableCodeFolding == b.EnableCodeFolding &&
                  a.EnableAutomaticLineIndentation == b.EnableAutomaticLineIndentation &&
                  a.EnableLineNumbers == b.EnableLineNumbers &&
                  a.EnableIndentationGuides == b.EnableIndentationGuides &&
                  a.EnableLineEndings == b.EnableLineEndings && a.EnableAutoCompletion == b.EnableAutoCompletion &&
                  a.EnableDynamicAutoCompletion == b.EnableDynamicAutoCompletion &&
                  a.EnableWordWrap == b.EnableWordWrap &&
                  a.TrimTrailingSpaceBeforeSave == b.TrimTrailingSpaceBeforeSave &&
                  a.RemoveTrailingBlankLinesBeforeSave == b.RemoveTrailingBlankLinesBeforeSave &&
                  a.EnableCallTipsOnMouseHover == b.EnableCallTipsOnMouseHover &&
                  a.EnableMultipleSelection == b.EnableMultipleSelection &&
                  a.EnableVirtualSpace == b.EnableVirtualSpace &&
                  a.EnableRectangularSelection == b.EnableRectangularSelection &&
                  a.ShowWhitespace == b.ShowWhitespace && a.Zoom == b.Zoom;
    if (!fields) {
        return ::testing::AssertionFailure() << "an editor option differs";
    }
    return ::testing::AssertionSuccess();
}

// The record of that name in that list, or null.
inline const qvn::StylePreferenceClass* RecordNamed(const qvn::CodeControlOptionsClass& options, qvn::StyleListId list,
                                                    const std::string& name) {
    for (const auto& record : qvn::CodeControlStyleList(options, list)) {
        // Nameless records are skipped before the comparison, since comparing a std::string with
        // null is undefined. The first match wins if a name occurs twice.
        if (record.Name && name == record.Name) {
            // This points into the list, not to a copy, so it must not be used once the list has
            // changed or gone.
            return &record;
        }
    }
    return nullptr;
}

}  // namespace qvn_test
