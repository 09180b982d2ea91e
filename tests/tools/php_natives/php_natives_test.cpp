// The native tag database php.db against php-cli as the oracle: the committed
// dump is what the generator writes today, the built database holds the rows
// and key forms of the tag writer, and the lint lookups find PHP's own names.
#include "project/files/assets.h"
#include "project/db/sqlite.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace qvn {
namespace {

// Every path starts from QVN_SOURCE_DIR or QVN_TEST_DATA_DIR, so the tests don't depend on the
// directory they are started in. The constants are initialised in the order they stand here;
// kTools has to come before kDump and kLegacy, which are built from it.
const std::string kSourceDir = QVN_SOURCE_DIR;
const std::string kTools = kSourceDir + "/tools/php_natives/";
const std::string kDump = kTools + "php_natives.sql";
const std::string kLegacy = kTools + "legacy54.txt";
const std::string kOracle = std::string(QVN_TEST_DATA_DIR) + "/php_natives/oracle.php";

// The values are those of the type column in resources. Some statements below write them as bare
// numbers, such as type = 0 for classes or type IN (1, 2) for methods and functions, so a changed
// value here has to be changed there too.
enum TagType { CLASS = 0, METHOD = 1, FUNCTION = 2, MEMBER = 3, DEFINE = 4, CLASS_CONSTANT = 5, NAMESPACE = 6 };

// Makes one shell word of a path or argument. Nothing is escaped, so the text must not hold a
// single quote; blanks and double quotes pass through unchanged.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// Binary mode keeps the bytes as they are, which the comparison of two dumps relies on. A file
// that can't be opened gives an empty string, the same as an empty file, so a caller that needs
// content has to check for it.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command line; its standard output goes to `output`, its
// standard error to `errors`. The exit status.
int RunShell(const std::string& command, const std::string& output, const std::string& errors) {
    // The redirections are appended to the command text, so in a pipeline they belong to its last
    // part: for "diff ... | head" they catch what head writes, and the status is that of head.
    // Callers compare the status with 0 only.
    return std::system((command + " > " + Quoted(output) + " 2> " + Quoted(errors)).c_str());
}

// A PHP script under php-cli with the fixed extension list of the generator.
std::string PhpCommand(const std::string& script, const std::string& arguments = "") {
    // The wrapper is passed to bash as a file to read, so it needs no execute permission. The
    // arguments are appended as they come; the caller quotes them.
    return "bash " + Quoted(kTools + "php_with_extensions.sh") + " " + Quoted(script) + " " + arguments;
}

// The name after "extends", read as the tag finders read a class signature:
// after the first "extends" and the blanks that follow, letters, digits,
// underscores, code units 127 to 255 and backslashes.
std::string ParentFromSignature(const std::string& signature) {
    // The text becomes UTF-16 first, so the range 127 to 255 below is tested on code units and not
    // on UTF-8 bytes: an e with acute accent is the single unit 233.
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(signature);
    int32_t pos = text.indexOf(icu::UnicodeString("extends"));
    if (pos < 0) {
        return "";
    }
    // Skips the 7 letters of "extends". From "class RuntimeException extends Exception implements
    // Throwable, Stringable" the scan then passes the blank, collects "Exception" and stops at the
    // next blank. In a list of parents the comma stops it, so only the first name is returned.
    pos += 7;
    while (pos < text.length() && u_isspace(text.charAt(pos))) {
        ++pos;
    }
    const int32_t start = pos;
    for (; pos < text.length(); ++pos) {
        const UChar c = text.charAt(pos);
        if (!(u_isalnum(c) || c == '_' || (c >= 127 && c <= 255) || c == '\\')) {
            break;
        }
    }
    std::string name;
    // The temporary substring only refers to the text and copies nothing. toUTF8String appends to
    // its target, which is why name starts out empty; if no name character follows "extends", it
    // stays so.
    text.tempSubStringBetween(start, pos).toUTF8String(name);
    return name;
}

// The php.db of this build, opened read-only as an installation opens it.
class PhpNativesTest : public ::testing::Test {
protected:
    // One connection serves all tests of a suite. The derived oracle fixture inherits this member
    // together with the set-up and tear-down of the suite, so the session is closed after one
    // suite and opened again for the next.
    static soci::session Session;

