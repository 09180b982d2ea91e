/*
 * Draws both notebook ids from wxNewId during static initialization, keeping them distinct.
 */
#include "project/view/pane_ids.h"

#include <wx/utils.h>

namespace qvn {

const int ID_TOOLS_NOTEBOOK = wxNewId();
const int ID_OUTLINE_NOTEBOOK = wxNewId();

}  // namespace qvn
