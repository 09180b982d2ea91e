// The user-defined SQL connections in the settings: one group
// "/DatabaseInfo_<n>" per connection, numbered from 0 in list order, with the
// keys "DatabaseName", "Driver", "FileName", "Host", "Label", "PasswordRef",
// "Port", "User" and "IsEnabled". A password lives in the secret store under
// the group's "PasswordRef"; the file never holds it.
//
// Threads: GUI thread (the settings object and the secret store).
#pragma once

#include <wx/config.h>

#include <vector>

#include "project_sql/database_tag_class.h"
#include "project_sql/secret_store_class.h"

namespace qvn {

// The connections of the groups at the configuration's root: numbered groups
// by their number, then the other "DatabaseInfo_" groups in the
// configuration's order. Groups whose driver is not "SQLITE" (in any case)
// are skipped. A clear "Password" that an older file holds is still read; a
// password the store cannot give is left empty with one warning in the log.
std::vector<DatabaseTagClass> DatabaseTagsLoad(wxConfigBase& config, SecretStoreClass& store);

// A stored connection of a kind this build does not open (its driver is not
// SQLITE): kept in the settings as it stands, shown but never run.
struct OtherKindConnectionClass {
    wxString Label;
    wxString Driver;  // as stored, "MYSQL" for example
};

// The groups at the configuration's root whose driver is not SQLITE, in the
// order DatabaseTagsLoad reads groups.
std::vector<OtherKindConnectionClass> DatabaseTagsOfOtherKinds(wxConfigBase& config);

// Deletes every "DatabaseInfo_" group of an SQLite connection and writes one
// group per connection that is not detected, in list order, at the lowest
// numbers the groups of other kinds do not hold, each password into the
// store under a new reference, then removes the store entries of the old
// groups. Groups of other kinds are kept untouched, their store entries too. When the store
// cannot be reached no password is written, one warning is logged, and
// everything else is saved. The path is left at "/"; the caller flushes.
void DatabaseTagsSave(wxConfigBase& config, const std::vector<DatabaseTagClass>& tags, SecretStoreClass& store);

}  // namespace qvn
