// The images below the asset directory: completion pictures (XPM) and icons
// (PNG), loaded on every call. They create bitmaps and belong to the GUI
// thread.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

namespace qvn {

// Images below the asset directory, loaded on every call. An image that does
// not load gives an invalid bitmap (and a debug assertion). GUI thread only.
wxBitmap AutoCompleteImageAsset(const wxString& name);
wxBitmap BitmapImageAsset(const wxString& name);
wxBitmap BitmapImageButtonPrepAsset(const wxString& name);

}  // namespace qvn
