// A small project indexed by the real tag writer into a temp tags.db, with
// the real php.db, the PHP globals and SQL globals on it, and the completion
// feature with its providers; the file's working cache is built from the
// text as the PHP tag view would build it.
#pragma once

#include <string>
#include <vector>

#include <wx/timer.h>

#include "features/php_auto_completion/php_auto_completion_feature_class.h"
#include "features/php_auto_completion/php_auto_completion_provider_class.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/tasks/sequence_class.h"
#include "project_php/globals_class.h"
#include "support/php_tag_db_fixture.h"
#include "project_sql/sql_globals_class.h"

namespace qvn_test {

// The project's one class file.
inline const char ShopSource[] =
    "<?php\n"
    "/** A shop. */\n"
    "class Shop {\n"
    "    const LIMIT = 5;\n"
    "    /** @var string */\n"
    "    private $name;\n"
    "    public $open;\n"
    "    protected function load() {}\n"
    "    /**\n"
    "     * Saves <b>it</b>.\n"
    "     */\n"
    "    public function save($a, $b) { $total = $a; $shop = new Shop(); $tax = 2; }\n"
    "    public static function make($size) {}\n"
    "}\n"
    "class ShopItem {}\n"
    "function shop_open($id) {}\n"
    "function shop_close() {}\n"
    "define('SHOP_MAX', 10);\n";

class CompletionFixtureClass : public PhpTagFixtureClass {
protected:
    CompletionFixtureClass()
        : Hub(Timer, Pool, SequencePool, Runner, State),
          Globals(State, DbFile, Session),
          SqlGlobals(State),
          Feature(Hub, Globals, SqlGlobals),
          Provider(Feature) {
        Root = Dir.MakeDir("src");
        ShopFile = Dir.Write("src/shop.php", ShopSource);
        WalkFiles(Root, {ShopFile});
        qvn::ProjectClass project;
        project.Label = "shop";
        project.AddSource(Root);
        State.Projects.push_back(project);
        Globals.Environment.Php.Version = dabrin::PHP_54;
        auto* finders = new qvn::TagFinderListClass;
        finders->InitGlobalTag(DbFile);
        finders->InitNativeTag(qvn::NativeFunctionsAsset());
        Globals.TagCache.RegisterGlobal(finders);
    }
    ~CompletionFixtureClass() override {
        Globals.Close();
        SqlGlobals.Close();
    }

    // Registers the working cache of the identifier built from whole.
    void BuildWorkingCache(const std::string& whole, const wxString& identifier = "File_1_1") {
        auto* cache = new qvn::WorkingCacheClass;
        cache->Init(ShopFile, identifier, false, Globals.Environment.Php.Version, false, cache->SymbolTable);
        EXPECT_TRUE(cache->Update(qvn::CharToIcu(whole.c_str()), cache->SymbolTable));
        Globals.TagCache.ReplaceWorking(identifier, cache);
    }

    // The request for a text that ends at the caret (text must outlive the
    // request); the word is the word characters before the caret.
    qvn::CodeCompletionRequestClass Request(const std::string& text, const wxString& fileName = wxString()) {
        qvn::CodeCompletionRequestClass request;
        request.FileName = fileName;
        request.FileIdentifier = "File_1_1";
        request.Utf8UpToCaret = text;
        size_t start = text.size();
        while (start > 0 && (isalnum(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '_' ||
                             static_cast<unsigned char>(text[start - 1]) >= 0x80)) {
            --start;
        }
        request.Word = qvn::CharToIcu(text.substr(start).c_str());
        return request;
    }

    // "label|inserted|image" of each suggestion, joined with "; ", then
    // " / status: " and the status when there is one.
    std::string Complete(const std::string& text, const wxString& fileName = wxString()) {
        std::vector<qvn::AutoCompletionSuggestionClass> suggestions;
        wxString status;
        Provider.Provide(Request(text, fileName), suggestions, status);
        return Rows(suggestions) + (status.empty() ? "" : " / status: " + std::string(status.utf8_str()));
    }

    static std::string Rows(const std::vector<qvn::AutoCompletionSuggestionClass>& suggestions) {
        std::string out;
        for (const qvn::AutoCompletionSuggestionClass& s : suggestions) {
            out += (out.empty() ? "" : "; ") + std::string(s.Label.utf8_str()) + "|" +
                   std::string(s.InsertText.utf8_str()) + "|" + std::to_string(s.ImageIndex);
        }
        return out;
    }

    wxTimer Timer;
    qvn::RunningThreadsClass Pool;
    qvn::RunningThreadsClass SequencePool;
    qvn::SequenceRunnerClass Runner{SequencePool};
    qvn::AppStateClass State;
    qvn::AppClass Hub;
    qvn::GlobalsClass Globals;
    qvn::SqlGlobalsClass SqlGlobals;
    qvn::PhpAutoCompletionFeatureClass Feature;
    qvn::PhpAutoCompletionProviderClass Provider;
    wxString Root;
    wxString ShopFile;
};

}  // namespace qvn_test
