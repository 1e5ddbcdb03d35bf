#include "NameOnlyFileIconProvider.h"

#include "QtText.h"
#include "platform/Language.h"

namespace {

// The program's own kinds of file, named in the interface's language: the
// toolkit knows some of them by no name at all ("unknown").
struct ProgramFileType {
    const char* extension;
    const char16_t* english;
    const char16_t* chinese;
};
constexpr ProgramFileType kProgramFileTypes[] = {
    {"db", u"Database File", u"数据库文件"}, {"venk", u"Test File", u"测试文件"}, {"vnk", u"Test File", u"测试文件"},
    {"csv", u"CSV File", u"CSV文件"},        {"pdf", u"PDF File", u"PDF文件"},
};

}  // namespace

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
    const QString extension = info.suffix();
    for (const ProgramFileType& file : kProgramFileTypes)
        if (extension.compare(QLatin1String(file.extension), Qt::CaseInsensitive) == 0)
            return ToQString(g_english ? file.english : file.chinese);
    const QMimeType mime = m_mimeTypes.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}
