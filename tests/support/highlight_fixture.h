// A real editor control in a frame with the editor options styled by the
// first theme, for the syntax-highlighting and completion tests.
#pragma once

#include <memory>

#include <wx/timer.h>

#include "support/code_control_fixture.h"
#include "features/syntax_highlight/syntax_highlight_apply.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/tasks/sequence_class.h"
#include "themes/theme_dispatcher.h"

namespace qvn_test {

// A hub with its real pools and app state, for the features and views.
class TestHubClass {
public:
    TestHubClass() : Hub(std::make_unique<qvn::AppClass>(Timer, Pool, SequencePool, Runner, AppState)) {}

    wxTimer Timer;
    qvn::RunningThreadsClass Pool;
    qvn::RunningThreadsClass SequencePool;
    qvn::SequenceRunnerClass Runner{SequencePool};
    qvn::AppStateClass AppState;
    std::unique_ptr<qvn::AppClass> Hub;
};

class HighlightTest : public CodeControlTest {
protected:
    // The program's own assets (bitmaps), whatever directories an earlier
    // test of the run left set.
    HighlightTest() {
        qvn::SetAssetDirectories(qvn::AssetDirectoriesClass());
        qvn::CodeControlStylesInit(Options);
    }

    // Sets the control up as the view does, with the bitmaps loaded.
    void Apply(int phpVersion = 0) {
        Bitmaps.Load();
        qvn::ApplySyntaxHighlight(Control, Options, Bitmaps, phpVersion);
    }

    // Puts the text into an untitled control of that type and applies.
    void ApplyText(int fileType, const std::string& utf8, int phpVersion = 0) {
        Control->SetFileType(fileType);
        Control->SetTextRaw(utf8.c_str());
        Apply(phpVersion);
    }

    qvn::SyntaxHighlightBitmapsClass Bitmaps;
};

}  // namespace qvn_test
