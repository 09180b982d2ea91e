/*
 * Builds the program's features and the views that sit on them, and frees the features again.
 * CreateFeatures must run before CreateViews, because most views are built from the feature that a
 * typed pointer names. Each feature is held twice: by its own pointer, for typed access, and in
 * the Features list, through which it is deleted. Either create method refuses a second run while
 * its list is filled. DeleteFeatures empties the list and nulls the pointers together, so that the
 * two agree.
 */
#include "main/feature_factory_class.h"

#include <wx/debug.h>

#include "features/file_operations/file_operations_feature_class.h"
#include "features/editor_behavior/editor_behavior_feature_class.h"
#include "features/environment/environment_feature_class.h"
#include "features/find_in_files/find_in_files_feature_class.h"
#include "features/finder/finder_feature_class.h"
#include "features/file_tag/file_tag_feature_class.h"
#include "features/outline/outline_feature_class.h"
#include "features/php_tag/php_tag_feature_class.h"
#include "features/run_console/run_console_feature_class.h"
#include "features/run_browser/run_browser_feature_class.h"
#include "features/lint/lint_feature_class.h"
#include "features/lua/lua_feature_class.h"
#include "features/sql_browser/sql_browser_feature_class.h"
#include "features/editor_messages/editor_messages_feature_class.h"
#include "features/recent_files/recent_files_feature_class.h"
#include "features/detector/detector_feature_class.h"
#include "features/template_files/template_files_feature_class.h"
#include "features/config_files/config_files_feature_class.h"
#include "features/cpp/cpp_feature_class.h"
#include "features/file_modified_check/file_modified_check_feature_class.h"
#include "features/file_watcher/file_watcher_feature_class.h"
#include "features/explorer/explorer_feature_class.h"
#include "features/new_user/new_user_feature_class.h"
#include "features/version_update/version_update_feature_class.h"
#include "features/total_search/total_search_feature_class.h"
#include "features/doc_comment/doc_comment_feature_class.h"
#include "features/syntax_highlight/syntax_highlight_feature_class.h"
#include "features/changelog/changelog_feature_class.h"
#include "features/bookmark/bookmark_feature_class.h"
#include "features/debugger/debugger_feature_class.h"
#include "features/file_cabinet/file_cabinet_feature_class.h"
#include "features/php_auto_completion/php_auto_completion_feature_class.h"
#include "features/notebook_layout/notebook_layout_feature_class.h"
#include "features/js/js_feature_class.h"
#include "features/token_tag/token_tag_feature_class.h"
#include "features/file_dirty/file_dirty_feature_class.h"
#include "features/ruby/ruby_feature_class.h"
#include "features/tag_index/tag_index_feature_class.h"
#include "features/bookmark/bookmark_view_class.h"
#include "features/changelog/changelog_view_class.h"
#include "features/config_files/config_files_view_class.h"
#include "features/cpp/cpp_view_class.h"
#include "features/debugger/debugger_view_class.h"
#include "features/detector/detector_view_class.h"
#include "features/doc_comment/doc_comment_view_class.h"
#include "features/editor_behavior/editor_behavior_view_class.h"
#include "features/editor_messages/editor_messages_view_class.h"
#include "features/environment/environment_view_class.h"
#include "features/explorer/explorer_view_class.h"
#include "features/file_cabinet/file_cabinet_view_class.h"
#include "features/file_dirty/file_dirty_view_class.h"
#include "features/file_modified_check/file_modified_check_view_class.h"
#include "features/file_operations/file_operations_view_class.h"
#include "features/file_watcher/file_watcher_view_class.h"
#include "features/find_in_files/find_in_files_view_class.h"
#include "features/finder/finder_view_class.h"
#include "features/html/html_view_class.h"
#include "features/js/js_view_class.h"
#include "features/lint/lint_view_class.h"
#include "features/lua/lua_view_class.h"
#include "features/navigation/navigation_view_class.h"
#include "features/new_user/new_user_view_class.h"
#include "features/notebook_layout/notebook_layout_view_class.h"
#include "features/outline/outline_view_class.h"
#include "features/php_auto_completion/php_auto_completion_view_class.h"
#include "features/php_tag/php_tag_view_class.h"
#include "features/recent_files/recent_files_view_class.h"
#include "features/ruby/ruby_view_class.h"
#include "features/run_browser/run_browser_view_class.h"
#include "features/run_console/run_console_view_class.h"
#include "features/sql_browser/sql_browser_view_class.h"
#include "features/syntax_highlight/syntax_highlight_view_class.h"
#include "features/tag_index/tag_index_view_class.h"
#include "features/template_files/template_files_view_class.h"
#include "features/total_search/total_search_view_class.h"
#include "features/version_update/version_update_view_class.h"

