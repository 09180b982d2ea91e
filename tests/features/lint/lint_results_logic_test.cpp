// What the results page shows and proposes, without a window: the summary
// texts, the F4 / Shift+F4 walk and the rule "Add Suppression" proposes.
#include <gtest/gtest.h>

#include "features/lint/lint_feature_class.h"
#include "project/files/projects.h"
#include "project_php/lint_suppression_class.h"
#include "support/temp_dir.h"

namespace {

using Rule = qvn::LintSuppressionRuleClass;

// The skipped count appears just when there are errors and the count is above zero, so 0 and -1
// read the same. 100 files with errors still get the full text; 101 switch to the stopping text,
// which leaves out both the total and the skipped count.
TEST(LintResultsLogic, SummaryTexts) {
    struct Case {
        int Total, Errors, Skipped;
        const char* Text;
    } cases[] = {
        {7, 0, 0, "No errors found; checked 7 files"},
        {7, 0, 2, "No errors found; checked 7 files"},
        {9, 2, 0, "Found 2 files with errors; checked 9 files"},
        {9, 2, -1, "Found 2 files with errors; checked 9 files"},
        {9, 2, 3, "Found 2 files with errors; checked 9 files; skipped 3 files"},
        {150, 100, 0, "Found 100 files with errors; checked 150 files"},
        {150, 101, 4, "Found more than 100 files with errors; stopping lint check"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Text, qvn::LintSummaryText(c.Total, c.Errors, c.Skipped)) << c.Errors << " " << c.Skipped;
    }
}

// A selection of -1 means no row, and 5 of 3 is a selection past the end; both go to the first row
// when walking forward and to the last when walking back. From row 2 of 3 the next is 0, and from
// row 0 the previous is 2. With no rows the answer is -1.
TEST(LintResultsLogic, NextAndPreviousRowsWrapAround) {
    struct Case {
        int Selected, Rows;
        bool Forward;
        int Expected;
    } cases[] = {
        {-1, 3, true, 0},  {0, 3, true, 1},   {2, 3, true, 0},   {5, 3, true, 0},  {-1, 0, true, -1},
        {-1, 3, false, 2}, {0, 3, false, 2},  {2, 3, false, 1},  {5, 3, false, 2}, {-1, 0, false, -1},
        {0, 1, true, 0},   {0, 1, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.Expected, qvn::LintNextRow(c.Selected, c.Rows, c.Forward))
            << c.Selected << " of " << c.Rows << (c.Forward ? " next" : " previous");
    }
}

TEST(LintResultsLogic, ProposedSuppressions) {
    qvn_test::TempDirClass dir("lint-propose");
    dir.Write("off/b.php", "<?php\n");
    dir.Write("site/lib/a.php", "<?php\n");
    qvn::ProjectClass disabled;
    disabled.IsEnabled = false;
    disabled.Sources.emplace_back();
    disabled.Sources.back().RootDirectory.AssignDir(dir.Join("site"));
    qvn::ProjectClass site;
    // The enabled project lists "off" before "site", so the file is found under its second source.
    // Taking the first source without comparing paths would propose the wrong directory.
    site.Sources.emplace_back();
    site.Sources.back().RootDirectory.AssignDir(dir.Join("off"));
    site.Sources.emplace_back();
    site.Sources.back().RootDirectory.AssignDir(dir.Join("site"));
    const std::vector<qvn::ProjectClass> projects = {disabled, site};
    const wxString file = dir.Join("site/lib/a.php");
    // GetPathWithSep leaves a separator at the end, which is the form expected of a directory
    // location.
    const wxString root = wxFileName::DirName(dir.Join("site")).GetPathWithSep();

    struct Case {
        const char* Error;
        int Type;
        const char* Target;
        // True where the rule is to cover just the file with the error, as for an uninitialized
        // variable; otherwise the location is the root of the source that holds the file. Targets
        // keep their "$", and for argument counts the target is the text between the backquotes,
        // class name included.
        bool FileLocation;
    } cases[] = {
        {"Unknown class Foo", Rule::SKIP_UNKNOWN_CLASS, "Foo", false},
        {"Unknown method bar", Rule::SKIP_UNKNOWN_METHOD, "bar", false},
        {"Unknown property $baz", Rule::SKIP_UNKNOWN_PROPERTY, "$baz", false},
        {"Unknown function qux", Rule::SKIP_UNKNOWN_FUNCTION, "qux", false},
        {"Uninitialized variable $x", Rule::SKIP_UNINITIALIZED_VAR, "$x", true},
        {"Missing arguments to function `strlen`: expected 1 but calling with 0 arguments",
         Rule::SKIP_FUNCTION_ARGUMENT_MISMATCH, "strlen", false},
        {"Too many arguments to function `Foo::go`: expected 1 but calling with 3 arguments",
         Rule::SKIP_FUNCTION_ARGUMENT_MISMATCH, "Foo::go", false},
    };
    for (const Case& c : cases) {
        dabrin::LintResultsClass record;
        record.Error = icu::UnicodeString::fromUTF8(c.Error);
        record.UnicodeFileName = qvn::WxToIcu(file);
        // A new rule for each case, so a field left unset can't pass on the value of the case
        // before.
        Rule rule;
        ASSERT_TRUE(qvn::ProposeLintSuppression(record, projects, rule)) << c.Error;
        EXPECT_EQ(c.Type, rule.Type) << c.Error;
        EXPECT_EQ(c.Target, qvn::IcuToWx(rule.Target)) << c.Error;
        EXPECT_EQ(c.FileLocation ? file : root, rule.LocationText()) << c.Error;
    }

    // A syntax error names nothing; a file in no enabled source gets no location.
    dabrin::LintResultsClass syntax;
    syntax.Error = "syntax error, unexpected T_END";
    syntax.UnicodeFileName = qvn::WxToIcu(file);
    Rule untouched;
    // A marker that shows whether a refused proposal still wrote into the rule.
    untouched.Target = "kept";
    EXPECT_FALSE(qvn::ProposeLintSuppression(syntax, projects, untouched));
    EXPECT_EQ("kept", qvn::IcuToWx(untouched.Target));
    dabrin::LintResultsClass outside;
    outside.Error = "Unknown class Foo";
    // This path lies beside both source directories, not in either. The proposal still succeeds,
    // with an empty location.
    outside.UnicodeFileName = qvn::WxToIcu(dir.Join("elsewhere.php"));
    Rule rule;
    ASSERT_TRUE(qvn::ProposeLintSuppression(outside, projects, rule));
    EXPECT_EQ("", rule.LocationText());
}

}  // namespace
