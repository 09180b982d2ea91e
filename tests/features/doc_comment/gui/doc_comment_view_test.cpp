// The doc-comment popup on a real PHP editor: what it shows for which tag,
// the status texts, the hover switch, the manual link, closing after the
// event and one popup per editor.
#include <gtest/gtest.h>

#include "support/completion_editor_fixture.h"
#include "features/doc_comment/doc_comment_view_class.h"

using namespace qvn;

namespace {

class DocCommentViewTest : public qvn_test::CompletionEditorTest {
protected:
    DocCommentViewTest() : DocFeature(Hub, Globals), View(DocFeature) {
        View.LaunchBrowser = [this](const wxString& url) {
            Launched.push_back(url);
            return true;
        };
        BuildWorkingCache("<?php\n$s = new Shop();\n", Control->GetIdString());
    }

    // Sets the text and shows the popup at the caret, as the menu does.
    DocCommentPanelClass* Show(const std::string& text) {
        SetText(text);
        View.LastStatusText.clear();
        View.ShowDocComment(Control, Control->GetCurrentPos());
        return DocCommentViewClass::FindPanel(Control);
    }

    void Hover(int pos) {
        wxCommandEvent hover(EVENT_CODE_CONTROL_HOVER);
        hover.SetInt(pos);
        hover.SetEventObject(Control);
        View.ProcessEvent(hover);
    }

    int Panels() {
        int count = 0;
        for (wxWindow* child : Control->GetChildren()) {
            count += child->GetName() == "DocComment" ? 1 : 0;
        }
        return count;
    }

    static std::string Text(DocCommentPanelClass* panel) { return std::string(panel->Text->GetValue().utf8_str()); }

    DocCommentFeatureClass DocFeature;
    DocCommentViewClass View;
    std::vector<wxString> Launched;
};

TEST_F(DocCommentViewTest, ContentByTag) {
    DocCommentPanelClass* panel = Show("<?php\n$s = new Shop();\n$s->sa|ve(1, 2);\n");
    ASSERT_NE(nullptr, panel);
    EXPECT_NE(std::string::npos, Text(panel).find("Shop::save")) << Text(panel);
    EXPECT_NE(std::string::npos, Text(panel).find("public function save($a, $b)")) << Text(panel);
    EXPECT_NE(std::string::npos, Text(panel).find("Saves it.")) << Text(panel);
    EXPECT_FALSE(panel->ManualLink->IsShown());
    panel->Close();
    qvn_test::Pump(50);

    // A typed property (private: asked inside its class): its type in brackets.
    BuildWorkingCache(qvn_test::ShopSource, Control->GetIdString());
    const std::string source = qvn_test::ShopSource;
    const size_t body = source.find("$tax = 2; ") + 10;
    panel = Show(source.substr(0, body) + "$this->na|me; " + source.substr(body));
    ASSERT_NE(nullptr, panel);
    EXPECT_NE(std::string::npos, Text(panel).find("[ string ]")) << Text(panel);
    panel->Close();
    qvn_test::Pump(50);

    // No popup for a class or an untyped property, even with a comment.
    EXPECT_EQ(nullptr, Show("<?php\nShopI|tem::x;\n"));
    EXPECT_NE(std::string::npos, View.LastStatusText.find("No content for ")) << View.LastStatusText;
    EXPECT_EQ(nullptr, Show(source.substr(0, body) + "$this->op|en; " + source.substr(body)));
    EXPECT_NE(std::string::npos, View.LastStatusText.find("No content for ")) << View.LastStatusText;
    // Nothing known: a message, no popup.
    EXPECT_EQ(nullptr, Show("<?php\nzzq_no|thing();\n"));
    EXPECT_FALSE(View.LastStatusText.empty());
    // Not PHP: nothing at all.
    Control->SetFileType(FileTypeClass::FILE_TYPE_CSS);
    EXPECT_EQ(nullptr, Show("<?php\nstr|len(1);\n"));
    EXPECT_TRUE(View.LastStatusText.empty());
}

TEST_F(DocCommentViewTest, ManualLinkOfNativeFunctions) {
    DocCommentPanelClass* panel = Show("<?php\nstr|len('a');\n");
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(panel->ManualLink->IsShown());
    EXPECT_EQ(wxString(PhpManualSiteAddress) + "strlen", panel->ManualLink->GetURL());
    wxHyperlinkEvent click(panel->ManualLink, panel->ManualLink->GetId(), panel->ManualLink->GetURL());
    panel->ManualLink->GetEventHandler()->ProcessEvent(click);
    qvn_test::Pump(100);
    EXPECT_EQ(0, Panels());
    ASSERT_EQ(1u, Launched.size());
    EXPECT_EQ(wxString(PhpManualSiteAddress) + "strlen", Launched[0]);

    panel = Show("<?php\nshop_cl|ose();\n");
    ASSERT_NE(nullptr, panel);
    EXPECT_FALSE(panel->ManualLink->IsShown());
}

TEST_F(DocCommentViewTest, ClosingAndOnePerEditor) {
    DocCommentPanelClass* panel = Show("<?php\nstr|len('a');\n");
    ASSERT_NE(nullptr, panel);
    // A second request while one is open: still one popup.
    Hover(Control->GetCurrentPos());
    EXPECT_EQ(1, Panels());
    // Escape closes it after the key's event, not during it.
    wxKeyEvent escape(wxEVT_KEY_DOWN);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(panel->Text);
    panel->Text->GetEventHandler()->ProcessEvent(escape);
    EXPECT_EQ(panel, DocCommentViewClass::FindPanel(Control));
    qvn_test::Pump(50);
    EXPECT_EQ(0, Panels());

    panel = Show("<?php\nstr|len('a');\n");
    ASSERT_NE(nullptr, panel);
    wxHyperlinkEvent close(panel->CloseLink, panel->CloseLink->GetId(), wxEmptyString);
    panel->CloseLink->GetEventHandler()->ProcessEvent(close);
    EXPECT_EQ(1, Panels());
    qvn_test::Pump(50);
    EXPECT_EQ(0, Panels());
    EXPECT_TRUE(Launched.empty());
}

TEST_F(DocCommentViewTest, HoverFollowsTheOptionAndCountsUtf16) {
    // Characters of two and four bytes before the symbol.
    SetText("<?php\n$u = 'caf\xC3\xA9 \xF0\x9D\x84\x9E';\nstr|len($u);\n");
    Hub.Preferences.CodeControlOptions.EnableCallTipsOnMouseHover = false;
    Hover(Control->GetCurrentPos());
    EXPECT_EQ(0, Panels());
    Hub.Preferences.CodeControlOptions.EnableCallTipsOnMouseHover = true;
    Hover(-1);
    EXPECT_EQ(0, Panels());
    Hover(Control->GetCurrentPos());
    DocCommentPanelClass* panel = DocCommentViewClass::FindPanel(Control);
    ASSERT_NE(nullptr, panel);
    EXPECT_NE(std::string::npos, Text(panel).find("strlen")) << Text(panel);
}

}  // namespace