namespace qvn {

// Takes the four shared objects to be handed out later; no feature is built until CreateFeatures
// is called.
FeatureFactoryClass::FeatureFactoryClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals,
                                         JsTagCacheClass& jsTagCache)
    : App(app), Globals(globals), SqlGlobals(sqlGlobals), JsTagCache(jsTagCache) {}

FeatureFactoryClass::~FeatureFactoryClass() {
    DeleteFeatures();
    DeleteViews();
}

// T is deduced from both arguments and must come out the same, so a pointer paired with an object
// of another class does not compile: LuaFeature with a new CppFeatureClass is rejected. The
// definition stands in this source file, so a call from another one would find nothing to
// instantiate.
template <typename T>
void FeatureFactoryClass::Add(T*& pointer, T* feature) {
    pointer = feature;
    // The list owns the feature, since DeleteFeatures deletes through it; a feature held by its
    // typed pointer alone would leak.
    Features.push_back(feature);
}

// Creates 38 features in a fixed order, which is also their order in the list and the order of
// deletion. The constructors receive shared objects and no other feature, so none is tied to an
// earlier one by its arguments. A new feature needs a line here, a null in ClearFeaturePointers
// and, if it has a view, a line in CreateViews.
bool FeatureFactoryClass::CreateFeatures() {
    // Tested before anything is built: a second run would overwrite the typed pointers while the
    // list kept both sets.
    if (!Features.empty()) {
        wxFAIL_MSG("features can only be created once");
        // wxFAIL_MSG reports only where assertions are enabled, so this return is what stops the
        // second run elsewhere.
        return false;
    }
    Add(FileOperationsFeature, new FileOperationsFeatureClass(App));
    Add(EditorBehaviorFeature, new EditorBehaviorFeatureClass(App));
    Add(EnvironmentFeature, new EnvironmentFeatureClass(App, Globals));
    Add(FindInFilesFeature, new FindInFilesFeatureClass(App));
    Add(FinderFeature, new FinderFeatureClass(App));
    Add(FileTagFeature, new FileTagFeatureClass(App));
    Add(OutlineFeature, new OutlineFeatureClass(App, Globals));
    Add(PhpTagFeature, new PhpTagFeatureClass(App, Globals));
    Add(RunConsoleFeature, new RunConsoleFeatureClass(App, Globals));
    Add(RunBrowserFeature, new RunBrowserFeatureClass(App, Globals));
    Add(LintFeature, new LintFeatureClass(App, Globals));
    Add(LuaFeature, new LuaFeatureClass(App));
    // One of six features given SqlGlobals; the others are Detector, ConfigFiles, NewUser,
    // TotalSearch and PhpAutoCompletion.
    Add(SqlBrowserFeature, new SqlBrowserFeatureClass(App, Globals, SqlGlobals));
    Add(EditorMessagesFeature, new EditorMessagesFeatureClass(App));
    Add(RecentFilesFeature, new RecentFilesFeatureClass(App));
    Add(DetectorFeature, new DetectorFeatureClass(App, Globals, SqlGlobals));
    Add(TemplateFilesFeature, new TemplateFilesFeatureClass(App, Globals));
    Add(ConfigFilesFeature, new ConfigFilesFeatureClass(App, Globals, SqlGlobals));
    Add(CppFeature, new CppFeatureClass(App));
    Add(FileModifiedCheckFeature, new FileModifiedCheckFeatureClass(App));
    Add(FileWatcherFeature, new FileWatcherFeatureClass(App, Globals));
    Add(ExplorerFeature, new ExplorerFeatureClass(App));
    // The only feature given all four shared objects. JsTagCache goes just to this one and to
    // JsFeature.
    Add(NewUserFeature, new NewUserFeatureClass(App, Globals, SqlGlobals, JsTagCache));
    // This feature is at index 23 of Features while its view is at index 21 of FeatureViews. The
    // two lists do not run in step, so a view cannot be matched to its feature by position.
    Add(VersionUpdateFeature, new VersionUpdateFeatureClass(App));
    Add(TotalSearchFeature, new TotalSearchFeatureClass(App, Globals, SqlGlobals));
    Add(DocCommentFeature, new DocCommentFeatureClass(App, Globals));
    Add(SyntaxHighlightFeature, new SyntaxHighlightFeatureClass(App, Globals));
    Add(ChangelogFeature, new ChangelogFeatureClass(App));
    Add(BookmarkFeature, new BookmarkFeatureClass(App));
    Add(DebuggerFeature, new DebuggerFeatureClass(App));
    Add(FileCabinetFeature, new FileCabinetFeatureClass(App, Globals));
    Add(PhpAutoCompletionFeature, new PhpAutoCompletionFeatureClass(App, Globals, SqlGlobals));
    Add(NotebookLayoutFeature, new NotebookLayoutFeatureClass(App));
    Add(JsFeature, new JsFeatureClass(App, JsTagCache));
    Add(TokenTagFeature, new TokenTagFeatureClass(App));
    Add(FileDirtyFeature, new FileDirtyFeatureClass(App));
    Add(RubyFeature, new RubyFeatureClass(App));
    Add(TagIndexFeature, new TagIndexFeatureClass(App));
    return true;
}

