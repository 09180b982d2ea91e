// The file-type pictures of the notebooks, the explorer and the file lists, in
// the image-list order of FileTypeImageId (project/files/file_types.h).
#pragma once

class wxImageList;

namespace qvn {

// Adds the sixteen icons in image-list order, each without a mask. An icon
// that does not load is added as an empty bitmap of the list's size so that
// the indexes stay right. GUI thread only.
void FillWithFileTypeIcons(wxImageList& imageList);

}  // namespace qvn