    static void SetUpTestSuite() {
        const wxFileName db = NativeFunctionsAsset();
        // A failed assertion returns from the function here, before the open, and prints the full
        // path that was looked for.
        ASSERT_TRUE(db.FileExists()) << db.GetFullPath();
        // The option is added to the connect string as a further word, so the blank before
        // "readonly" is needed.
        Session.open(soci::sqlite3, SqliteConnectString(db.GetFullPath()) + " readonly=1");
    }
    static void TearDownTestSuite() { Session.close(); }

    // The start value -1 is no possible result of COUNT, so a query that delivers no row fails the
    // comparisons with 0 as well as those with a lower bound. The SQL runs as given; values inside
    // it must already be quoted.
    static int Count(const std::string& sql) {
        int count = -1;
        Session << sql, soci::into(count);
        return count;
    }
};

soci::session PhpNativesTest::Session;

TEST(PhpNativesDumpTest, RegeneratingGivesTheCommittedDump) {
    qvn_test::TempDirClass dir("natives");
    const std::string fresh = dir.Join("php_natives.sql").ToStdString();
    const std::string errors = dir.Join("errors.txt").ToStdString();
    // The dump is whatever the generator prints on standard output, with the legacy list as its
    // argument. On a non-zero status the text from standard error becomes the failure message.
    ASSERT_EQ(RunShell(PhpCommand(kTools + "generate.php", Quoted(kLegacy)), fresh, errors), 0) << ReadFile(errors);
    // Anything on standard error fails the test, even if the generator ends with status 0.
    EXPECT_EQ(ReadFile(errors), "");
    // The files are compared as whole strings inside an if, because EXPECT_EQ would print both
    // dumps in full. Only when they differ is a diff made, cut to 200 lines.
    if (ReadFile(fresh) != ReadFile(kDump)) {
        const std::string diff = dir.Join("diff.txt").ToStdString();
        // The status is not looked at: diff reports a difference by a non-zero status, and the
        // pipeline returns that of head anyway.
        RunShell("diff -u " + Quoted(kDump) + " " + Quoted(fresh) + " | head -n 200", diff, errors);
        ADD_FAILURE() << "tools/php_natives/php_natives.sql differs from a fresh generation; regenerate it with\n"
                         "  tools/php_natives/php_with_extensions.sh tools/php_natives/generate.php "
                         "tools/php_natives/legacy54.txt > tools/php_natives/php_natives.sql\n"
                      << ReadFile(diff);
    }
}

TEST(PhpNativesDumpTest, TheSqliteShellLoadsSchemaAndDump) {
    qvn_test::TempDirClass dir("natives");
    const std::string errors = dir.Join("errors.txt").ToStdString();
    // With -bail the sqlite3 shell stops at the first error instead of going on with the next
    // statement. The schema is read before the dump because the rows need their tables. Each .read
    // command is one shell word in single quotes, with the path in double quotes inside it, so a
    // blank in the path does no harm.
    const std::string command = "sqlite3 -bail " + Quoted(dir.Join("php.db").ToStdString()) + " " +
                                Quoted(".read \"" + kSourceDir + "/assets/sql/resources.sql\"") + " " +
                                Quoted(".read \"" + kDump + "\"");
    EXPECT_EQ(RunShell(command, dir.Join("out.txt").ToStdString(), errors), 0);
    EXPECT_EQ(ReadFile(errors), "");
}

TEST(PhpNativesDumpTest, TheDumpNamesNoPathOrVersionOfThisMachine) {
    const std::string dump = ReadFile(kDump);
    // ReadFile returns an empty string for a missing file, and every search in an empty string
    // would succeed as "not found".
    ASSERT_FALSE(dump.empty());
    // A dump holding one of these texts would depend on the machine that wrote it, and the
    // comparison with a fresh generation could then fail on another one. In line with this, the
    // PHP_VERSION row is expected further down with an empty signature.
    for (const char* text : {"/usr/", "/etc/", "8.2.", "20220829", "Linux"}) {
        EXPECT_EQ(dump.find(text), std::string::npos) << text;
    }
}

TEST_F(PhpNativesTest, StoredOnlyAsNativeRowsWithoutNullsInRollbackJournalMode) {
    std::string mode;
    // "delete" is SQLite's rollback journal. A database in WAL mode needs its -wal and -shm files
    // beside it, which is a problem for a reader that may not write in the directory.
    Session << "PRAGMA journal_mode", soci::into(mode);
    EXPECT_EQ(mode, "delete");
    // The lower bound gives the checks for zero rows below their meaning; an empty table would
    // pass them all.
    EXPECT_GT(Count("SELECT COUNT(*) FROM resources"), 10000);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE is_native <> 1 OR is_dynamic <> 0"), 0);
    // IS NOT also counts a NULL, which <> would not, so source_id has to be a real 0 in each row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE file_tag_id IS NOT NULL OR source_id IS NOT 0"), 0);
    // SOCI throws when it reads a NULL into a variable without an indicator, and the tests below
    // read most of these columns that way.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE key IS NULL OR identifier IS NULL OR class_name IS NULL "
                    "OR namespace_name IS NULL OR signature IS NULL OR return_type IS NULL OR comment IS NULL"),
              0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE comment <> ''"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ngram_resources"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM trait_resources"), 0);
}

