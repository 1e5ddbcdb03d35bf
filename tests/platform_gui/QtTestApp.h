#pragma once
// One QApplication for the whole test executable (offscreen platform).
#include <QApplication>

inline QApplication* EnsureQtApp()
{
    static int argc = 1;
    static char name[] = "kolm_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// As a fixture's first member: the application exists before widget members are built.
struct QtAppInstance {
    QtAppInstance() { EnsureQtApp(); }
};
