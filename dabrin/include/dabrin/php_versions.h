#ifndef DABRIN_PHP_VERSIONS_H
#define DABRIN_PHP_VERSIONS_H

namespace dabrin {

// The PHP syntax versions the scanners and grammars understand.
enum Versions {
    PHP_53 = 0,  // the default
    PHP_54 = 1,
};

}  // namespace dabrin

#endif