// The lookups of the lint checkers, with their statements as they run them.
TEST_F(PhpNativesTest, LintLookupsFindNativeNames) {
    const std::string plain = "SELECT id FROM resources WHERE key = ? AND type = ?";
    // The first value bound to is_static is 1 and the second is the wanted one. A lookup with 0
    // therefore becomes IN(1, 0) and accepts static and other methods, while a lookup with 1
    // becomes IN(1, 1) and accepts static ones only. That is why ArrayObject::count is found with
    // 0 but not with 1.
    const std::string method = "SELECT id FROM resources WHERE key = ? AND type = ? AND is_static IN(?, ?)";
    // Properties and class constants share this statement. ArrayObject::STD_PROP_LIST is asked for
    // as a MEMBER and found through its CLASS_CONSTANT row.
    const std::string property = "SELECT id FROM resources WHERE key = ? AND type IN(?, ?) AND is_static IN(?, ?)";
    struct Case {
        std::string Key;
        // Besides being bound as a value, the type picks the statement when IsStatic isn't -1:
        // METHOD takes the method statement, anything else the property one.
        int Type;
        int IsStatic;  // -1: the plain statement
        bool Found;
    };
    // The keys cover the short, the member and the qualified form, names from the legacy list such
    // as mysql_connect, and misses. "strlen" as a CLASS shows that the type counts as well as the
    // key. A short method key like "prepare" may belong to several classes; one row is enough
    // here.
    const std::vector<Case> cases = {
        {"strlen", FUNCTION, -1, true},
        {"\\strlen", FUNCTION, -1, true},
        {"strlen", CLASS, -1, false},
        {"mysql_connect", FUNCTION, -1, true},
        {"create_function", FUNCTION, -1, true},
        {"RuntimeException", CLASS, -1, true},
        {"\\Random\\Randomizer", CLASS, -1, true},
        {"Countable", CLASS, -1, true},
        {"\\Random", NAMESPACE, -1, true},
        {"PDO::prepare", METHOD, 0, true},
        {"\\PDO::prepare", METHOD, 0, true},
        {"prepare", METHOD, 0, true},
        {"DateTime::createFromFormat", METHOD, 1, true},
        {"ArrayObject::count", METHOD, 0, true},
        {"ArrayObject::count", METHOD, 1, false},
        {"RuntimeException::getMessage", METHOD, 0, false},  // declared by Exception only
        {"Exception::getMessage", METHOD, 0, true},
        {"ArrayObject::STD_PROP_LIST", MEMBER, 1, true},
        {"\\ArrayObject::STD_PROP_LIST", MEMBER, 1, true},
        {"DOMNode::nodeName", MEMBER, 0, true},
        {"DOMNode::nodeName", MEMBER, 1, false},
    };
    for (const Case& c : cases) {
        // The id is reset for each case, so one left from the case before can't pass for a hit.
        int id = 0;
        const int isStatic = c.IsStatic == 1 ? 1 : 0;
        soci::indicator ind = soci::i_null;
        if (c.IsStatic < 0) {
            Session << plain, soci::use(c.Key), soci::use(c.Type), soci::into(id, ind);
        } else if (c.Type == METHOD) {
            Session << method, soci::use(c.Key), soci::use(c.Type), soci::use(1), soci::use(isStatic),
                soci::into(id, ind);
        } else {
            // The enum values are cast because SOCI binds them as plain integers.
            Session << property, soci::use(c.Key), soci::use(static_cast<int>(MEMBER)),
                soci::use(static_cast<int>(CLASS_CONSTANT)), soci::use(1), soci::use(isStatic), soci::into(id, ind);
        }
        // The statement has run by the end of the full expression above, so got_data() already
        // tells whether it delivered a row.
        EXPECT_EQ(Session.got_data() && id > 0, c.Found) << c.Key << " type " << c.Type << " static " << c.IsStatic;
    }
}

