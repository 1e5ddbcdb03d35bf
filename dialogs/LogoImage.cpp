/*
 * Turns a path into an image, ruling out the working database's files before Qt opens anything.
 */
#include "dialogs/LogoImage.h"

#include "platform/gui/QtText.h"
#include "store/WorkingDatabaseFiles.h"

QImage LoadLogoImage(const CString& path)
{
    if (path.IsEmpty() || FindWorkingDatabaseFile(path) != WorkingDatabaseFile::None)
        return QImage();
    return QImage(ToQString(path));
}
