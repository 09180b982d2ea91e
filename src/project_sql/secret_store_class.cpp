/*
 * Keeps passwords in the Secret Service by making one blocking libsecret call per operation, with
 * the reference as the attribute that identifies the entry. Store, Lookup and Clear convert their
 * texts to UTF-8, make the call and let Check turn a GError into the caller's error text. A caller
 * gets a reference from NewReference once and passes the same text to all later calls.
 */
#include "project_sql/secret_store_class.h"

#include <libsecret/secret.h>

#include <random>

namespace qvn {

namespace {

// Entries of this program carry the schema's name and one attribute.
const SecretSchema* ConnectionSchema() {
    // Static because libsecret gets a pointer to it. The entry with the null name ends the
    // attribute list. The schema name takes part in the match, so changing it or the attribute
    // name would leave entries stored earlier unfound.
    static const SecretSchema schema = {
        "org.quorvin.SqlConnection",
        SECRET_SCHEMA_NONE,
        {{"reference", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// Takes the error's message and frees it; false when there was an error.
bool Check(GError* failure, wxString& error) {
    if (!failure) {
        return true;
    }
    error = wxString::FromUTF8(failure->message);
    g_error_free(failure);
    return false;
}

}  // namespace

bool SecretStoreClass::Store(const wxString& reference, const UnicodeString& password, wxString& error) {
    std::string secret = IcuToChar(password);
    std::string ref = reference.ToStdString(wxConvUTF8);
    std::string label = "Quorvin SQL connection " + ref;
    GError* failure = nullptr;
    gboolean stored = secret_password_store_sync(ConnectionSchema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                 secret.c_str(), nullptr, &failure, "reference", ref.c_str(), nullptr);
    // The copy of the password does not outlive the call.
    std::fill(secret.begin(), secret.end(), '\0');
    if (!Check(failure, error)) {
        return false;
    }
    // The call can report false without a GError, which leaves the error text to be set here.
    if (!stored) {
        error = "The secret store refused the password.";
    }
    return stored;
}

bool SecretStoreClass::Lookup(const wxString& reference, UnicodeString& password, wxString& error) {
    GError* failure = nullptr;
    std::string ref = reference.ToStdString(wxConvUTF8);
    gchar* found = secret_password_lookup_sync(ConnectionSchema(), nullptr, &failure, "reference", ref.c_str(), nullptr);
    // Emptied before the result is looked at, so neither a failure nor a missing entry leaves the
    // caller's old text in place.
    password.remove();
    if (found) {
        password = CharToIcu(found);
        secret_password_free(found);
    }
    // A null result means either no entry or an error; only the GError tells them apart.
    return Check(failure, error);
}

bool SecretStoreClass::Clear(const wxString& reference, wxString& error) {
    GError* failure = nullptr;
    std::string ref = reference.ToStdString(wxConvUTF8);
    // The call's own result is ignored because it is also false when no entry matched, which
    // counts as success here.
    secret_password_clear_sync(ConnectionSchema(), nullptr, &failure, "reference", ref.c_str(), nullptr);
    return Check(failure, error);
}

wxString SecretStoreClass::NewReference() {
    std::random_device random;
    wxString reference;
    for (int i = 0; i < 4; ++i) {
        // Padding to eight digits keeps the length at 32 and the parts distinct: unpadded, 1 then
        // 23 and 12 then 3 would both read 123.
        reference += wxString::Format("%08x", static_cast<unsigned>(random()));
    }
    return reference;
}

}  // namespace qvn
