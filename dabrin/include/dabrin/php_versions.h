#ifndef DABRIN_PHP_VERSIONS_H
#define DABRIN_PHP_VERSIONS_H

namespace dabrin {

// The PHP syntax versions the scanners and grammars understand.
// A fixed underlying type: SetVersion stores any value, and an unknown one
// makes the parse operations run no parser.
enum Versions : int {
    PHP_53 = 0,  // the default
    PHP_54 = 1,
};

}  // namespace dabrin

#endif
