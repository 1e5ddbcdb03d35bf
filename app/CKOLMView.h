#pragma once
// The main view: the frame's client area. The result panes, the measurement
// threads and the view's commands attach here; the accelerators of table 128
// act while the focus is inside the view.
#include <QWidget>

class CommandManager;

class CKOLMView : public QWidget {
    Q_OBJECT
public:
    explicit CKOLMView(QWidget* parent = nullptr);

    // Keyboard shortcuts from the program's accelerator table 128.
    void InstallAccelerators(CommandManager& commands);
};
