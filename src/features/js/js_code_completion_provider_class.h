// JavaScript completion from the JavaScript tag cache (js_tags.db): the
// top-level tags whose key begins with the word at the caret, at most 100,
// in key order, from the source directories of the enabled projects.
//
// Threads: GUI thread only; the cache is read synchronously while typing.
// The provider does not own the cache, which outlives it.
#pragma once

#include "project/state/app_services.h"
#include "project/code_control/code_completion_provider_class.h"

namespace qvn {

class JsCodeCompletionProviderClass : public CodeCompletionProviderClass {
public:
    explicit JsCodeCompletionProviderClass(JsTagCacheClass& jsTagCache) : JsTagCache(&jsTagCache) {}

    // JavaScript editors only.
    bool DoesSupport(int fileType) override;

    // Once js_tags.db exists: prepares the cache's prefix query (with the
    // limit of 100) and becomes ready. Until then, and after it was done,
    // nothing; after the cache was closed, it prepares again.
    void Init();

    // Nothing before Init. Then one suggestion per row (label and insert
    // text the identifier) and "found %d matches"; a failing query gives no
    // suggestion and "Error: " with the error text.
    void Provide(const CodeCompletionRequestClass& request, std::vector<AutoCompletionSuggestionClass>& suggestions,
                 wxString& statusText) override;

    bool IsReady() const { return JsTagCache->IsCompletionPrepared(); }

private:
    JsTagCacheClass* JsTagCache;
};

}  // namespace qvn
