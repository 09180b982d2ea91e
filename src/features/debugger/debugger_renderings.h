// How the debugger pages write a DBGp property as text: the one-line short
// form of the variables tree and the transcript form of the eval page.
//
// Threads: no state; any thread. Nothing fails.
#pragma once

#include <wx/string.h>

#include "features/debugger/dbgp_records.h"

namespace qvn {

// One line: an array as "array(N) [a => 1, b => array[ ... ]]", an object as
// "Class {...}", anything else as its value; cut to maxLength characters
// (" ..." added when cut); tabs, carriage returns, line feeds and vertical
// tabs written as the escapes \t \r \n \v. Only the children present are
// shown.
wxString RenderPropertyShort(const DbgpPropertyClass& property, int maxLength);

// The eval page's rendering of a result: "   => (type) value" for a scalar;
// for an array or object a header, one line per child (one level only) and
// a closer followed by a blank line.
wxString AppendProperty(const DbgpPropertyClass& property);

// The eval text of the editor: the template prefix dropped when the text
// starts with it, then trailing white space removed.
wxString EvalCodeFromEditorText(const wxString& text, const wxString& templateText);

}  // namespace qvn
