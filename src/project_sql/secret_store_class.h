// The protected per-user store that keeps the passwords of SQL connections out
// of the settings file: the desktop's Secret Service through libsecret. An
// entry is found by a reference text that the settings keep instead.
//
// Errors: each call returns false with `error` set when the store cannot be
// reached or refuses; error texts never hold a password.
//
// Threads: the calls block on the session bus; GUI thread (settings load and
// save).
#pragma once

#include <wx/string.h>

#include "project/text/string_conversions.h"

namespace qvn {

class SecretStoreClass {
public:
    // Stores the password under the reference, replacing an earlier one.
    bool Store(const wxString& reference, const UnicodeString& password, wxString& error);
    // The password stored under the reference; true with an empty password
    // when there is none.
    bool Lookup(const wxString& reference, UnicodeString& password, wxString& error);
    // Removes the entry of the reference; true when there was none.
    bool Clear(const wxString& reference, wxString& error);

    // A new reference that no other entry has (128 random bits in hex).
    static wxString NewReference();
};

}  // namespace qvn
