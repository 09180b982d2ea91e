// The editors' text cursor, built from the shipped image when the editor
// options load (a cursor needs a display).
#include <gtest/gtest.h>

#include <wx/fileconf.h>

#include "project/files/assets.h"
#include "support/cache_db_log_capture.h"
#include "project/code_control/code_control_options_class.h"
#include "support/temp_dir.h"

// Loads the editor options twice and looks at the cursor and the log: first with the asset
// directories as they stand, expecting a usable cursor and no error, then with directories that
// lack the image, expecting one error and no valid cursor.
TEST(TextCursorGui, LoadBuildsTheCursorFromTheShippedImage) {
    wxFileConfig config("quorvin-test", wxEmptyString, wxEmptyString, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    qvn::CacheDbLogCaptureClass log;
    qvn::CodeControlOptionsClass options;
    options.Load(&config);
    ASSERT_TRUE(options.TextCursor.IsOk());
    EXPECT_TRUE(log.Errors().empty());
}

TEST(TextCursorGui, AMissingImageLogsOneErrorAndKeepsTheDefaultCursor) {
    qvn_test::TempDirClass dir("no-cursor-image");
    qvn::AssetDirectoriesClass dirs;
    dirs.ExecutableDirectory = dir.Join("bin");  // its ../assets holds nothing
    qvn::SetAssetDirectories(dirs);
    wxFileConfig config("quorvin-test", wxEmptyString, wxEmptyString, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    qvn::CodeControlOptionsClass options;
    {
        // The capture lives only in this block, around the one call whose errors are counted.
        qvn::CacheDbLogCaptureClass log;
        options.Load(&config);
        ASSERT_EQ(1u, log.Errors().size());
        EXPECT_TRUE(log.Errors()[0].StartsWith("Could not load file: white_TIbeamCursor")) << log.Errors()[0];
    }
    // The directories are set globally, not passed to Load, so defaults go back in before other
    // tests look for assets.
    qvn::SetAssetDirectories(qvn::AssetDirectoriesClass());
    EXPECT_FALSE(options.TextCursor.IsOk());
}