TEST_F(PhpNativesTest, SignaturesAndVariableArguments) {
    // Functions are looked up without is_static, methods with it, as in the lookups above.
    const std::string function = "SELECT id, has_variable_args, signature FROM resources WHERE key = ? AND type = ?";
    const std::string method = "SELECT id, has_variable_args, signature FROM resources "
                               "WHERE key = ? AND type = ? AND is_static IN(?, ?)";
    struct Case {
        std::string Key;
        int Type;
        int HasVariableArgs;
        std::string Signature;
    };
    // "..." has two meanings in a signature. Before a parameter name it marks variable arguments,
    // as in "mixed ...$values"; after "=" it stands for a default value, as in "$flags=...". Only
    // the first sets has_variable_args, so preg_match is expected with 0 and sprintf with 1.
    // Methods have their return type in front, functions don't, and a class inside a namespace
    // keeps its leading backslash.
    const std::vector<Case> cases = {
        {"strlen", FUNCTION, 0, "function strlen(string $string)"},
        {"sprintf", FUNCTION, 1, "function sprintf(string $format, mixed ...$values)"},
        {"printf", FUNCTION, 1, "function printf(string $format, mixed ...$values)"},
        {"max", FUNCTION, 1, "function max(mixed $value, mixed ...$values)"},
        {"array_merge", FUNCTION, 1, "function array_merge(array ...$arrays)"},
        {"compact", FUNCTION, 1, "function compact($var_name, ...$var_names)"},
        {"preg_match", FUNCTION, 0,
         "function preg_match(string $pattern, string $subject, &$matches=..., int $flags=..., int $offset=...)"},
        {"time", FUNCTION, 0, "function time()"},
        {"mysql_connect", FUNCTION, 0,
         "function mysql_connect(string $server=..., string $username=..., string $password=..., "
         "bool $new_link=..., int $client_flags=...)"},
        {"call_user_method", FUNCTION, 1, "function call_user_method(string $method_name, object &$obj, "
                                          "mixed ...$parameters)"},
        {"PDO::prepare", METHOD, 0, "PDOStatement public function prepare(string $query, array $options=...)"},
        {"ArrayObject::getIterator", METHOD, 0, "Iterator public function getIterator()"},
        {"DateTime::createFromFormat", METHOD, 0,
         "DateTime public static function createFromFormat(string $format, string $datetime, "
         "?DateTimeZone $timezone=...)"},
        {"Randomizer::__construct", METHOD, 0,
         "public function __construct(?\\Random\\Engine $engine=...)"},
    };
    for (const Case& c : cases) {
        // The -1 sets a column that was never read apart from a stored 0.
        int id = 0, hasVariableArgs = -1;
        std::string signature;
        if (c.Type == FUNCTION) {
            Session << function, soci::use(c.Key), soci::use(c.Type), soci::into(id), soci::into(hasVariableArgs),
                soci::into(signature);
        } else {
            // The values 1 and 0 let static and other methods through, which createFromFormat and
            // prepare both need.
            Session << method, soci::use(c.Key), soci::use(c.Type), soci::use(1), soci::use(0), soci::into(id),
                soci::into(hasVariableArgs), soci::into(signature);
        }
        // Without a row the variables still hold their start values, so the comparisons below
        // would say nothing.
        ASSERT_TRUE(Session.got_data()) << c.Key;
        EXPECT_GT(id, 0) << c.Key;
        EXPECT_EQ(hasVariableArgs, c.HasVariableArgs) << c.Key;
        EXPECT_EQ(signature, c.Signature) << c.Key;
    }
}

