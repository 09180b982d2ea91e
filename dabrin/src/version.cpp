/*
 * Supplies the library's version as a fixed string literal valid for the whole run.
 */
#include <dabrin/version.h>

namespace dabrin {

const char* Version() { return "0.1.0"; }

}  // namespace dabrin
