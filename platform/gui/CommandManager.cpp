/*
 * Maps each command id to one shared QAction, so menus and toolbars show the same state. A click
 * reaches Triggered and a shortcut reaches Execute directly; both pass through Query, which works
 * out whether the command may run, and Apply, which copies that onto the action. UpdateAll repeats
 * this for all commands on the timer, before a menu opens and when the refusal changes. Prompts
 * are applied to actions that already exist, so ApplyPrompts belongs after the menus and toolbars
 * are built.
 */
#include "CommandManager.h"

#include <vector>

#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QWidget>

#include "QtText.h"
#include "ResourceModule.h"

CommandManager::CommandManager(QObject* parent) : QObject(parent)
{
    // The timer does nothing until StartIdleUpdates starts it.
    connect(&m_idle, &QTimer::timeout, this, &CommandManager::UpdateAll);
}

QAction* CommandManager::Action(UINT id)
{
    Command& c = m_commands[id];
    if (!c.action) {
        c.action = new QAction(this);
        c.action->setData(id);
        // A new action has no handler yet, so it starts disabled until SetHandler applies a fresh
        // state.
        c.action->setEnabled(false);
        connect(c.action, &QAction::triggered, this, [this, id] { Triggered(id); });
    }
    return c.action;
}

void CommandManager::SetHandler(UINT id, std::function<void()> handler)
{
    // Makes sure the entry has an action, since Apply uses the pointer without checking it.
    Action(id);
    m_commands[id].handler = std::move(handler);
    Apply(m_commands[id], Query(m_commands[id], id));
}

void CommandManager::SetUpdateHandler(UINT id, std::function<void(CCmdUI&)> update)
{
    Action(id);
    m_commands[id].update = std::move(update);
    Apply(m_commands[id], Query(m_commands[id], id));
}

void CommandManager::SetRefusal(std::function<bool(UINT)> refuses)
{
    m_refuses = std::move(refuses);
    UpdateAll();
}

CCmdUI CommandManager::Query(const Command& c, UINT id) const
{
    CCmdUI ui(id);
    // The update handler starts from this default and may change it either way.
    ui.m_enabled = static_cast<bool>(c.handler);
    if (c.update)
        c.update(ui);
    // Checked after the update handler, so that it cannot enable a command that has no handler or
    // is refused.
    if (!c.handler || Refuses(id))
        ui.m_enabled = false;
    return ui;
}

void CommandManager::Apply(Command& c, const CCmdUI& ui)
{
    c.action->setEnabled(ui.m_enabled);
    // The check state is touched only when the update handler set one, so plain commands do not
    // become checkable. setChecked does not emit triggered, so this cannot run the command again.
    if (ui.m_checkSet) {
        c.action->setCheckable(true);
        c.action->setChecked(ui.m_checked);
    }
}

bool CommandManager::Enabled(UINT id) const
{
    auto it = m_commands.find(id);
    return it != m_commands.end() && Query(it->second, id).m_enabled;
}

bool CommandManager::Execute(UINT id)
{
    auto it = m_commands.find(id);
    if (it == m_commands.end())
        return false;
    // The state is worked out afresh, because the action may still show the result of an earlier
    // idle pass.
    const CCmdUI ui = Query(it->second, id);
    Apply(it->second, ui);
    if (!ui.m_enabled)
        return false;
    // Copy: the handler may replace itself or rebuild the menus.
    std::function<void()> handler = it->second.handler;
    handler();
    return true;
}

void CommandManager::Triggered(UINT id)
{
    Execute(id);
    // A checkable action toggles itself on a click; the update handler has the last word.
    auto it = m_commands.find(id);
    // This second query sees the state the handler left behind; the one in Execute was taken
    // before it ran.
    if (it != m_commands.end())
        Apply(it->second, Query(it->second, id));
}

void CommandManager::UpdateAll()
{
    for (auto& [id, c] : m_commands)
        Apply(c, Query(c, id));
}

void CommandManager::StartIdleUpdates(int intervalMs) { m_idle.start(intervalMs); }

void CommandManager::WatchMenu(QMenu* menu) { connect(menu, &QMenu::aboutToShow, this, &CommandManager::UpdateAll); }