// Creates 38 views, which equals the number of features only by coincidence: 35 are built on a
// feature, and the editor messages, navigation and HTML views take none. On the other side,
// FileTagFeature, TokenTagFeature and EditorMessagesFeature are passed to no view. False means
// that this call created nothing.
bool FeatureFactoryClass::CreateViews() {
    if (!FeatureViews.empty()) {
        wxFAIL_MSG("views can only be created once");
        return false;
    }
    // One pointer stands for all: CreateFeatures sets them in one run and ClearFeaturePointers
    // nulls them in one run. Without this test the first view below would be built from a null
    // pointer.
    if (!FileOperationsFeature) {
        wxFAIL_MSG("views need the features");
        return false;
    }
    FeatureViews.push_back(new FileOperationsViewClass(*FileOperationsFeature));
    FeatureViews.push_back(new EditorBehaviorViewClass(*EditorBehaviorFeature));
    FeatureViews.push_back(new EnvironmentViewClass(*EnvironmentFeature));
    FeatureViews.push_back(new FindInFilesViewClass(*FindInFilesFeature));
    FeatureViews.push_back(new FinderViewClass(*FinderFeature));
    FeatureViews.push_back(new OutlineViewClass(*OutlineFeature));
    FeatureViews.push_back(new PhpTagViewClass(*PhpTagFeature));
    FeatureViews.push_back(new RunConsoleViewClass(*RunConsoleFeature));
    FeatureViews.push_back(new RunBrowserViewClass(*RunBrowserFeature));
    FeatureViews.push_back(new LintViewClass(*LintFeature));
    FeatureViews.push_back(new SqlBrowserViewClass(*SqlBrowserFeature));
    // Built without a feature although EditorMessagesFeature exists; NavigationViewClass and
    // HtmlViewClass below have no feature in the list at all.
    FeatureViews.push_back(new EditorMessagesViewClass());
    FeatureViews.push_back(new RecentFilesViewClass(*RecentFilesFeature));
    FeatureViews.push_back(new DetectorViewClass(*DetectorFeature));
    FeatureViews.push_back(new TemplateFilesViewClass(*TemplateFilesFeature));
    FeatureViews.push_back(new ConfigFilesViewClass(*ConfigFilesFeature));
    FeatureViews.push_back(new FileModifiedCheckViewClass(*FileModifiedCheckFeature));
    FeatureViews.push_back(new FileWatcherViewClass(*FileWatcherFeature));
    FeatureViews.push_back(new ExplorerViewClass(*ExplorerFeature));
    FeatureViews.push_back(new LuaViewClass(*LuaFeature));
    FeatureViews.push_back(new NewUserViewClass(*NewUserFeature));
    // This view stores a reference to the feature and reads NextCheckTime through it, so both work
    // on the same time. Changing the typed pointer later would not redirect the view.
    FeatureViews.push_back(new VersionUpdateViewClass(*VersionUpdateFeature));
    FeatureViews.push_back(new TotalSearchViewClass(*TotalSearchFeature));
    FeatureViews.push_back(new DocCommentViewClass(*DocCommentFeature));
    FeatureViews.push_back(new SyntaxHighlightViewClass(*SyntaxHighlightFeature));
    FeatureViews.push_back(new ChangelogViewClass(*ChangelogFeature));
    FeatureViews.push_back(new BookmarkViewClass(*BookmarkFeature));
    FeatureViews.push_back(new DebuggerViewClass(*DebuggerFeature));
    FeatureViews.push_back(new FileCabinetViewClass(*FileCabinetFeature));
    FeatureViews.push_back(new PhpAutoCompletionViewClass(*PhpAutoCompletionFeature));
    FeatureViews.push_back(new NotebookLayoutViewClass(*NotebookLayoutFeature));
    FeatureViews.push_back(new NavigationViewClass());
    FeatureViews.push_back(new JsViewClass(*JsFeature));
    FeatureViews.push_back(new HtmlViewClass());
    FeatureViews.push_back(new FileDirtyViewClass(*FileDirtyFeature));
    FeatureViews.push_back(new CppViewClass(*CppFeature));
    FeatureViews.push_back(new RubyViewClass(*RubyFeature));
    FeatureViews.push_back(new TagIndexViewClass(*TagIndexFeature));
    return true;
}

