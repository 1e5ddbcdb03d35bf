#include "NameOnlyFileTypes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileSystemModel>

#include "NameOnlyFileIconProvider.h"

namespace {

const char* const kFilterName = "kolm_name_only_file_types";

// A file list (QFileSystemModel) tells its parent that it was added as soon as
// it is made, before it is whole; the parent's next child comes when the list
// is whole but has listed nothing yet: a file dialog adds its widgets before
// it goes to its folder, the print dialog's file field its completer.
class FileListWatcher : public QObject {
public:
    explicit FileListWatcher(QObject* parent) : QObject(parent) { setObjectName(QString::fromLatin1(kFilterName)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return false;
        NameOnlyFileIconProvider& provider = NameOnlyFileIconProvider::Instance();
        for (QObject* child : watched->children())
            if (auto* list = qobject_cast<QFileSystemModel*>(child);
                list != nullptr && list->iconProvider() != &provider)
                list->setIconProvider(&provider);
        return false;
    }
};

}  // namespace

void UseNameOnlyFileTypes()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || app->findChild<QObject*>(QString::fromLatin1(kFilterName), Qt::FindDirectChildrenOnly))
        return;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    app->installEventFilter(new FileListWatcher(app));
}
