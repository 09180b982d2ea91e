// Highlighting a large PHP text on open, in a real window (needs a display).
//   highlight_bench ours FILE   reads FILE into memory, opens and closes the
//       untitled PHP page the main window starts with, then times a
//       CodeControlClass given the text as TrackFile does, then
//       SyntaxHighlightViewClass::ApplyPreferences (PHP 5.4), until the whole
//       text is styled; prints "ours S php_styled_tail YES|NO" (whether the
//       last 100 KB of the text hold a PHP style, 118 or above).
//   highlight_bench peer FILE   times a plain wxStyledTextCtrl on the null
//       lexer given the same UTF-8 bytes, styled to the end the same way;
//       prints "peer S".
// One side per process: each starts on a fresh heap, so that neither reuses
// the pages the other has already touched.
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <soci/soci.h>

#include "features/syntax_highlight/syntax_highlight_view_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "gui_bench.h"
#include "project/code_control/code_control_class.h"
#include "project/events.h"
#include "project/files/file_types.h"
#include "project/tasks/sequence_class.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "themes/theme_dispatcher.h"

namespace {

using bench::Pump;
using bench::Seconds;

class BenchAppClass : public wxApp {
public:
    int Result = 1;
    std::string Mode;
    std::string Path;

    bool OnInit() override {
        Frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
        Frame->Show();
        CallAfter([this]() {
            Result = Run();
            Frame->Destroy();
            ExitMainLoop();
        });
        return true;
    }

    int Run() {
        for (int i = 0; i < 20; ++i) {
            Pump();
        }
        std::ifstream in(Path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.empty()) {
            std::fprintf(stderr, "cannot read %s\n", Path.c_str());
            return 1;
        }
        if (Mode == "ours") {
            const double ours = Ours(bytes);
            std::printf("ours %.6f php_styled_tail %s\n", ours, PhpTail ? "YES" : "NO");
        } else {
            std::printf("peer %.6f\n", Peer(bytes));
        }
        return 0;
    }

    double Ours(const std::string& bytes) {
        wxTimer timer;
        qvn::RunningThreadsClass pool;
        qvn::RunningThreadsClass sequencePool;
        qvn::SequenceRunnerClass runner(sequencePool);
        qvn::AppStateClass appState;
        qvn::AppClass hub(timer, pool, sequencePool, runner, appState);
        qvn::CodeControlOptionsClass& options = hub.Preferences.CodeControlOptions;
        qvn::CodeControlStylesInit(options);
        wxFileName tagCacheFile;
        soci::session tagCacheSession;
        qvn::GlobalsClass globals(appState, tagCacheFile, tagCacheSession);
        globals.Environment.Php.Version = dabrin::PHP_54;
        qvn::SyntaxHighlightFeatureClass feature(hub, globals);
        qvn::SyntaxHighlightViewClass view(feature);
        view.LoadMarkerBitmaps();
        qvn::FileTypeClass fileTypes;
        qvn::EventSinkClass sink;
        const icu::UnicodeString text = icu::UnicodeString::fromUTF8(bytes);

        OpenStartUpPage(view, options, fileTypes, sink);
        auto* control = new qvn::CodeControlClass(Frame, options, &fileTypes, sink);
        Frame->SendSizeEvent();
        Pump();
        const auto start = std::chrono::steady_clock::now();
        control->TrackFile(wxT("/bench/large.php"), text, wxT("UTF-8"), false);
        view.ApplyPreferences(control, options);
        while (control->GetEndStyled() < control->GetLength()) {
            Pump();
        }
        const double seconds = Seconds(start);
        PhpTail = false;
        const int length = control->GetLength();
        for (int pos = std::max(0, length - 100 * 1024); pos < length && !PhpTail; ++pos) {
            PhpTail = control->GetStyleAt(pos) >= 118;
        }
        control->Destroy();
        Pump();
        globals.Close();
        return seconds;
    }

    // The main window starts with an untitled PHP page, highlighted and
    // painted, before any file is opened: the editor's fonts are loaded by
    // then, as they are when a file is opened in the running application.
    void OpenStartUpPage(qvn::SyntaxHighlightViewClass& view, qvn::CodeControlOptionsClass& options,
                         qvn::FileTypeClass& fileTypes, qvn::EventSinkClass& sink) {
        auto* page = new qvn::CodeControlClass(Frame, options, &fileTypes, sink);
        page->SetFileType(qvn::FileTypeClass::FILE_TYPE_PHP);
        Frame->SendSizeEvent();
        view.ApplyPreferences(page, options);
        page->Update();
        Pump();
        page->Destroy();
        Pump();
    }

    double Peer(const std::string& bytes) {
        auto* control = new wxStyledTextCtrl(Frame);
        Frame->SendSizeEvent();
        Pump();
        const auto start = std::chrono::steady_clock::now();
        control->SetTextRaw(bytes.c_str());
        control->SetLexer(wxSTC_LEX_NULL);
        control->Colourise(0, -1);
        while (control->GetEndStyled() < control->GetLength()) {
            Pump();
        }
        const double seconds = Seconds(start);
        control->Destroy();
        Pump();
        return seconds;
    }

    wxFrame* Frame = nullptr;
    bool PhpTail = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[1]) != "ours" && std::string(argv[1]) != "peer")) {
        std::fprintf(stderr, "usage: highlight_bench ours|peer FILE\n");
        return 2;
    }
    auto* app = new BenchAppClass();
    app->Mode = argv[1];
    app->Path = argv[2];
    return bench::RunGuiBench(app, argv);
}
