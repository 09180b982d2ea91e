/*
 * Turns an asset name into a bitmap: the public functions add the directory and extension, and
 * LoadImage reads and converts the file.
 */
#include "project/icons/image_assets.h"

#include "project/files/assets.h"

#include <wx/image.h>
#include <wx/log.h>

namespace qvn {

namespace {

wxBitmap LoadImage(const wxFileName& file, wxBitmapType type) {
    // wxImage reads only types with a registered handler. AddHandler takes ownership, and the test
    // avoids registering a type twice.
    if (!wxImage::FindHandler(type)) {
        if (type == wxBITMAP_TYPE_XPM) {
            wxImage::AddHandler(new wxXPMHandler);
        } else {
            wxImage::AddHandler(new wxPNGHandler);
        }
    }
    wxASSERT_MSG(file.IsOk(), "iconFile.IsOk()");
    wxImage image;
    bool loaded = false;
    if (file.IsOk() && file.FileExists()) {
        // Silences the toolkit's log messages until the block ends; the assertion below still
        // reports the failure.
        wxLogNull quiet;
        loaded = image.LoadFile(file.GetFullPath(), type) && image.IsOk();
    }
    wxASSERT_MSG(loaded, "failed to load: " + file.GetFullPath());
    return loaded ? wxBitmap(image) : wxBitmap();
}

}  // namespace

wxBitmap AutoCompleteImageAsset(const wxString& name) {
    return LoadImage(AssetFile("auto_complete", name + ".xpm"), wxBITMAP_TYPE_XPM);
}

wxBitmap BitmapImageAsset(const wxString& name) {
    return LoadImage(AssetFile("icons", name + ".png"), wxBITMAP_TYPE_PNG);
}

wxBitmap BitmapImageButtonPrepAsset(const wxString& name) { return BitmapImageAsset(name); }

}  // namespace qvn
