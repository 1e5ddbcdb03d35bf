#pragma once
// Answers every modal window that shows while it lives, each by what it is,
// however late it comes. It looks at the modal window on top whenever the
// events are processed, also inside the loop of a window that an answer
// opened. A window still open at a later look is answered again: an answer
// that was lost, or that waits until the window is ready (a folder listed,
// pages laid out), is given once more. A window open a minute after it showed
// fails the test with its name and is closed, so no test waits for a click.
// UI thread only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

// The window as a failure names it: its class, its title and, for a message box, its text.
inline std::string ModalWindowName(const QWidget* modal)
{
    std::string name = modal->metaObject()->className();
    name += " \"" + modal->windowTitle().toStdString() + "\"";
    if (const auto* box = qobject_cast<const QMessageBox*>(modal))
        name += ": " + box->text().toStdString();
    return name;
}

// Closes a modal window, ending its loop, whatever its own buttons would do.
inline void CloseModalWindow(QWidget* modal)
{
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->close();
}

// The answer of a guard: each window that shows is closed (a command that
// should have been refused opened it), and counted by Shown().
inline void CloseEachModalWindow(QWidget* modal, int) { CloseModalWindow(modal); }

// An answer for a window the test did not expect: the test fails naming it,
// and the window is closed.
inline void UnexpectedModalWindow(QWidget* modal)
{
    ADD_FAILURE() << "unexpected modal window " << ModalWindowName(modal);
    CloseModalWindow(modal);
}

// Chooses a file in a file dialog as an operator does, by typing its path
// into the file name field, and accepts. (Selecting it from outside, once the
// field has the focus, leaves the field as it is and chooses nothing.)
inline void ChooseInFileDialog(QFileDialog* dialog, const QString& path)
{
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (field == nullptr) {
        ADD_FAILURE() << "the file dialog has no file name field";
        return CloseModalWindow(dialog);
    }
    field->setText(path);
    static_cast<QDialog*>(dialog)->accept();
}

// Whether the file dialog has this file chosen (as when it shows again on a file it was given).
inline bool FileDialogShows(const QFileDialog* dialog, const QString& path)
{
    const QStringList selected = dialog->selectedFiles();
    const auto clean = [](const QString& file) { return QDir::cleanPath(QFileInfo(file).absoluteFilePath()); };
    return selected.size() == 1 && clean(selected.front()) == clean(path);
}

// The names a file dialog's list shows in the folder, as the operator sees
// them; empty until the toolkit has listed at least `entries` of the folder's.
inline QStringList FileDialogListedNames(const QFileDialog* dialog, const QString& folder, int entries)
{
    const auto* files = dialog->findChild<QFileSystemModel*>();
    const QAbstractProxyModel* shown = dialog->proxyModel();
    if (files == nullptr || files->rowCount(files->index(folder)) < entries)
        return {};
    QStringList names;
    if (shown == nullptr) {
        for (int row = 0; row < files->rowCount(files->index(folder)); ++row)
            names << files->fileName(files->index(row, 0, files->index(folder)));
        return names;
    }
    const QModelIndex shownFolder = shown->mapFromSource(files->index(folder));
    for (int row = 0; row < shown->rowCount(shownFolder); ++row)
        names << files->fileName(shown->mapToSource(shown->index(row, 0, shownFolder)));
    return names;
}

class ModalAnswers {
public:
    // `answer` gets the window on top and how often this window was answered
    // before (0 the first time).
    using Answer = std::function<void(QWidget* modal, int answeredBefore)>;
    static constexpr qint64 kCeilingMs = 60000;

    explicit ModalAnswers(Answer answer) : m_answer(std::move(answer))
    {
        m_clock.start();
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start();
    }
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    // How many windows showed while it lived.
    int Shown() const { return int(m_windows.size()); }

private:
    struct Window {
        QPointer<QWidget> modal;  // null once the window is gone
        qint64 shownAt = 0;
        int answers = 0;
        bool answering = false;
        bool failed = false;
    };

    void Look()
    {
        // Started anew, the timer also fires inside a loop that the answer
        // below opens (a timer never fires inside its own call).
        m_timer.start();
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !modal->isVisible())
            return;
        std::size_t at = 0;
        while (at < m_windows.size() && m_windows[at].modal != modal)
            ++at;
        if (at == m_windows.size())
            m_windows.push_back(Window{modal, m_clock.elapsed()});
        if (m_windows[at].answering)
            return;
        if (m_clock.elapsed() - m_windows[at].shownAt > kCeilingMs) {
            if (!m_windows[at].failed)
                ADD_FAILURE() << "the modal window " << ModalWindowName(modal) << " is still open " << kCeilingMs / 1000
                              << " s after it showed, answered " << m_windows[at].answers << " times; closed";
            m_windows[at].failed = true;
            CloseModalWindow(modal);
            return;
        }
        // The answer may open a window and process events: the list may grow meanwhile.
        m_windows[at].answering = true;
        const int before = m_windows[at].answers++;
        m_answer(modal, before);
        m_windows[at].answering = false;
    }

    Answer m_answer;
    QElapsedTimer m_clock;
    QTimer m_timer;
    std::vector<Window> m_windows;
};
