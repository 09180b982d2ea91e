// Window ids of the main frame's notebooks that features put their panels in.
#pragma once

namespace qvn {

// Window ids of the main frame's "Tools" and "Outlines" notebooks.
extern const int ID_TOOLS_NOTEBOOK;
extern const int ID_OUTLINE_NOTEBOOK;

}  // namespace qvn
