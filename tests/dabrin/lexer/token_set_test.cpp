/*
 * Pins the numbers, names and scanner versions of the tokens declared in dabrin/token.h. Two tests
 * walk the whole named range, one through TokenName and one through TokenScanners; the other two
 * check fixed numbers. They share no state, so their order does not matter. A token added in
 * alphabetical place shifts every number after it, so several tests fail together.
 */
#include <dabrin/token.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using dabrin::TokenClass;

// The order ignores underscores: T_BOOL_CAST (508) precedes T_BOOLEAN_AND (509) because C sorts
// before E, while a plain comparison would put '_' after E.
std::string WithoutUnderscores(std::string name) {
    name.erase(std::remove(name.begin(), name.end(), '_'), name.end());
    return name;
}

TEST(TokenSetTest, NamedTokensRunFrom502To628InAlphabeticalOrder) {
    EXPECT_EQ(dabrin::TOKEN_FIRST_NAMED, 502);
    EXPECT_EQ(dabrin::TOKEN_LAST_NAMED, 628);
    EXPECT_EQ(dabrin::TOKEN_NAMED_COUNT, 127);
    std::set<std::string> names;
    for (int t = dabrin::TOKEN_FIRST_NAMED; t <= dabrin::TOKEN_LAST_NAMED; ++t) {
        // Has to be fatal, since a null name would next be made into a std::string.
        ASSERT_NE(dabrin::TokenName(t), nullptr) << t;
        names.insert(dabrin::TokenName(t));
        if (t > dabrin::TOKEN_FIRST_NAMED) {
            EXPECT_LT(WithoutUnderscores(dabrin::TokenName(t - 1)),
                      WithoutUnderscores(dabrin::TokenName(t)))
                << t;
        }
    }
    EXPECT_EQ(names.size(), 127u);
}

TEST(TokenSetTest, NumbersTheProgramAndGrammarsRelyOn) {
    EXPECT_EQ(TokenClass::T_ABSTRACT, 502);
    EXPECT_EQ(TokenClass::T_BOOL_CAST, 508);
    EXPECT_EQ(TokenClass::T_BOOLEAN_AND, 509);
    EXPECT_EQ(TokenClass::T_CALLABLE, 512);
    EXPECT_EQ(TokenClass::T_CLASS, 516);
    EXPECT_EQ(TokenClass::T_CONSTANT_ENCAPSED_STRING, 523);
    EXPECT_EQ(TokenClass::T_ENDFOREACH, 544);
    EXPECT_EQ(TokenClass::T_END_HEREDOC, 545);
    EXPECT_EQ(TokenClass::T_ENDIF, 546);
    EXPECT_EQ(TokenClass::T_FUNCTION, 557);
    EXPECT_EQ(TokenClass::T_INSTEADOF, 568);
    EXPECT_EQ(TokenClass::T_STRING, 613);
    EXPECT_EQ(TokenClass::T_TRAIT, 618);
    EXPECT_EQ(TokenClass::T_TRAIT_C, 619);
    EXPECT_EQ(TokenClass::T_VARIABLE, 625);
    EXPECT_EQ(TokenClass::T_XOR_EQUAL, 628);
    EXPECT_EQ(TokenClass::PUBLIC, 1);
    EXPECT_EQ(TokenClass::PROTECTED, 2);
    EXPECT_EQ(TokenClass::PRIVATE, 3);
}

TEST(TokenSetTest, OnlyFourTokensAreNewIn54AndElevenAreNeverScanned) {
    std::set<int> php54;
    int never = 0;
    for (int t = dabrin::TOKEN_FIRST_NAMED; t <= dabrin::TOKEN_LAST_NAMED; ++t) {
        // Equality counts a token only when PHP54 is its whole value.
        if (dabrin::TokenScanners(t) == TokenClass::PHP54) php54.insert(t);
        if (dabrin::TokenScanners(t) == TokenClass::NEVER) ++never;
    }
    EXPECT_EQ(php54, (std::set<int>{512, 568, 618, 619}));
    EXPECT_EQ(never, 11);
}

TEST(TokenSetTest, TerminatingTokensAndNames) {
    for (int t : {0, -1, -2, -3}) EXPECT_TRUE(dabrin::IsTerminatingToken(t)) << t;
    // The cast keeps the list all int; with a char in it, its type could not be deduced.
    for (int t : {-4, 1, int(';'), 502}) EXPECT_FALSE(dabrin::IsTerminatingToken(t)) << t;
    EXPECT_STREQ(dabrin::TokenName(0), "T_END");
    EXPECT_STREQ(dabrin::TokenName(-2), "T_ERROR_UNTERMINATED_STRING");
    EXPECT_STREQ(dabrin::TokenName(';'), "';'");
    EXPECT_STREQ(dabrin::TokenName(516), "T_CLASS");
    // 501 and 629 lie just outside the named range, -4 just below the terminating tokens.
    EXPECT_EQ(dabrin::TokenName(501), nullptr);
    EXPECT_EQ(dabrin::TokenName(629), nullptr);
    EXPECT_EQ(dabrin::TokenName(-4), nullptr);
}

}  // namespace
