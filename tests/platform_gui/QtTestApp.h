#pragma once
// One QApplication for the whole test executable (offscreen platform), and
// the wait of a test for a state, with the events processed.
#include <functional>

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QTimer>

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

// Processes the events until `done` holds; false when `ms` passed first.
// Between passes it sleeps until an event comes or the next tick (a state
// another thread sets posts no event), leaving the cores to the threads it
// waits for.
inline bool ProcessEventsUntil(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    QTimer tick;
    tick.start(5);
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}
