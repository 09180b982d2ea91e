/*
 * Both renderers branch on DataType: "array" and "object" are lists, everything else is a plain
 * value. They go one level down, so a child that is itself a list becomes a placeholder. The count
 * in an array's header comes from NumChildren but the entries come from ChildProperties, so the
 * two can differ.
 */
#include "features/debugger/debugger_renderings.h"

namespace qvn {

namespace {

// A value as far as a rendering cut at maxLength shows it (whole when -1):
// one character more than fits, so that the cut still shows.
wxString ShownValue(const DbgpValueClass& value, int maxLength) {
    // With maxLength 5, "abcdefgh" comes back as "abcdef"; its 6 characters exceed 5, so the
    // caller cuts it to "abcde ...".
    return maxLength >= 0 ? value.Head(static_cast<size_t>(maxLength) + 1) : value.Text();
}

}  // namespace

wxString RenderPropertyShort(const DbgpPropertyClass& property, int maxLength) {
    wxString text;
    wxString closing;
    bool isList = true;
    if (property.DataType == "array") {
        text = wxString::Format("array(%d) ", property.NumChildren) + "[";
        closing = "]";
    } else if (property.DataType == "object") {
        text = property.ClassName + " " + "{";
        closing = "}";
    } else {
        text = ShownValue(property.Value, maxLength);
        isList = false;
    }
    if (isList) {
        for (size_t i = 0; i < property.ChildProperties.size(); ++i) {
            const DbgpPropertyClass& child = property.ChildProperties[i];
            if (child.DataType == "array") {
                text += child.Name + " => array[ ... ]";
            } else if (child.DataType == "object") {
                text += child.Name + " => { ... }";
            } else if (!child.Name.empty()) {
                text += child.Name + " => " + ShownValue(child.Value, maxLength);
            } else {
                // A scalar child without a name shows neither name nor value.
                text += " ... ";
            }
            if (i + 1 < property.ChildProperties.size()) {
                text += ", ";
            }
        }
        text += closing;
    }
    // The cut applies to the whole line, so a long list also loses its closing bracket.
    if (maxLength >= 0 && text.length() > static_cast<size_t>(maxLength)) {
        text = text.Left(maxLength) + " ...";
    }
    // Escaping follows the cut so that no escape is split; the result can therefore exceed
    // maxLength by more than the " ...".
    text.Replace("\t", "\\t");
    text.Replace("\r", "\\r");
    text.Replace("\n", "\\n");
    text.Replace("\v", "\\v");
    return text;
}

namespace {

wxString ChildShortText(const DbgpPropertyClass& child) {
    if (child.DataType == "object") {
        return child.ClassName + " { ... }";
    }
    if (child.DataType == "array") {
        return wxString::Format("(array[%d])", child.NumChildren) + " [ ... ]";
    }
    // Not shortened or escaped, so a value with line breaks spans several lines.
    return child.Value.Text();
}

}  // namespace

wxString AppendProperty(const DbgpPropertyClass& property) {
    bool isArray = property.DataType == "array";
    bool isObject = property.DataType == "object";
    if (!isArray && !isObject) {
        return "   => (" + property.DataType + ") " + property.Value.Text();
    }
    wxString text = isArray ? wxString::Format("   => (array[%d]) [", property.NumChildren)
                            : "   => (" + property.ClassName + ") {";
    bool first = true;
    for (const DbgpPropertyClass& child : property.ChildProperties) {
        // Both prefixes are eight columns wide, which lines up the names.
        text += (first ? "\n        " : "\n      , ") + child.Name + " => " + ChildShortText(child);
        first = false;
    }
    text += isArray ? "\n   ]\n\n" : "\n   }\n\n";
    return text;
}

wxString EvalCodeFromEditorText(const wxString& text, const wxString& templateText) {
    wxString code = text;
    // A template the user has changed no longer matches and stays in the code. With template
    // "<?php\n", "<?php\n$a;\n" gives "$a;".
    if (!templateText.empty() && code.StartsWith(templateText)) {
        code = code.Mid(templateText.length());
    }
    code.Trim(true);
    return code;
}

}  // namespace qvn
