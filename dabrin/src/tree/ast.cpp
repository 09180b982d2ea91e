/*
 * Builds and reads ordered lists of syntax tree statements. A list holds plain pointers: adding or
 * merging copies the pointers, and Clear forgets them without deleting the statements. Push,
 * PushFront and PushAll return the list they were called on, so that calls can be chained, and a
 * null argument changes nothing. After a merge of two different lists both point to the same
 * statements.
 */
#include <dabrin/ast.h>

namespace dabrin {

AstItemClass::~AstItemClass() = default;

StatementClass::StatementClass(Types type) : Type(type) {}

StatementClass::~StatementClass() = default;

StatementListClass::~StatementListClass() = default;

StatementListClass* StatementListClass::Push(StatementClass* statement) {
    if (statement) {
        Statements.push_back(statement);
    }
    return this;
}

StatementListClass* StatementListClass::PushFront(StatementClass* statement) {
    if (statement) {
        Statements.insert(Statements.begin(), statement);
    }
    return this;
}

StatementListClass* StatementListClass::PushAll(const StatementListClass* other) {
    if (other == this) {
        // Appending a list to itself: copy first, the insert moves the entries.
        std::vector<StatementClass*> entries = other->Statements;
        Statements.insert(Statements.end(), entries.begin(), entries.end());
    } else if (other) {
        // Most merged lists hold one statement: no range insert for those.
        if (other->Statements.size() == 1) {
            Statements.push_back(other->Statements.front());
        } else {
            Statements.insert(Statements.end(), other->Statements.begin(), other->Statements.end());
        }
    }
    return this;
}

void StatementListClass::Init(StatementClass* statement) { Push(statement); }

void StatementListClass::Init(StatementListClass* other) { PushAll(other); }

unsigned StatementListClass::Size() const { return static_cast<unsigned>(Statements.size()); }

void StatementListClass::Reserve(unsigned count) { Statements.reserve(count); }

// Past the end the answer is NO_STATEMENT, so a caller can test an entry's type before casting
// what At returns, with no check of Size.
StatementClass::Types StatementListClass::TypeAt(unsigned index) const {
    return index < Statements.size() ? Statements[index]->Type : StatementClass::NO_STATEMENT;
}

StatementClass* StatementListClass::At(unsigned index) const {
    return index < Statements.size() ? Statements[index] : nullptr;
}

void StatementListClass::Clear() { Statements.clear(); }

}  // namespace dabrin
