#pragma once
// One QAction per command id. Menus and toolbars are built from the resource
// tables; accelerators become shortcuts of a widget; an idle pass runs the update
// handlers. As in the original framework, a command without a handler is disabled.
#include <functional>
#include <map>

#include <QAction>
#include <QImage>
#include <QKeySequence>
#include <QObject>
#include <QTimer>

#include "CCmdUI.h"
#include "ResourceTables.h"

class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

class CommandManager : public QObject {
    Q_OBJECT
public:
    explicit CommandManager(QObject* parent = nullptr);

    // The action of the command, created on first use.
    QAction* Action(UINT id);
    void SetHandler(UINT id, std::function<void()> handler);
    void SetUpdateHandler(UINT id, std::function<void(CCmdUI&)> update);
    // A command this predicate refuses is disabled whatever its update handler
    // says, and is not run however it is reached (menu, toolbar, key, queued click).
    void SetRefusal(std::function<bool(UINT)> refuses);
    // The command is refused now (the predicate above).
    bool Refuses(UINT id) const { return m_refuses && m_refuses(id); }
    // The command would run now: it has a handler, its update handler
    // enables it and it is not refused.
    bool Enabled(UINT id) const;

    // Runs the command when its update handler leaves it enabled; false otherwise.
    bool Execute(UINT id);
    // The idle pass: every action's enabled and checked state from its update handler.
    void UpdateAll();
    // Runs UpdateAll every intervalMs and before a menu opens.
    void StartIdleUpdates(int intervalMs = 200);

    // Menu bar popups from the menu resource; texts with "\t" show their shortcut text.
    void BuildMenuBar(QMenuBar* bar, const ResMenu& menu);
    // Buttons in table order; images are taken from the strip in button order (separators skipped).
    void BuildToolBar(QToolBar* bar, const ResToolBar& toolBar, const QImage& strip, int imageWidth);
    // Shortcuts on the widget (active while the focus is inside it) for the table's entries.
    void InstallAccelerators(QWidget* target, const ResAccelTable& table);
    // Status and tool tips from the string of the same id ("prompt\ntip").
    void ApplyPrompts();

    static QKeySequence QtKeyOf(const ResAccel& accel);

private:
    struct Command {
        QAction* action = nullptr;
        std::function<void()> handler;
        std::function<void(CCmdUI&)> update;
    };
    CCmdUI Query(const Command& c, UINT id) const;
    void Apply(Command& c, const CCmdUI& ui);
    void Triggered(UINT id);
    void WatchMenu(QMenu* menu);

    std::map<UINT, Command> m_commands;
    std::function<bool(UINT)> m_refuses;
    QTimer m_idle;
};
