// PHP completion and call tips in a real editor (needs a display), for
// bench/compare/complete: the project's tags in DB (made by index_bench),
// PHP's own in PHPDB; the largest class file under the roots that dabrin 5.4
// parses is opened with its working cache; then at the start of method
// bodies "$this->", "self::", "CLASS::", "$var->" and a function prefix are
// typed, the last key through the display, timed from the arrival of that
// key's press at the editor until the arrival of its release, between which
// the completion runs and its popup shows; "strlen(" the same, its call tip
// then active.
//   complete_bench DB PHPDB PROBES ROOT...
// Prints "file F", "complete p50 N ms p99 N ms", "calltip p50 N ms p99 N ms"
// and writes each probe as "LINE COLUMN TEXT" (0-based line, UTF-16 column
// after the text) to PROBES for the peer's driver.
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dabrin/parser_class.h>

#include "features/php_auto_completion/php_auto_completion_view_class.h"
#include "features/syntax_highlight/syntax_highlight_apply.h"
#include "gui_bench.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/code_control/auto_completion_suggestion_list_box_class.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/code_control_options_class.h"
#include "project/events.h"
#include "project/files/file_types.h"
#include "project/tasks/sequence_class.h"
#include "project/db/sqlite.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"
#include "themes/theme_dispatcher.h"