// With an empty list the loop does nothing and the pointers are just nulled again, so a repeated
// call has no further effect.
void FeatureFactoryClass::DeleteFeatures() {
    for (FeatureClass* feature : Features) {
        // Deletes through the base pointer, in creation order from FileOperationsFeature to
        // TagIndexFeature, so FeatureClass needs a virtual destructor for the derived parts to be
        // destroyed.
        delete feature;
    }
    // Drops the dangling pointers and lets the guard in CreateFeatures pass, so a new set can be
    // created afterwards.
    Features.clear();
    // The typed pointers still hold the old addresses at this point and would pass the null test
    // in CreateViews.
    ClearFeaturePointers();
}

// Nulls the typed pointers and frees nothing; the objects belong to the list. It names the same 38
// pointers as CreateFeatures, in the same order, so the two can be compared line by line. A
// pointer left out here would dangle after DeleteFeatures.
void FeatureFactoryClass::ClearFeaturePointers() {
    // CreateViews tests this pointer, so once it is null no views can be created until
    // CreateFeatures has run again.
    FileOperationsFeature = nullptr;
    EditorBehaviorFeature = nullptr;
    EnvironmentFeature = nullptr;
    FindInFilesFeature = nullptr;
    FinderFeature = nullptr;
    FileTagFeature = nullptr;
    OutlineFeature = nullptr;
    PhpTagFeature = nullptr;
    RunConsoleFeature = nullptr;
    RunBrowserFeature = nullptr;
    LintFeature = nullptr;
    LuaFeature = nullptr;
    SqlBrowserFeature = nullptr;
    EditorMessagesFeature = nullptr;
    RecentFilesFeature = nullptr;
    DetectorFeature = nullptr;
    TemplateFilesFeature = nullptr;
    ConfigFilesFeature = nullptr;
    CppFeature = nullptr;
    FileModifiedCheckFeature = nullptr;
    FileWatcherFeature = nullptr;
    ExplorerFeature = nullptr;
    NewUserFeature = nullptr;
    VersionUpdateFeature = nullptr;
    TotalSearchFeature = nullptr;
    DocCommentFeature = nullptr;
    SyntaxHighlightFeature = nullptr;
    ChangelogFeature = nullptr;
    BookmarkFeature = nullptr;
    DebuggerFeature = nullptr;
    FileCabinetFeature = nullptr;
    PhpAutoCompletionFeature = nullptr;
    NotebookLayoutFeature = nullptr;
    JsFeature = nullptr;
    TokenTagFeature = nullptr;
    FileDirtyFeature = nullptr;
    RubyFeature = nullptr;
    TagIndexFeature = nullptr;
}

}  // namespace qvn
