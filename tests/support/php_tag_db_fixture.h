// A tag cache with a file index and a PHP tag index (PHP 5.4) on the test's
// session, and readers of the rows the PHP index writes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "project/index/file_index_class.h"
#include "project/index/file_tags.h"
#include "support/tag_db_fixture.h"
#include "project_php/php_index_class.h"

namespace qvn_test {

class PhpTagFixtureClass : public TagDbFixtureClass {
protected:
    PhpTagFixtureClass() : FileIndex(Session), PhpIndex(Session) {
        FileIndex.FileExtensions = {"*.php", "*.txt", "*.bin"};
        PhpIndex.PhpFileExtensions = {"*.php"};
        PhpIndex.SetVersion(dabrin::PHP_54);
    }

    // One walk of the files under a source root, as the index list runs it.
    void WalkFiles(const wxString& root, const std::vector<wxString>& files) {
        qvn::IndexClass* indexes[] = {&FileIndex, &PhpIndex};
        for (qvn::IndexClass* index : indexes) {
            index->BeginIndex(root);
        }
        for (const wxString& file : files) {
            for (qvn::IndexClass* index : indexes) {
                index->Walk(file);
            }
        }
        for (qvn::IndexClass* index : indexes) {
            index->EndIndex();
        }
    }

    // The resources rows of one file (every file when 0), in id order.
    std::vector<std::string> Resources(int fileTagId = 0) {
        std::string sql =
            "SELECT type, key, identifier, class_name, namespace_name, signature, return_type, "
            "replace(comment, char(10), '\\n'), is_protected, is_private, is_static, has_variable_args "
            "FROM resources";
        if (fileTagId) {
            sql += " WHERE file_tag_id = " + std::to_string(fileTagId);
        }
        return Rows(sql + " ORDER BY id");
    }

    std::vector<std::string> Traits() {
        return Rows(
            "SELECT key, class_name, namespace_name, trait_name, trait_namespace_name, aliases, instead_ofs "
            "FROM trait_resources ORDER BY rowid");
    }

    // The key of every item with n-grams and its piece count, by item.
    std::vector<std::string> NgramItems() {
        return Rows(
            "SELECT r.key, COUNT(*) FROM ngram_resources n JOIN resources r ON r.id = n.item_id "
            "GROUP BY n.item_id ORDER BY n.item_id");
    }

    // n-gram rows whose item is no resources row.
    long long OrphanNgrams() {
        return Count("SELECT COUNT(*) FROM ngram_resources WHERE item_id NOT IN (SELECT id FROM resources)");
    }

    int FileId(const wxString& path) {
        qvn::FileTagClass tag;
        return qvn::FileTagByFullPathExact(Session, path, tag) ? tag.FileId : 0;
    }

    qvn::FileIndexClass FileIndex;
    qvn::PhpIndexClass PhpIndex;
};

}  // namespace qvn_test
