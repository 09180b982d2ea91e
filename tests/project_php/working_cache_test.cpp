// Working caches and their keeping by the tag cache front end.
#include "project_php/tag_cache_class.h"
#include "project_php/working_cache_class.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace qvn;

namespace {

// Parses real texts with one working cache, then passes bare caches through the tag cache front
// end that keeps them by identifier. The first test depends on the order of its updates, since
// each one starts from the table the last one left. The second follows the ownership of raw
// pointers as they are registered, replaced, taken and removed.
TEST(WorkingCacheTest, UpdateKeepsOrReplacesTheTable) {
    qvn_test::TempDirClass dir("working");
    wxString file = dir.Write("a.php", "<?php $fromDisk = 1;");
    SymbolTableClass previous;
    WorkingCacheClass cache;
    cache.Init(file, "File_1_1", false, dabrin::PHP_54, true, previous);
    EXPECT_TRUE(cache.Update(UnicodeString(), previous));
    // With an empty text the file on disk is parsed: 14 superglobals and $fromDisk make 15.
    EXPECT_EQ(15u, cache.SymbolTable.ScopeSymbols(UnicodeString(), UnicodeString()).size());
    EXPECT_FALSE(cache.Update(UNICODE_STRING_SIMPLE("<?php $a = "), previous));
    EXPECT_TRUE(cache.Update(UNICODE_STRING_SIMPLE("<?php $b = 1; $c = 2;"), previous));
    // The table is replaced, not merged: 14 superglobals with $b and $c make 16, and $fromDisk is
    // gone.
    EXPECT_EQ(16u, cache.SymbolTable.ScopeSymbols(UnicodeString(), UnicodeString()).size());
}

TEST(WorkingCacheTest, FrontEndOwnsRegisteredCaches) {
    TagCacheClass tagCache;
    auto* first = new WorkingCacheClass;
    auto* second = new WorkingCacheClass;
    EXPECT_TRUE(tagCache.RegisterWorking("File_1_1", first));
    // A refused cache stays with the caller, which is why second can still be handed to
    // ReplaceWorking below.
    EXPECT_FALSE(tagCache.RegisterWorking("File_1_1", second));
    EXPECT_EQ(&first->SymbolTable, tagCache.GetWorking("File_1_1"));
    EXPECT_TRUE(tagCache.ReplaceWorking("File_1_1", second));
    EXPECT_EQ(&second->SymbolTable, tagCache.GetWorking("File_1_1"));
    // A taken cache is the caller's, and the identifier takes a new one.
    std::unique_ptr<WorkingCacheClass> taken = tagCache.TakeWorking("File_1_1");
    EXPECT_EQ(second, taken.get());
    EXPECT_EQ(nullptr, tagCache.GetWorking("File_1_1"));
    EXPECT_EQ(nullptr, tagCache.TakeWorking("File_9_9"));
    EXPECT_TRUE(tagCache.RegisterWorking("File_1_1", new WorkingCacheClass));
    tagCache.RemoveWorking("File_1_1");
    tagCache.RemoveWorking("File_9_9");
    EXPECT_EQ(nullptr, tagCache.GetWorking("File_1_1"));
    EXPECT_TRUE(tagCache.RegisterWorking("File_2_2", new WorkingCacheClass));
    tagCache.Clear();
    EXPECT_EQ(nullptr, tagCache.GetWorking("File_2_2"));
}

}  // namespace
