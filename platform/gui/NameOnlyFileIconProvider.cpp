#include "NameOnlyFileIconProvider.h"

NameOnlyFileIconProvider& NameOnlyFileIconProvider::Instance()
{
    static NameOnlyFileIconProvider provider;
    return provider;
}

QIcon NameOnlyFileIconProvider::icon(const QFileInfo& info) const
{
    // What is not a file (a folder, a drive) is told by its kind alone.
    if (info.isRoot())
        return icon(Drive);
    if (!info.isFile())
        return icon(info.isDir() ? Folder : File);
    const QMimeType mime = m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(), icon(File)));
}

QString NameOnlyFileIconProvider::type(const QFileInfo& info) const
{
    // The toolkit reads files only to type them; anything else it tells by its kind.
    if (!info.isFile())
        return QFileIconProvider::type(info);
    const QMimeType mime = m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}
