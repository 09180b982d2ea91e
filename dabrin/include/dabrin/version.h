#ifndef DABRIN_VERSION_H
#define DABRIN_VERSION_H

namespace dabrin {

// The library's version text, such as "0.1.0". Thread-safe.
const char* Version();

}  // namespace dabrin

#endif