// Call tips and lint take a signature in which the name is directly followed
// by "()" as one without parameters: true exactly for empty parameter lists.
TEST_F(PhpNativesTest, OnlyEmptyParameterListsReadAsNoParameters) {
    // The LIKE pattern is a backslash followed by anything; declaring '^' as the escape character
    // keeps the backslash literal. Qualified keys are left out because the identifier of a
    // function then has the backslash too, and "\strlen(" does not occur in "function
    // strlen(string $string)".
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE type IN (1, 2) AND key NOT LIKE '\\%' ESCAPE '^' "
                    "AND instr(signature, identifier || '(') = 0"),
              0);
    // Both sides are 0 or 1, so <> counts the rows in which they disagree. For "function time()"
    // both are 1, for "function strlen(string $string)" both are 0. The first condition drops the
    // rows whose identifier, with its backslash, isn't part of the signature.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM resources WHERE type IN (1, 2) AND instr(signature, identifier || '(') > 0 "
                    "AND (instr(signature, identifier || '()') > 0) <> (signature LIKE '%()')"),
              0);
    // Makes sure that empty parameter lists occur at all, as the check above would also hold
    // without them.
    EXPECT_GT(Count("SELECT COUNT(*) FROM resources WHERE type IN (1, 2) AND signature LIKE '%()'"), 100);
}

