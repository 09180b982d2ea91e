#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "features/explorer/file_listing_widget_class.h"
#include "project/files/file_types.h"

using namespace qvn;

namespace {

// The list's image of each name is the one the file-type lookup gives, for
// the default lists and for lists whose patterns are not all "*.EXT".
TEST(ExplorerFileImagesTest, AgreesWithTheFileTypeLookup) {
    FileTypeClass defaults;
    FileTypeClass custom;
    custom.PhpFileExtensions = wxT("*.php;*.blade.php;index.*;;*.p?p");
    custom.CssFileExtensions = wxT("*.css;style*");
    custom.MiscFileExtensions = wxT("*;*.txt");
    const std::vector<std::string> names = {
        "a.php",   "b.php",     "A.PHP",      ".php",        "x.blade.php", "index.html", "index.css",
        "page.pxp", "style.js", "style.css",  "crontab",     "Capfile",     ".htaccess",  "notes.txt",
        "noext",   "dot.",      "a.tar.gz",   "x.cpp",       "x.h",         "-lead.sql",  "caf\xC3\xA9.md",
        "q \"u\".js", "new\nline.yml", "two.dots.rb"};
    for (const FileTypeClass* types : {&defaults, &custom}) {
        ExplorerFileImagesClass images(*types);
        // Twice over: the second pass reads what the first remembered.
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::string& raw : names) {
                wxString name = wxString::FromUTF8(raw.c_str());
                SCOPED_TRACE(name + (types == &custom ? " (custom)" : " (defaults)"));
                EXPECT_EQ(images.ImageOf(name), FileTypeImageIdFromFullPath(*types, wxFileName("/d/" + name)));
            }
        }
    }
}

}  // namespace
