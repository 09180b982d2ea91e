// Creates every feature and every view of the program in one fixed order,
// keeps them and deletes them. The order is the order in which features are
// registered with the hub (and so receive app-wide events, load their settings
// and add their sequence steps) and in which views fill the menus and panes.
// The project feature and its view are appended by the application's hooks.
//
// Threads: GUI thread only. Ownership: the factory owns the features and the
// views in its lists.
#pragma once

#include <vector>

#include "project/view/feature_view_class.h"

namespace qvn {

class AppClass;
class FeatureClass;
class GlobalsClass;
class JsTagCacheClass;
class SqlGlobalsClass;

class FileOperationsFeatureClass;
class EditorBehaviorFeatureClass;
class EnvironmentFeatureClass;
class FindInFilesFeatureClass;
class FinderFeatureClass;
class FileTagFeatureClass;
class OutlineFeatureClass;
class PhpTagFeatureClass;
class RunConsoleFeatureClass;
class RunBrowserFeatureClass;
class LintFeatureClass;
class LuaFeatureClass;
class SqlBrowserFeatureClass;
class EditorMessagesFeatureClass;
class RecentFilesFeatureClass;
class DetectorFeatureClass;
class TemplateFilesFeatureClass;
class ConfigFilesFeatureClass;
class CppFeatureClass;
class FileModifiedCheckFeatureClass;
class FileWatcherFeatureClass;
class ExplorerFeatureClass;
class NewUserFeatureClass;
class VersionUpdateFeatureClass;
class TotalSearchFeatureClass;
class DocCommentFeatureClass;
class SyntaxHighlightFeatureClass;
class ChangelogFeatureClass;
class BookmarkFeatureClass;
class DebuggerFeatureClass;
class FileCabinetFeatureClass;
class PhpAutoCompletionFeatureClass;
class NotebookLayoutFeatureClass;
class JsFeatureClass;
class TokenTagFeatureClass;
class FileDirtyFeatureClass;
class RubyFeatureClass;
class TagIndexFeatureClass;

// The number of features and of views the factory creates.
constexpr size_t FACTORY_FEATURE_COUNT = 38;
constexpr size_t FACTORY_VIEW_COUNT = 38;

class FeatureFactoryClass {
public:
    FeatureFactoryClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals, JsTagCacheClass& jsTagCache);
    // DeleteFeatures, then DeleteViews.
    ~FeatureFactoryClass();

    FeatureFactoryClass(const FeatureFactoryClass&) = delete;
    FeatureFactoryClass& operator=(const FeatureFactoryClass&) = delete;

    // Creates the 38 features in order. A second call is an assertion
    // ("features can only be created once") and returns false, creating nothing.
    bool CreateFeatures();
    // Creates the 38 views in order, from the features. False (an assertion,
    // "views can only be created once") while views exist. Needs the features.
    bool CreateViews();
    // Deletes every feature in list order and clears the pointers. The caller
    // unregisters them from the hub first.
    void DeleteFeatures();
    // Deletes every view in list order. The caller unregisters them first.
    // (Inline: the main frame calls it without linking the factory.)
    void DeleteViews() {
        for (FeatureViewClass* view : FeatureViews) {
            delete view;
        }
        FeatureViews.clear();
    }

    // Creation order; the application's hooks append the project feature and view.
    std::vector<FeatureClass*> Features;
    std::vector<FeatureViewClass*> FeatureViews;

    FileOperationsFeatureClass* FileOperationsFeature = nullptr;
    EditorBehaviorFeatureClass* EditorBehaviorFeature = nullptr;
    EnvironmentFeatureClass* EnvironmentFeature = nullptr;
    FindInFilesFeatureClass* FindInFilesFeature = nullptr;
    FinderFeatureClass* FinderFeature = nullptr;
    FileTagFeatureClass* FileTagFeature = nullptr;
    OutlineFeatureClass* OutlineFeature = nullptr;
    PhpTagFeatureClass* PhpTagFeature = nullptr;
    RunConsoleFeatureClass* RunConsoleFeature = nullptr;
    RunBrowserFeatureClass* RunBrowserFeature = nullptr;
    LintFeatureClass* LintFeature = nullptr;
    LuaFeatureClass* LuaFeature = nullptr;
    SqlBrowserFeatureClass* SqlBrowserFeature = nullptr;
    EditorMessagesFeatureClass* EditorMessagesFeature = nullptr;
    RecentFilesFeatureClass* RecentFilesFeature = nullptr;
    DetectorFeatureClass* DetectorFeature = nullptr;
    TemplateFilesFeatureClass* TemplateFilesFeature = nullptr;
    ConfigFilesFeatureClass* ConfigFilesFeature = nullptr;
    CppFeatureClass* CppFeature = nullptr;
    FileModifiedCheckFeatureClass* FileModifiedCheckFeature = nullptr;
    FileWatcherFeatureClass* FileWatcherFeature = nullptr;
    ExplorerFeatureClass* ExplorerFeature = nullptr;
    NewUserFeatureClass* NewUserFeature = nullptr;
    VersionUpdateFeatureClass* VersionUpdateFeature = nullptr;
    TotalSearchFeatureClass* TotalSearchFeature = nullptr;
    DocCommentFeatureClass* DocCommentFeature = nullptr;
    SyntaxHighlightFeatureClass* SyntaxHighlightFeature = nullptr;
    ChangelogFeatureClass* ChangelogFeature = nullptr;
    BookmarkFeatureClass* BookmarkFeature = nullptr;
    DebuggerFeatureClass* DebuggerFeature = nullptr;
    FileCabinetFeatureClass* FileCabinetFeature = nullptr;
    PhpAutoCompletionFeatureClass* PhpAutoCompletionFeature = nullptr;
    NotebookLayoutFeatureClass* NotebookLayoutFeature = nullptr;
    JsFeatureClass* JsFeature = nullptr;
    TokenTagFeatureClass* TokenTagFeature = nullptr;
    FileDirtyFeatureClass* FileDirtyFeature = nullptr;
    RubyFeatureClass* RubyFeature = nullptr;
    TagIndexFeatureClass* TagIndexFeature = nullptr;

private:
    template <typename T>
    void Add(T*& pointer, T* feature);
    void ClearFeaturePointers();

    AppClass& App;
    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;
    JsTagCacheClass& JsTagCache;
};

}  // namespace qvn
