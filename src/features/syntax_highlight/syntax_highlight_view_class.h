// The syntax highlighter's view: sets every editor up for the language of its
// file (lexer, keywords, styles, markers, margins, folding) when it is created
// or opened, after an untitled page was saved under a name, and again on
// every editor after the preferences were saved.
//
// Threads: GUI thread only. The view holds the marker bitmaps for its life.
#pragma once

#include "features/syntax_highlight/syntax_highlight_apply.h"
#include "features/syntax_highlight/syntax_highlight_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class CodeControlEventClass;

class SyntaxHighlightViewClass : public FeatureViewClass {
public:
    explicit SyntaxHighlightViewClass(SyntaxHighlightFeatureClass& feature);
    ~SyntaxHighlightViewClass() override;

    // Sets the control up for its file type from the options, with the PHP
    // version of the feature. Loads the marker bitmaps first when they are
    // not loaded yet; a marker whose bitmap does not load stays undefined.
    // Applying it again gives the same result.
    void ApplyPreferences(CodeControlClass* control, CodeControlOptionsClass& options);

    // The "Styles & Colors" page, whose previews this view styles.
    void AddPreferenceWindow(wxBookCtrlBase* parent) override;

    // Loads each of the five marker bitmaps that is not valid yet.
    void LoadMarkerBitmaps();

    const SyntaxHighlightBitmapsClass& GetBitmaps() const { return Bitmaps; }

    SyntaxHighlightFeatureClass& Feature;

private:
    void OnAppFileNew(CodeControlEventClass& event);
    void OnAppFileOpened(CodeControlEventClass& event);
    void OnAppReady(wxCommandEvent& event);
    void OnPreferencesSaved(wxCommandEvent& event);
    void OnAppFileSavedAs(wxCommandEvent& event);

    CodeControlOptionsClass& AppOptions();

    SyntaxHighlightBitmapsClass Bitmaps;
};

}  // namespace qvn
