// How a full parse keeps its nodes: the scope the nodes of one place share,
// and the arena memory that outlives the parser for as long as its items do.
#include "../../../dabrin/src/tree/node_arena.h"

#include <dabrin/expression.h>
#include <dabrin/observers.h>
#include <dabrin/parser_class.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace dabrin;

icu::UnicodeString U(const std::string& text) { return icu::UnicodeString::fromUTF8(text); }

std::string S(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Keeps every assignment it is told of; owns the nodes after the parse.
class AssignmentKeeperClass : public ExpressionObserverClass {
public:
    std::vector<AssignmentExpressionClass*> Assignments;
    void ExpressionAssignmentFound(AssignmentExpressionClass* expression) override {
        Assignments.push_back(expression);
    }
};

void Parse(AssignmentKeeperClass& keeper, const std::string& code) {
    ParserClass parser;
    parser.SetExpressionObserver(&keeper);
    LintResultsClass results;
    ASSERT_TRUE(parser.ScanString(U(code), results)) << S(results.Error);
}

TEST(NodeMemory, NodesOfOneMemberShareTheirScopeAndKeepIt) {
    AssignmentKeeperClass keeper;
    Parse(keeper,
          "<?php namespace Shop; class Cart { function add() { $a = 1; $b = 2; }"
          " function drop() { $c = 3; } }");
    ASSERT_EQ(3u, keeper.Assignments.size());
    const AssignmentExpressionClass& a = *keeper.Assignments[0];
    const AssignmentExpressionClass& b = *keeper.Assignments[1];
    const AssignmentExpressionClass& c = *keeper.Assignments[2];
    EXPECT_TRUE(a.Scope.SharesWith(b.Scope));
    EXPECT_FALSE(a.Scope.SharesWith(c.Scope));
    // Moving on to the next method must not have changed the first one's nodes.
    EXPECT_EQ("add", S(a.Scope->MethodName));
    EXPECT_EQ("drop", S(c.Scope->MethodName));
    EXPECT_EQ("Cart", S(c.Scope->ClassName));
    EXPECT_EQ("\\Shop", S(c.Scope->NamespaceName));

    // A copy behaves as a value: changing it leaves the shared scope alone.
    AssignmentExpressionClass copy(a);
    EXPECT_TRUE(copy.Scope.SharesWith(a.Scope));
    copy.Scope.Edit().MethodName = U("other");
    EXPECT_EQ("other", S(copy.Scope->MethodName));
    EXPECT_EQ("add", S(b.Scope->MethodName));
    copy.Scope.Clear();
    EXPECT_TRUE(copy.Scope->IsGlobalScope());
    EXPECT_EQ("add", S(a.Scope->MethodName));
}

TEST(NodeMemory, KeptNodesSurviveTheParserAndLaterParses) {
    AssignmentKeeperClass first;
    std::string code = "<?php ";
    for (int i = 0; i < 3000; ++i) code += "$v" + std::to_string(i) + " = 'text number " + std::to_string(i) + "';\n";
    Parse(first, code);
    // Later parses reuse freed chunks; none may be those of the kept nodes.
    for (int round = 0; round < 3; ++round) {
        AssignmentKeeperClass other;
        Parse(other, code);
    }
    ASSERT_EQ(3000u, first.Assignments.size());
    for (int i = 0; i < 3000; i += 499) {
        const AssignmentExpressionClass& assignment = *first.Assignments[i];
        ASSERT_EQ(1u, assignment.Destination.ChainList.size());
        EXPECT_EQ("$v" + std::to_string(i), S(assignment.Destination.ChainList[0].Name));
        ASSERT_EQ(ExpressionClass::SCALAR, assignment.Expression->ExpressionType);
        EXPECT_EQ("text number " + std::to_string(i),
                  S(static_cast<const ScalarExpressionClass*>(assignment.Expression)->Value));
    }
}

// An item too large for a chunk, which the arena hands to the heap.
struct LargeItemClass : AstItemClass {
    char Room[70 * 1024] = {};
};

TEST(NodeMemory, ArenaAndHeapItemsAreDeletedAlikeInAnyOrder) {
    std::vector<AstItemClass*> items;
    {
        NodeArenaClass arena;
        for (int i = 0; i < 5000; ++i) {
            items.push_back(new (arena) ScalarExpressionClass());
            items.push_back(new (arena) StatementListClass());
        }
        items.push_back(new (arena) LargeItemClass());
        items.push_back(new ScalarExpressionClass());  // on the heap
    }
    // The arena is gone; its items still are readable and go one by one.
    static_cast<ScalarExpressionClass*>(items[0])->Value = U("still here");
    EXPECT_EQ("still here", S(static_cast<ScalarExpressionClass*>(items[0])->Value));
    for (size_t i = 0; i < items.size(); i += 2) delete items[i];
    for (size_t i = 1; i < items.size(); i += 2) delete items[i];
}

}  // namespace
