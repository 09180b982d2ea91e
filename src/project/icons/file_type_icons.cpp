// The file-type pictures of the notebooks and the explorer.
#include "project/icons/file_type_icons.h"

#include "project/files/file_types.h"
#include "project/icons/image_assets.h"

#include <wx/imaglist.h>

namespace qvn {

void FillWithFileTypeIcons(wxImageList& imageList) {
    const wxSize size = imageList.GetSize();
    for (const char* name : FILE_TYPE_ICON_NAMES) {
        wxBitmap bitmap = BitmapImageAsset(name);
        if (!bitmap.IsOk()) {
            // Keep every later index in its place.
            bitmap = wxBitmap(size.GetWidth() > 0 ? size.GetWidth() : 16,
                              size.GetHeight() > 0 ? size.GetHeight() : 16);
        }
        imageList.Add(bitmap);
    }
}

}  // namespace qvn