void CommandManager::BuildMenuBar(QMenuBar* bar, const ResMenu& menu)
{
    std::vector<QMenu*> open;  // open[d] is the popup at depth d
    for (const ResMenuEntry& e : menu.entries) {
        const QString text = e.text ? QString::fromUtf8(e.text) : QString();
        const std::size_t depth = std::size_t(std::max(0, e.depth));
        // Closes popups deeper than this entry's parent: with popups open at depths 0 and 1, an
        // entry at depth 1 keeps just the first.
        open.resize(std::min(open.size(), depth));
        if (depth > 0 && open.size() < depth)
            continue;  // a line without its popup: the table is malformed
        // Text with id 0 marks a popup; an entry without text becomes a separator below. At depth
        // 0 only popups are added.
        if (e.id == 0 && e.text) {
            QMenu* popup = depth == 0 ? bar->addMenu(text) : open.back()->addMenu(text);
            WatchMenu(popup);
            open.push_back(popup);
        } else if (depth > 0) {
            if (!e.text) {
                open.back()->addSeparator();
            } else {
                QAction* action = Action(e.id);
                action->setText(text);
                open.back()->addAction(action);
            }
        }
    }
}

void CommandManager::BuildToolBar(QToolBar* bar, const ResToolBar& toolBar, const QImage& strip, int imageWidth)
{
    // Counts buttons, not table positions: for the ids 5, 0, 7 the last button takes image 1.
    int image = 0;
    for (UINT id : toolBar.buttons) {
        if (id == 0) {
            bar->addSeparator();
            continue;
        }
        QAction* action = Action(id);
        const QRect source(image * imageWidth, 0, imageWidth, strip.height());
        // QRect::right() is inclusive. With a strip 32 wide and images of 16, image 1 ends at 31
        // and fits; image 2 would end at 47, so that button gets no icon.
        if (source.right() < strip.width())
            action->setIcon(QIcon(QPixmap::fromImage(strip.copy(source))));
        ++image;
        bar->addAction(action);
    }
}

QKeySequence CommandManager::QtKeyOf(const ResAccel& accel)
{
    int key = 0;
    if (accel.key == VK_SPACE)
        key = Qt::Key_Space;
    else if (accel.key >= 'A' && accel.key <= 'Z')
        key = Qt::Key_A + (accel.key - 'A');
    else if (accel.key >= '0' && accel.key <= '9')
        key = Qt::Key_0 + (accel.key - '0');
    // The modifiers are combined with the key code: 'C' with FCONTROL becomes Key_A + 2 with CTRL,
    // which is Ctrl+C.
    if (accel.flags & FCONTROL)
        key |= int(Qt::CTRL);
    if (accel.flags & FSHIFT)
        key |= int(Qt::SHIFT);
    if (accel.flags & FALT)
        key |= int(Qt::ALT);
    return QKeySequence(key);
}

void CommandManager::InstallAccelerators(QWidget* target, const ResAccelTable& table)
{
    for (const ResAccel& a : table.entries) {
        auto* shortcut = new QShortcut(QtKeyOf(a), target);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Copied so that the lambda does not depend on the table entry after this loop.
        const UINT command = a.command;
        connect(shortcut, &QShortcut::activated, this, [this, command] { Execute(command); });
    }
}

void CommandManager::ApplyPrompts()
{
    for (auto& [id, c] : m_commands) {
        const QString prompt = ToQString(LoadResString(id));
        if (prompt.isEmpty())
            continue;
        // Splits at the first line break: "Open a file\nOpen" gives the status text "Open a file"
        // and the tip "Open".
        const int tab = prompt.indexOf(QLatin1Char('\n'));
        const QString status = tab < 0 ? prompt : prompt.left(tab);
        const QString tip = tab < 0 ? QString() : prompt.mid(tab + 1);
        c.action->setStatusTip(status);
        if (!tip.isEmpty()) {
            c.action->setToolTip(tip);
            // A menu text already set is kept; a command found just on a toolbar takes its tip as
            // text.
            if (c.action->text().isEmpty())
                c.action->setText(tip);
        }
    }
}
