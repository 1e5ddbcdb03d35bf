#pragma once
// Answers each modal window shown while it lives, once, in the order they
// show: `answer` gets the window and how many were answered before it.
#include <functional>
#include <utility>

#include <QApplication>
#include <QTimer>
#include <QWidget>

class ModalAnswers {
public:
    explicit ModalAnswers(std::function<void(QWidget* modal, int shown)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !modal->isVisible() || modal->property("kolm_answered").isValid())
                return;
            modal->setProperty("kolm_answered", true);
            m_answer(modal, m_shown++);
        });
        m_timer.start();
    }
    int Shown() const { return m_shown; }

private:
    std::function<void(QWidget*, int)> m_answer;
    QTimer m_timer;
    int m_shown = 0;
};
