#pragma once
// The logo the settings name ("LOGOFILE" of "kolm.cfg"), shown in System
// Setting and printed on the report.
#include <QImage>

#include "platform/CString.h"

// The image in the file; a null image when there is none, the file is not an
// image, or it is a file of the working database, which is not even opened.
QImage LoadLogoImage(const CString& path);
