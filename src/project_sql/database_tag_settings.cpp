/*
 * Moves SQL connections between the settings and memory, with passwords kept apart in the secret
 * store. Loading and saving both split the groups by driver: SQLite groups are read and rewritten,
 * the others are only listed and their numbers avoided. Saving runs in a fixed order: collect the
 * old password references while deleting the SQLite groups, write the new groups with new
 * references, and clear the old store entries last.
 */
#include "project_sql/database_tag_settings.h"

#include <algorithm>

#include "project/state/config_groups.h"
#include "project/state/errors.h"

namespace qvn {

namespace {

const wxString kGroupPrefix = "DatabaseInfo_";

wxString Text(wxConfigBase& config, const wxString& group, const wxString& key) {
    return config.Read(group + "/" + key, wxString());
}

// A group without a Driver key reads as empty text and so counts as another kind: it is not
// loaded, and saving keeps it.
bool IsSqliteGroup(wxConfigBase& config, const wxString& group) {
    return Text(config, group, "Driver").CmpNoCase("SQLITE") == 0;
}

// The password of a group: from the store when the group refers to an entry,
// else the clear text an older settings file holds.
UnicodeString GroupPassword(wxConfigBase& config, const wxString& group, SecretStoreClass& store, bool& warned) {
    // A reference takes precedence over clear text: when its lookup fails, the "Password" key is
    // not consulted.
    wxString reference = Text(config, group, "PasswordRef");
    if (reference.empty()) {
        return WxToIcu(Text(config, group, "Password"));
    }
    UnicodeString password;
    wxString error;
    // The flag belongs to the caller and spans all its groups, so an unreachable store logs one
    // warning, not one per connection.
    if (!store.Lookup(reference, password, error) && !warned) {
        warned = true;
        EditorLogWarning(ERR_DB_CONNECTION, "The passwords of the SQL connections could not be read: " + error);
    }
    return password;
}

}  // namespace

std::vector<OtherKindConnectionClass> DatabaseTagsOfOtherKinds(wxConfigBase& config) {
    std::vector<OtherKindConnectionClass> others;
    for (const wxString& group : ConfigGroupsWithPrefix(config, kGroupPrefix)) {
        // The test of DatabaseTagsLoad reversed, so a group shows up in one of the two results and
        // not in both.
        if (!IsSqliteGroup(config, group)) {
            others.push_back({Text(config, group, "Label"), Text(config, group, "Driver")});
        }
    }
    return others;
}

std::vector<DatabaseTagClass> DatabaseTagsLoad(wxConfigBase& config, SecretStoreClass& store) {
    std::vector<DatabaseTagClass> tags;
    bool warned = false;
    for (const wxString& group : ConfigGroupsWithPrefix(config, kGroupPrefix)) {
        if (!IsSqliteGroup(config, group)) {
            continue;
        }
        // A new tag starts with IsDetected false, and it stays so here; that is what makes
        // DatabaseTagsSave write the connection back.
        DatabaseTagClass tag;
        tag.Schema = WxToIcu(Text(config, group, "DatabaseName"));
        wxString file = Text(config, group, "FileName");
        if (!file.empty()) {
            tag.FileName.Assign(file);
        }
        tag.Host = WxToIcu(Text(config, group, "Host"));
        tag.Label = WxToIcu(Text(config, group, "Label"));
        tag.Password = GroupPassword(config, group, store, warned);
        tag.Port = config.ReadLong(group + "/Port", 0);
        tag.User = WxToIcu(Text(config, group, "User"));
        tag.IsEnabled = config.ReadBool(group + "/IsEnabled", true);
        tag.Driver = DatabaseTagClass::SQLITE;
        tags.push_back(tag);
    }
    return tags;
}

namespace {

// Writes one group; the password goes to the store unless it failed before.
void WriteGroup(wxConfigBase& config, int n, const DatabaseTagClass& tag, SecretStoreClass& store, bool& storeFailed) {
    // The keys below are relative to this path, and the path still points into the group on
    // return. The caller has to reset it.
    config.SetPath(wxString::Format("/%s%d", kGroupPrefix, n));
    config.Write("DatabaseName", IcuToWx(tag.Schema));
    config.Write("Driver", tag.Driver == DatabaseTagClass::SQLITE ? wxString("SQLITE") : wxString());
    config.Write("FileName", tag.FileName.GetFullPath());
    config.Write("Host", IcuToWx(tag.Host));
    config.Write("Label", IcuToWx(tag.Label));
    // An empty password writes no "PasswordRef". After the first failure the store is not tried
    // again for the remaining connections, which are still written without a password.
    if (!tag.Password.isEmpty() && !storeFailed) {
        wxString reference = SecretStoreClass::NewReference();
        wxString error;
        if (store.Store(reference, tag.Password, error)) {
            config.Write("PasswordRef", reference);
        } else {
            storeFailed = true;
            EditorLogWarning(ERR_DB_CONNECTION,
                             "The passwords of the SQL connections were not saved: " + error);
        }
    }
    config.Write("Port", static_cast<long>(tag.Port));
    config.Write("User", IcuToWx(tag.User));
    config.Write("IsEnabled", tag.IsEnabled);
}

}  // namespace

void DatabaseTagsSave(wxConfigBase& config, const std::vector<DatabaseTagClass>& tags, SecretStoreClass& store) {
    // Group names are resolved against the current path, so the scan has to start at the root.
    config.SetPath("/");
    std::vector<wxString> oldReferences;
    std::vector<long> keptNumbers;
    for (const wxString& group : ConfigGroupsWithPrefix(config, kGroupPrefix)) {
        // What this build cannot open it cannot edit either: kept as stored.
        if (!IsSqliteGroup(config, group)) {
            keptNumbers.push_back(ConfigGroupNumber(group, kGroupPrefix));
            continue;
        }
        // The reference is read before the group is deleted, as it could not be found afterwards.
        wxString reference = Text(config, group, "PasswordRef");
        if (!reference.empty()) {
            oldReferences.push_back(reference);
        }
        config.DeleteGroup(group);
    }
    auto isKept = [&](int n) { return std::find(keptNumbers.begin(), keptNumbers.end(), n) != keptNumbers.end(); };
    int n = 0;
    bool storeFailed = false;
    for (const DatabaseTagClass& tag : tags) {
        if (!tag.IsDetected) {
            // Skips the numbers that kept groups occupy, so none of them is overwritten. With 0
            // and 2 kept, three connections are written to 1, 3 and 4.
            while (isKept(n)) {
                ++n;
            }
            WriteGroup(config, n++, tag, store, storeFailed);
        }
    }
    config.SetPath("/");
    // Old entries go only after the new ones were written. If storing a password failed, none is
    // removed, and the first failed removal ends the loop.
    for (const wxString& reference : oldReferences) {
        wxString error;
        if (storeFailed || !store.Clear(reference, error)) {
            break;  // the store is out of reach; its entries stay
        }
    }
}

}  // namespace qvn
