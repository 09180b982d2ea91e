#ifndef DABRIN_PHP_VERSIONS_H
#define DABRIN_PHP_VERSIONS_H

namespace dabrin {

// The PHP syntax versions the scanners and grammars understand.
// A fixed underlying type: any int is a valid value, and parsers given one
// other than these two run no grammar.
enum Versions : int {
    PHP_53 = 0,  // the default
    PHP_54 = 1,
};

}  // namespace dabrin

#endif
