#pragma once

#include <gtest/gtest.h>
#include <wx/choice.h>

namespace qvn_test {

// Selects the text in the choice and sends its selection event, as a user's
// choice does.
inline void Choose(wxChoice* choice, const wxString& text) {
    ASSERT_TRUE(choice->SetStringSelection(text)) << text;
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(choice->GetSelection());
    event.SetString(text);
    choice->ProcessWindowEvent(event);
}

}  // namespace qvn_test
