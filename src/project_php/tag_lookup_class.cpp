/*
 * Looks up single names in the resources table through statements that are prepared once and run
 * again for each name. Set fills the key and static values, DoPrepare binds those members to the
 * placeholders, and DoBind names the members that receive the columns. Because the members
 * themselves are bound, a new Set followed by another execution searches for the new name without
 * preparing again.
 */
#include "project_php/tag_lookup_class.h"

#include "project/db/sqlite.h"

#include <wx/debug.h>

#include <initializer_list>

namespace qvn {

namespace {

// Prepares the fixed text and binds the key, then the ints, in order.
bool PrepareLookup(soci::statement& stmt, const char* sql, std::string& key, std::initializer_list<int*> ints,
                   const char* where) {
    // soci::use keeps a reference, not a copy, so the key and ints must be members that outlive
    // the statement. SOCI matches them to the question marks by position: the key first, then the
    // ints in list order.
    try {
        stmt.prepare(sql);
        stmt.exchange(soci::use(key));
        for (int* value : ints) {
            stmt.exchange(soci::use(*value));
        }
        return true;
    } catch (const std::exception& e) {
        wxFAIL_MSG(wxString(where) + " " + SqliteErrorText(e));
    }
    return false;
}

}  // namespace

bool KeyTypeLookupClass::DoPrepare(soci::statement& stmt, bool) {
    return PrepareLookup(stmt, "SELECT id FROM resources WHERE key = ? AND type = ?", Key, {&Type},
                         "qvn::KeyTypeLookupClass::DoPrepare");
}

void KeyTypeLookupClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(Id));
}

// The first value stays 1 and the second varies: a static lookup gives is_static IN(1, 1), which
// accepts static methods only, and a non-static one gives IN(1, 0), which accepts both.
void MethodLookupClass::Set(const UnicodeString& key, bool isStatic) {
    Key = IcuToChar(key);
    StaticValue1 = 1;
    StaticValue2 = isStatic ? 1 : 0;
}

bool MethodLookupClass::DoPrepare(soci::statement& stmt, bool) {
    return PrepareLookup(stmt, "SELECT id FROM resources WHERE key = ? AND type = ? AND is_static IN(?, ?)", Key,
                         {&Type, &StaticValue1, &StaticValue2}, "qvn::MethodLookupClass::DoPrepare");
}

void MethodLookupClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(Id));
}

void PropertyLookupClass::Set(const UnicodeString& key, bool isStatic) {
    Key = IcuToChar(key);
    StaticValue1 = 1;
    StaticValue2 = isStatic ? 1 : 0;
}

bool PropertyLookupClass::DoPrepare(soci::statement& stmt, bool) {
    return PrepareLookup(stmt, "SELECT id FROM resources WHERE key = ? AND type IN(?, ?) AND is_static IN(?, ?)",
                         Key, {&PropertyType, &ConstantType, &StaticValue1, &StaticValue2},
                         "qvn::PropertyLookupClass::DoPrepare");
}

void PropertyLookupClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(Id));
}

bool FunctionSignatureLookupClass::DoPrepare(soci::statement& stmt, bool) {
    return PrepareLookup(stmt, "SELECT id, has_variable_args, signature FROM resources WHERE key = ? AND type = ?",
                         Key, {&Type}, "qvn::FunctionSignatureLookupClass::DoPrepare");
}

void FunctionSignatureLookupClass::DoBind(soci::statement& stmt) {
    stmt.exchange(soci::into(Id));
    stmt.exchange(soci::into(VariableArgsValue));
    stmt.exchange(soci::into(SignatureValue));
}

// The row is copied out before Fetch, which overwrites the bound members with the next row.
void FunctionSignatureLookupClass::Next() {
    HasVariableArgs = VariableArgsValue > 0;
    Signature = CharToIcu(SignatureValue.c_str());
    Fetch();
}

void MethodSignatureLookupClass::Set(const UnicodeString& key, bool isStatic) {
    Key = IcuToChar(key);
    StaticValue1 = 1;
    StaticValue2 = isStatic ? 1 : 0;
}

// DoBind is inherited, so the columns must stay the same three in the same order.
bool MethodSignatureLookupClass::DoPrepare(soci::statement& stmt, bool) {
    return PrepareLookup(stmt,
                         "SELECT id, has_variable_args, signature FROM resources "
                         "WHERE key = ? AND type = ? AND is_static IN(?, ?)",
                         Key, {&Type, &StaticValue1, &StaticValue2}, "qvn::MethodSignatureLookupClass::DoPrepare");
}

}  // namespace qvn