namespace {

using bench::Pump;

std::string ReadFile(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The largest .php file under the roots holding a class that parses.
wxString LargestClassFile(const std::vector<wxString>& roots, std::string& text) {
    std::vector<std::pair<wxULongLong, wxString>> files;
    for (const wxString& root : roots) {
        wxArrayString found;
        wxDir::GetAllFiles(root, &found, "*.php");
        for (const wxString& file : found) {
            files.emplace_back(wxFileName::GetSize(file), file);
        }
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    dabrin::ParserClass parser;
    parser.SetVersion(dabrin::PHP_54);
    for (const auto& entry : files) {
        text = ReadFile(entry.second);
        if (text.find("\nclass ") == std::string::npos) {
            continue;
        }
        dabrin::LintResultsClass results;
        if (parser.LintString(icu::UnicodeString::fromUTF8(text), results)) {
            return entry.second;
        }
    }
    return wxString();
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    size_t index = static_cast<size_t>(p * (values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

class BenchAppClass : public wxApp {
public:
    int Result = 1;
    int Argc = 0;
    char** Argv = nullptr;

    BenchAppClass()
        : Hub(Timer, Pool, SequencePool, Runner, State),
          Globals(State, DbFile, Session),
          SqlGlobals(State),
          Feature(Hub, Globals, SqlGlobals),
          View(Feature) {}

    bool OnInit() override {
        Frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 700));
        qvn::CodeControlStylesInit(Options);
        Control = new qvn::CodeControlClass(Frame, Options, &FileTypes, Sink);
        Frame->Show();
        // The probe key's press and release as the control receives them;
        // modifier keys are not the probe.
        Control->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() != WXK_SHIFT) {
                KeyDown = std::chrono::steady_clock::now();
            }
            event.Skip();
        });
        Control->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() != WXK_SHIFT && KeyDown != std::chrono::steady_clock::time_point()) {
                KeyUp = std::chrono::steady_clock::now();
            }
            event.Skip();
        });
        CallAfter([this]() {
            Result = Run();
            Frame->Destroy();
            ExitMainLoop();
        });
        return true;
    }

    int OnExit() override {
        Globals.Close();
        return wxApp::OnExit();
    }

    int Run() {
        if (Argc < 5) {
            std::fprintf(stderr, "usage: complete_bench DB PHPDB PROBES ROOT...\n");
            return 2;
        }
        DbFile.Assign(wxString::FromUTF8(Argv[1]));
        if (!qvn::SqliteOpen(Session, DbFile.GetFullPath())) {
            return 1;
        }
        std::vector<wxString> roots;
        qvn::ProjectClass project;
        for (int i = 4; i < Argc; ++i) {
            roots.push_back(wxString::FromUTF8(Argv[i]));
            project.AddSource(roots.back());
        }
        State.Projects.push_back(project);
        auto* finders = new qvn::TagFinderListClass;
        finders->InitGlobalTag(DbFile);
        finders->InitNativeTag(wxFileName(wxString::FromUTF8(Argv[2])));
        Globals.TagCache.RegisterGlobal(finders);
        Globals.Environment.Php.Version = dabrin::PHP_54;

        std::string text;
        const wxString file = LargestClassFile(roots, text);
        if (file.empty()) {
            std::fprintf(stderr, "no class file parses\n");
            return 1;
        }
        std::printf("file %s\n", static_cast<const char*>(file.utf8_str()));
        if (!Control->LoadAndTrackFile(file)) {
            return 1;
        }
        Bitmaps.Load();
        qvn::ApplySyntaxHighlight(Control, Options, Bitmaps, 1);
        qvn::CodeControlEventClass opened(qvn::EVENT_APP_FILE_OPENED, Control);
        View.ProcessEvent(opened);
        auto* cache = new qvn::WorkingCacheClass;
        cache->Init(file, Control->GetIdString(), false, dabrin::PHP_54, false, cache->SymbolTable);
        if (!cache->Update(Control->GetSafeText(), cache->SymbolTable)) {
            delete cache;
            return 1;
        }
        Globals.TagCache.ReplaceWorking(Control->GetIdString(), cache);
        for (int i = 0; i < 20; ++i) {
            Pump();
        }
        return Probe(text);
    }

    // The caret positions: the start of each method body (after its "{",
    // on the line of the signature or on the next one).
    std::vector<int> BodyStarts() {
        std::vector<int> starts;
        const int lines = Control->GetLineCount();
        for (int line = 0; line + 1 < lines; ++line) {
            const wxString content = Control->GetLine(line).Strip(wxString::both);
            if (!content.Contains("function ") || Control->GetLineIndentation(line) == 0) {
                continue;
            }
            if (content.EndsWith("{")) {
                starts.push_back(Control->GetLineEndPosition(line));
            } else if (Control->GetLine(line + 1).Strip(wxString::both) == "{") {
                starts.push_back(Control->GetLineEndPosition(line + 1));
            }
        }
        return starts;
    }

    // Types text at pos, the last character through the display; the
    // milliseconds from that key press until done() holds (at most 2 s).
    template <typename Done>
    double TypeAndTime(int pos, const std::string& text, Done done) {
        Control->GotoPos(pos);
        Control->AddText("\n" + text.substr(0, text.size() - 1));
        Control->SetFocus();
        for (int i = 0; i < 3; ++i) {
            Pump();
        }
        const char last = text.back();
        const bool shifted = strchr(">:(", last) != nullptr;
        wxUIActionSimulator simulator;
        const int before = Control->GetLength();
        const auto start = std::chrono::steady_clock::now();
        KeyDown = KeyUp = std::chrono::steady_clock::time_point();
        simulator.Char(static_cast<unsigned char>(last), shifted ? wxMOD_SHIFT : wxMOD_NONE);
        while (!(Control->GetLength() > before && done() && KeyUp != std::chrono::steady_clock::time_point()) &&
               bench::Seconds(start) < 2) {
            Pump();
        }
        // From the key's arrival to its release's arrival: the key's whole
        // handling, the completion and the popup's showing lie between.
        const double ms = std::chrono::duration<double>(KeyUp - KeyDown).count() * 1000;
        const int caretLine = Control->GetCurrentLine();
        const int column = Control->ByteToCharacterPosition(Control->GetCurrentPos()) -
                           Control->ByteToCharacterPosition(Control->PositionFromLine(caretLine));
        Probes << caretLine << " " << column << " " << text << "\n";
        Control->GetAutoCompletion().HidePopup();
        Control->CallTipCancel();
        Control->SetTargetStart(pos);
        Control->SetTargetEnd(Control->GetCurrentPos());
        Control->ReplaceTarget(wxEmptyString);
        return ms;
    }

    int Probe(const std::string& text) {
        Probes.open(Argv[3]);
        std::string className;
        const size_t at = text.find("\nclass ");
        for (size_t i = at + 7; i < text.size() && (isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_');
             ++i) {
            className += text[i];
        }
        const std::vector<std::string> kinds = {"$this->", "self::", className + "::", "$var->", "str"};
        std::vector<int> starts = BodyStarts();
        if (starts.empty()) {
            return 1;
        }
        std::vector<double> complete;
        std::vector<double> calltip;
        for (int i = 0; i < 200; ++i) {
            const int pos = starts[(i / static_cast<int>(kinds.size())) % starts.size()];
            const std::string& kind = kinds[i % kinds.size()];
            // "$var->" on a variable the body just made of the class.
            const std::string probe = kind == "$var->" ? "$var = new " + className + "(); $var->" : kind;
            // Completion runs inside the key's handling: once the character is
            // in, the popup is shown (or, finding nothing, was not).
            complete.push_back(TypeAndTime(pos, probe, [] { return true; }));
            if (i % 5 == 0) {
                calltip.push_back(TypeAndTime(pos, "strlen(", [this] { return Control->CallTipActive(); }));
            }
        }
        std::printf("complete p50 %.3f ms p99 %.3f ms\n", Percentile(complete, 0.5), Percentile(complete, 0.99));
        std::printf("calltip p50 %.3f ms p99 %.3f ms\n", Percentile(calltip, 0.5), Percentile(calltip, 0.99));
        return 0;
    }

    wxTimer Timer;
    qvn::RunningThreadsClass Pool;
    qvn::RunningThreadsClass SequencePool;
    qvn::SequenceRunnerClass Runner{SequencePool};
    qvn::AppStateClass State;
    qvn::AppClass Hub;
    wxFileName DbFile;
    soci::session Session;
    qvn::GlobalsClass Globals;
    qvn::SqlGlobalsClass SqlGlobals;
    qvn::PhpAutoCompletionFeatureClass Feature;
    qvn::PhpAutoCompletionViewClass View;
    qvn::CodeControlOptionsClass Options;
    qvn::FileTypeClass FileTypes;
    qvn::EventSinkClass Sink;
    qvn::SyntaxHighlightBitmapsClass Bitmaps;
    wxFrame* Frame = nullptr;
    qvn::CodeControlClass* Control = nullptr;
    std::ofstream Probes;
    std::chrono::steady_clock::time_point KeyDown;
    std::chrono::steady_clock::time_point KeyUp;
};

}  // namespace

int main(int argc, char** argv) {
    auto* app = new BenchAppClass();
    app->Argc = argc;
    app->Argv = argv;
    return bench::RunGuiBench(app, argv);
}
