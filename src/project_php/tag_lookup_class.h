// Yes-or-no lookups of single names for the lint checkers: does a function,
// class or namespace exist; does a class have a method or property of this
// name (static or not); and the signature of functions and methods. Each is
// prepared once and re-executed for every name: Set, ReExec, Found (then Next
// for the signature lookups). Keys compare without case (the key column's
// collation); no lookup adds a limit.
//
// Errors: a failed prepare leaves the lookup unprepared; ReExec then fails
// and Found stays false. Threads: as SqliteResultClass.
#pragma once

#include "project/db/sqlite_result_class.h"
#include "project/text/string_conversions.h"

#include <string>

namespace qvn {

// The base of the lookups by key and one type: SELECT id.
class KeyTypeLookupClass : public SqliteResultClass {
public:
    void Set(const UnicodeString& key) { Key = IcuToChar(key); }
    // The last execution returned a row with an id above 0.
    bool Found() const { return !Empty() && Id > 0; }
    void Next() override { Fetch(); }

    std::string Key;
    int Type;
    int Id = 0;

protected:
    explicit KeyTypeLookupClass(int type) : Type(type) {}
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;
};

class FunctionLookupClass : public KeyTypeLookupClass {
public:
    FunctionLookupClass() : KeyTypeLookupClass(2) {}
};

class ClassLookupClass : public KeyTypeLookupClass {
public:
    ClassLookupClass() : KeyTypeLookupClass(0) {}
};

class NamespaceLookupClass : public KeyTypeLookupClass {
public:
    NamespaceLookupClass() : KeyTypeLookupClass(6) {}
};

// Methods of Class::name; a static lookup accepts static methods only, a
// non-static one accepts both.
class MethodLookupClass : public SqliteResultClass {
public:
    void Set(const UnicodeString& key, bool isStatic);
    bool Found() const { return !Empty() && Id > 0; }
    void Next() override { Fetch(); }

    std::string Key;
    int Type = 1;
    int StaticValue1 = 0;
    int StaticValue2 = 0;
    int Id = 0;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;
};

// Properties and class constants of Class::name.
class PropertyLookupClass : public SqliteResultClass {
public:
    void Set(const UnicodeString& key, bool isStatic);
    bool Found() const { return !Empty() && Id > 0; }
    void Next() override { Fetch(); }

    std::string Key;
    int PropertyType = 3;
    int ConstantType = 5;
    int StaticValue1 = 0;
    int StaticValue2 = 0;
    int Id = 0;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;
};

// The signature and variable-arguments flag of a function; Next copies them.
class FunctionSignatureLookupClass : public SqliteResultClass {
public:
    void Set(const UnicodeString& key) { Key = IcuToChar(key); }
    bool Found() const { return !Empty() && Id > 0; }
    void Next() override;

    std::string Key;
    int Type = 2;
    int Id = 0;
    UnicodeString Signature;
    bool HasVariableArgs = false;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
    void DoBind(soci::statement& stmt) override;

    int VariableArgsValue = 0;
    std::string SignatureValue;
};

// The same for a method of Class::name, with the static filter.
class MethodSignatureLookupClass : public FunctionSignatureLookupClass {
public:
    MethodSignatureLookupClass() { Type = 1; }
    void Set(const UnicodeString& key, bool isStatic);

    int StaticValue1 = 0;
    int StaticValue2 = 0;

protected:
    bool DoPrepare(soci::statement& stmt, bool doLimit) override;
};

}  // namespace qvn