// Each key form of a declaration, with the fields the tag writer gives it.
TEST_F(PhpNativesTest, RowsOfOneDeclarationPerKeyForm) {
    struct Case {
        std::string Key;
        int Type;
        std::string Identifier, ClassName, NamespaceName, Signature, ReturnType;
        int IsProtected, IsPrivate, IsStatic;
    };
    // For classes, functions and constants the identifier repeats the key, backslash included; for
    // members it is the bare name in each form. Classes and members outside a namespace have "\"
    // as namespace_name, functions and constants an empty one. A constant keeps its value in
    // signature, so E_ALL has "32767" there, and a class constant counts as static.
    const std::vector<Case> cases = {
        {"RuntimeException", CLASS, "RuntimeException", "RuntimeException", "\\",
         "class RuntimeException extends Exception implements Throwable, Stringable", "", 0, 0, 0},
        {"\\RuntimeException", CLASS, "\\RuntimeException", "RuntimeException", "\\",
         "class RuntimeException extends Exception implements Throwable, Stringable", "", 0, 0, 0},
        {"\\Random\\RandomException", CLASS, "\\Random\\RandomException", "RandomException", "\\Random",
         "class RandomException extends Exception implements Throwable, Stringable", "", 0, 0, 0},
        {"\\Random\\BrokenRandomEngineError", CLASS, "\\Random\\BrokenRandomEngineError",
         "BrokenRandomEngineError", "\\Random",
         "class BrokenRandomEngineError extends \\Random\\RandomError implements Stringable, Throwable", "", 0, 0,
         0},
        {"\\Random", NAMESPACE, "\\Random", "", "\\Random", "", "", 0, 0, 0},
        {"strlen", FUNCTION, "strlen", "", "", "function strlen(string $string)", "int", 0, 0, 0},
        {"\\strlen", FUNCTION, "\\strlen", "", "", "function strlen(string $string)", "int", 0, 0, 0},
        {"\\PDO::prepare", METHOD, "prepare", "PDO", "\\",
         "PDOStatement public function prepare(string $query, array $options=...)", "PDOStatement", 0, 0, 0},
        {"Randomizer::nextInt", METHOD, "nextInt", "Randomizer", "\\Random", "int public function nextInt()", "int",
         0, 0, 0},
        {"\\Random\\Randomizer::nextInt", METHOD, "nextInt", "Randomizer", "\\Random",
         "int public function nextInt()", "int", 0, 0, 0},
        {"Exception::getPrevious", METHOD, "getPrevious", "Exception", "\\",
         "Throwable public final function getPrevious()", "Throwable", 0, 0, 0},
        {"Exception::message", MEMBER, "message", "Exception", "\\", "Exception::message", "", 1, 0, 0},
        {"Exception::string", MEMBER, "string", "Exception", "\\", "Exception::string", "string", 0, 1, 0},
        {"DOMNode::parentNode", MEMBER, "parentNode", "DOMNode", "\\", "DOMNode::parentNode", "DOMNode", 0, 0, 0},
        {"BackedEnum::from", METHOD, "from", "BackedEnum", "\\",
         "BackedEnum public static function from(string|int $value)", "BackedEnum", 0, 0, 1},
        {"DOMDocument::getElementById", METHOD, "getElementById", "DOMDocument", "\\",
         "DOMElement public function getElementById(string $elementId)", "DOMElement", 0, 0, 0},
        {"ArrayObject::STD_PROP_LIST", CLASS_CONSTANT, "STD_PROP_LIST", "ArrayObject", "\\",
         "ArrayObject::STD_PROP_LIST", "", 0, 0, 1},
        {"E_ALL", DEFINE, "E_ALL", "", "", "32767", "", 0, 0, 0},
        {"\\E_ALL", DEFINE, "\\E_ALL", "", "", "32767", "", 0, 0, 0},
        {"M_PI", DEFINE, "M_PI", "", "", "3.141592653589793", "", 0, 0, 0},
        {"DIRECTORY_SEPARATOR", DEFINE, "DIRECTORY_SEPARATOR", "", "", "/", "", 0, 0, 0},
        {"PHP_VERSION", DEFINE, "PHP_VERSION", "", "", "", "", 0, 0, 0},
        {"MYSQL_ASSOC", DEFINE, "MYSQL_ASSOC", "", "", "1", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string identifier, className, namespaceName, signature, returnType;
        int isProtected = -1, isPrivate = -1, isStatic = -1;
        // The SELECT below reads just one row, so a duplicate would go unnoticed without this
        // count. The key is put straight into the SQL, which works because no key in the list
        // holds a single quote and SQLite gives the backslash no meaning in a string.
        int rows = Count("SELECT COUNT(*) FROM resources WHERE key = '" + c.Key + "' AND type = " +
                         std::to_string(c.Type));
        EXPECT_EQ(rows, 1) << c.Key;
        Session << "SELECT identifier, class_name, namespace_name, signature, return_type, is_protected, "
                   "is_private, is_static FROM resources WHERE key = ? AND type = ?",
            soci::use(c.Key), soci::use(c.Type), soci::into(identifier), soci::into(className),
            soci::into(namespaceName), soci::into(signature), soci::into(returnType), soci::into(isProtected),
            soci::into(isPrivate), soci::into(isStatic);
        ASSERT_TRUE(Session.got_data()) << c.Key;
        EXPECT_EQ(identifier, c.Identifier) << c.Key;
        EXPECT_EQ(className, c.ClassName) << c.Key;
        EXPECT_EQ(namespaceName, c.NamespaceName) << c.Key;
        EXPECT_EQ(signature, c.Signature) << c.Key;
        EXPECT_EQ(returnType, c.ReturnType) << c.Key;
        EXPECT_EQ(isProtected, c.IsProtected) << c.Key;
        EXPECT_EQ(isPrivate, c.IsPrivate) << c.Key;
        EXPECT_EQ(isStatic, c.IsStatic) << c.Key;
    }
}

// Reflection through php-cli against the database: the parent that a class
// signature names, and the number of declarations of each type with all
// their key forms.
class PhpNativesOracleTest : public PhpNativesTest {
protected:
    // Parents maps a class to its parent, which is empty if it has none. Extended maps an
    // interface to the comma-separated list of interfaces it extends. Names in both have no
    // leading backslash.
    std::map<std::string, std::string> Parents, Extended;
    // Declarations per type as reflection counts them, with the TagType number as key.
    std::map<int, int> Counts;

    // Runs before each test of the fixture, so every test starts php-cli once and fills its own
    // maps.
    void SetUp() override {
        qvn_test::TempDirClass dir("oracle");
        const std::string output = dir.Join("oracle.txt").ToStdString();
        const std::string errors = dir.Join("errors.txt").ToStdString();
        ASSERT_EQ(RunShell(PhpCommand(kOracle), output, errors), 0) << ReadFile(errors);
        std::istringstream lines(ReadFile(output));
        std::string kind, name, value;
        // A line is kind, name and value with tabs between them. The value is read up to the line
        // end and may be empty, as for a class without parent. Lines of another kind are passed
        // over.
        while (std::getline(lines, kind, '\t') && std::getline(lines, name, '\t') && std::getline(lines, value)) {
            if (kind == "parent") {
                Parents[name] = value;
            } else if (kind == "extends") {
                Extended[name] = value;
            } else if (kind == "count") {
                Counts[std::stoi(name)] = std::stoi(value);
            }
        }
        ASSERT_FALSE(Parents.empty());
        // Six types are counted, all but NAMESPACE. A missing one would later read as 0, since
        // operator[] creates the entry.
        ASSERT_EQ(Counts.size(), 6u);
    }

    // Lines of the PHP 5.4 data file that start with the word.
    static int LegacyLines(const std::string& word) {
        std::istringstream lines(ReadFile(kLegacy));
        std::string line;
        int count = 0;
        while (std::getline(lines, line)) {
            // The blank after the word is part of the comparison, so "function" doesn't match a
            // longer word that begins the same way. A line shorter than that compares unequal.
            count += line.compare(0, word.size() + 1, word + " ") == 0 ? 1 : 0;
        }
        return count;
    }
};

TEST_F(PhpNativesOracleTest, ParentReadFromTheSignatureIsTheParentClass) {
    // Only the qualified keys are read, which gives one row per class or interface and a name that
    // is unique across namespaces.
    soci::rowset<soci::row> rows = (Session.prepare << "SELECT key, signature FROM resources WHERE type = 0 "
                                                       "AND key LIKE '\\%' ESCAPE '^'");
    size_t classes = 0, interfaces = 0;
    for (const soci::row& row : rows) {
        const std::string name = row.get<std::string>(0).substr(1);
        const std::string signature = row.get<std::string>(1);
        std::string parent = ParentFromSignature(signature);
        // A parent inside a namespace is written with its backslash: "\Random\RandomError" becomes
        // "Random\RandomError", the form the oracle uses. "Exception" stays as it is.
        if (!parent.empty() && parent[0] == '\\') {
            parent.erase(0, 1);
        }
        // Asking count() first matters: operator[] would add an unknown name to the map and
        // falsify the sizes compared at the end.
        if (Parents.count(name)) {
            ++classes;
            EXPECT_EQ(parent, Parents[name]) << signature;
        } else {
            // An interface's parent is the first interface it extends.
            ASSERT_TRUE(Extended.count(name)) << name;
            ++interfaces;
            // Commas around list and name make the search match whole names only; otherwise
            // Iterator would be found inside OuterIterator. Any interface of the list is accepted,
            // not just the first. An empty parent searches for ",," and fails, as it should for a
            // non-empty list.
            const std::string extended = "," + Extended[name] + ",";
            if (Extended[name].empty()) {
                EXPECT_EQ(parent, "") << signature;
            } else {
                EXPECT_NE(extended.find("," + parent + ","), std::string::npos) << signature;
            }
        }
    }
    // The loop only sees names the database has. The totals catch a class or interface that
    // reflection knows and the database lacks.
    EXPECT_EQ(classes, Parents.size());
    EXPECT_EQ(interfaces, Extended.size());
}

TEST_F(PhpNativesOracleTest, CountsPerTypeAreThoseOfReflection) {
    std::map<int, int> expected = Counts;
    // The database also holds the functions and constants of the legacy list, so the counts of
    // reflection alone would be too small.
    expected[FUNCTION] += LegacyLines("function");
    expected[DEFINE] += LegacyLines("constant");
    // Classes, functions and constants have a short and a qualified key;
    // members a short, a member and a qualified member key.
    const std::map<int, int> keyForms = {{CLASS, 2}, {METHOD, 3}, {FUNCTION, 2}, {MEMBER, 3}, {DEFINE, 2},
                                         {CLASS_CONSTANT, 3}};
    for (const auto& [type, forms] : keyForms) {
        const std::string ofType = "FROM resources WHERE type = " + std::to_string(type);
        // Exactly one row per declaration has a key equal to its identifier and no leading
        // backslash: "strlen" for a function, "prepare" for a method, whose other keys are
        // "PDO::prepare" and "\PDO::prepare".
        EXPECT_EQ(Count("SELECT COUNT(*) " + ofType + " AND key = identifier AND key NOT LIKE '\\%' ESCAPE '^'"),
                  expected[type])
            << "type " << type;
        // All rows of the type, so a method counts three times and a function twice.
        EXPECT_EQ(Count("SELECT COUNT(*) " + ofType), expected[type] * forms) << "type " << type;
    }
}

}  // namespace
}  // namespace qvn
