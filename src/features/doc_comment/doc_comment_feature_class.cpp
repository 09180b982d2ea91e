/*
 * Turns one tag of the tag cache into the plain text of the popup and tells whether a popup should
 * open for it. DocCommentContent builds the heading by the tag's type and appends the comment,
 * which CleanDocComment turns from PHPDoc source into lines of text. IsHoverEnabled stands apart:
 * it reads the option live from the preferences, so a change counts at the next hover.
 */
#include "features/doc_comment/doc_comment_feature_class.h"

#include <wx/tokenzr.h>

#include "project/app/app_class.h"
#include "project_php/php_tag_class.h"

namespace qvn {

bool DocCommentFeatureClass::IsHoverEnabled() const {
    return App.Preferences.CodeControlOptions.EnableCallTipsOnMouseHover;
}

wxString CleanDocComment(const UnicodeString& comment) {
    wxString text = IcuToWx(comment);
    text.Trim(true);
    text = text.length() >= 4 ? text.Mid(2, text.length() - 4) : wxString();
    static const char* const removed[] = {"<b>", "</b>", "<i>", "</i>", "<kbd>", "</kbd>",
                                          "<samp>", "</samp>", "<var>", "</var>"};
    static const char* const breaks[] = {"<code>", "</code>", "<br>", "<br />", "<li>", "</li>",
                                         "<ol>", "</ol>", "<p>", "</p>", "<ul>", "</ul>"};
    static const char* const entities[][2] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", " "}, {"&#039;", "'"}, {"&quot;", "\""}};
    wxString result;
    // wxTOKEN_STRTOK drops empty tokens, so "\r\n" counts as one break and wholly empty lines
    // vanish; a line that holds just a star stays as a blank line.
    wxStringTokenizer lines(text, wxT("\n\r"), wxTOKEN_STRTOK);
    while (lines.HasMoreTokens()) {
        wxString line = lines.GetNextToken();
        const size_t start = line.find_first_not_of(wxT(" \t*"));
        line = start == wxString::npos ? wxString() : line.Mid(start);
        for (const char* tag : removed) {
            line.Replace(tag, wxEmptyString);
        }
        for (const char* tag : breaks) {
            line.Replace(tag, wxT("\n"));
        }
        line.Replace(wxT("{@*}"), wxT("*/"));
        line.Replace(wxT("\t"), wxT("    "));
        // Entities are replaced after the tags, so "&lt;b&gt;" ends up as a literal "<b>" in the
        // text instead of being removed as markup.
        for (const auto& entity : entities) {
            line.Replace(entity[0], wxString::FromUTF8(entity[1]));
        }
        result += line + wxT("\n");
    }
    return result;
}

bool DocCommentContent(const PhpTagClass& tag, wxString& content) {
    const wxString identifier = IcuToWx(tag.Identifier);
    const wxString signature = IcuToWx(tag.Signature);
    bool shown = false;
    switch (tag.Type) {
        case PhpTagClass::FUNCTION:
            content = identifier + wxT("\n\n") + signature;
            shown = true;
            break;
        case PhpTagClass::METHOD:
            content = IcuToWx(tag.ClassName) + wxT("::") + identifier + wxT("\n\n") + signature;
            shown = true;
            break;
        case PhpTagClass::MEMBER:
        case PhpTagClass::CLASS_CONSTANT:
            content = IcuToWx(tag.ClassName) + wxT("::") + identifier + wxT("\n\n") + signature;
            if (!tag.ReturnType.isEmpty()) {
                content += wxT(" [ ") + IcuToWx(tag.ReturnType) + wxT(" ]");
                shown = true;
            }
            break;
        default: content = identifier + wxT("\n\n") + signature; break;
    }
    if (!tag.Comment.isEmpty()) {
        content += wxT("\n\n") + CleanDocComment(tag.Comment);
    }
    return shown;
}

}  // namespace qvn
