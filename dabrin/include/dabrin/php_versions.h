#ifndef DABRIN_PHP_VERSIONS_H
#define DABRIN_PHP_VERSIONS_H

namespace dabrin {

// The PHP syntax versions the scanners and grammars understand. The type is
// fixed so that any other int a caller stores is a valid value too (the
// parser then runs no grammar).
enum Versions : int {
    PHP_53 = 0,  // the default
    PHP_54 = 1,
};

}  // namespace dabrin

#endif
