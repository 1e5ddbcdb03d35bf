#pragma once
// Our bitmaps by resource id: the toolbar strip (32 x 32 images in button order),
// the tab image lists, the logo, the CIE diagram backgrounds and the TM-30 colour
// wheel. A null image for an unknown id. Our bitmaps carry no text: both
// interface languages use the same.
#include <QImage>

#include "platform/WinTypes.h"

QImage LoadResBitmap(UINT id);
// Width and height of one image in the strip of the id.
int ResBitmapImageSize(UINT id);
