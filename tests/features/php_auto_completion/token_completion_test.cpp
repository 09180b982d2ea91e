// Word completion of documents other than PHP, from the token index of the
// enabled projects.
#include <gtest/gtest.h>

#include "support/completion_fixture.h"
#include "features/php_auto_completion/token_completion_provider_class.h"
#include "project/index/token_index_class.h"

using namespace qvn;

namespace {

class TokenCompletionTest : public qvn_test::CompletionFixtureClass {
protected:
    TokenCompletionTest() : Tokens(Session) {
        Tokens.Wildcards = {"*.css"};
        std::string words;
        for (int i = 0; i <= 100; ++i) {
            words += "wordy" + std::to_string(1000 + i) + " ";
        }
        const wxString css = Dir.Write("src/style.css", words + "cafe cab");
        Tokens.BeginIndex(Root);
        FileIndex.BeginIndex(Root);
        FileIndex.Walk(css);
        Tokens.Walk(css);
        Tokens.EndIndex();
        FileIndex.EndIndex();
        // The tokenizer keeps ASCII words; a word stored with more (as an
        // index of other word rules would) must be found by its prefix.
        Session << "INSERT INTO token_tags SELECT 'caf\xC3\xA9', source_id, file_tag_id FROM token_tags "
                   "WHERE token = 'cafe'";
    }

    std::vector<AutoCompletionSuggestionClass> Offered(const char* word) {
        TokenCompletionProviderClass provider(Feature);
        std::vector<AutoCompletionSuggestionClass> suggestions;
        wxString status = "kept";
        CodeCompletionRequestClass request;
        request.Word = CharToIcu(word);
        provider.Provide(request, suggestions, status);
        EXPECT_EQ("kept", status);
        return suggestions;
    }

    TokenIndexClass Tokens;
};

TEST_F(TokenCompletionTest, WordsOfTheProjects) {
    TokenCompletionProviderClass provider(Feature);
    EXPECT_FALSE(provider.DoesSupport(FileTypeClass::FILE_TYPE_PHP));
    EXPECT_TRUE(provider.DoesSupport(FileTypeClass::FILE_TYPE_CSS));

    // 101 matching words: the first 100, in byte order, without images.
    std::vector<AutoCompletionSuggestionClass> words = Offered("wordy");
    ASSERT_EQ(100u, words.size());
    EXPECT_EQ("wordy1000", words.front().Label);
    EXPECT_EQ("wordy1099", words.back().InsertText);
    EXPECT_EQ(-1, words.front().ImageIndex);

    // Words that go on with a character above "z" are found too.
    std::string caf;
    for (const AutoCompletionSuggestionClass& s : Offered("caf")) {
        caf += std::string(s.Label.utf8_str()) + " ";
    }
    EXPECT_EQ("cafe caf\xC3\xA9 ", caf);

    // Without an enabled project nothing is offered.
    State.Projects.front().IsEnabled = false;
    EXPECT_TRUE(Offered("wordy").empty());
}

}  // namespace
