#pragma once
// Our bitmaps by resource id: the toolbar strip (32 x 32 images in button order),
// the tab image lists and the CIE diagram backgrounds. A null image for an unknown id.
#include <QImage>

#include "platform/WinTypes.h"

QImage LoadResBitmap(UINT id);
// Width and height of one image in the strip of the id.
int ResBitmapImageSize(UINT id);
