#pragma once
// One QApplication for the whole test executable (offscreen platform).
#include <QApplication>
#include <QLibraryInfo>

inline QApplication* MakeQtApp()
{
    static int argc = 1;
    static char name[] = "kolm_gui_tests";
    static char* argv[] = {name, nullptr};
    // Only the platform plugin is loaded. A PDF page with an image makes the PDF
    // engine load the image-format plugins, and with them loaded this
    // toolchain's leak checker can crash at exit reading their thread-local blocks.
    qputenv("QT_QPA_PLATFORM_PLUGIN_PATH", (QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms").toUtf8());
    QCoreApplication::setLibraryPaths({});
    return new QApplication(argc, argv);
}

inline QApplication* EnsureQtApp()
{
    static QApplication* app = MakeQtApp();
    return app;
}

// As a fixture's first member: the application exists before widget members are built.
struct QtAppInstance {
    QtAppInstance() { EnsureQtApp(); }
};
