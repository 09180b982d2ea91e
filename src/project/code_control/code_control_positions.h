// Conversions between the two position types of the editor boundary: Scintilla
// speaks byte offsets into its UTF-8 text, the rest of the program (the parser,
// the finders, lint) UTF-16 code-unit offsets. A character outside the basic
// plane is 4 bytes and 2 units; a broken UTF-8 sequence counts as one unit, as
// ICU's U8_NEXT reads it.
//
// Threads: reentrant, any thread. The bytes are borrowed, never kept.
#pragma once

namespace qvn {

// The UTF-16 units that lie before bytePos in the UTF-8 bytes. bytePos equal
// to length gives the units of the whole text; a negative bytePos or one past
// the end gives -1. A bytePos inside a sequence counts that sequence.
int Utf8PosToUtf16(const char* bytes, int length, int bytePos);

// The byte position of the UTF-16 offset `units`, never past length; an
// offset inside a surrogate pair gives the start of its character, a negative
// one 0.
int Utf16ToUtf8Pos(const char* bytes, int length, int units);

}  // namespace qvn
