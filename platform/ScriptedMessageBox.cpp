/*
 * Answers message boxes from a queue and logs what was asked, so a test can script the replies
 * first and inspect the boxes afterwards. One mutex guards queue and log, which lets boxes come
 * from another thread.
 */
#include "ScriptedMessageBox.h"

ScriptedMessageBox::ScriptedMessageBox() : m_previous(SetMessageBoxHandler(this)) {}

// Nested instances must go in reverse order, or a destroyed one is installed again.
ScriptedMessageBox::~ScriptedMessageBox() { SetMessageBoxHandler(m_previous); }

void ScriptedMessageBox::Answer(int id) { AnswerAfter({}, id); }

void ScriptedMessageBox::AnswerAfter(std::function<void()> act, int id)
{
    std::lock_guard lock(m_mutex);
    m_answers.push_back({id, std::move(act)});
}

int ScriptedMessageBox::Show(const CString& text, const CString& caption, UINT type)
{
    Answered answer{DefaultButton(type), {}};
    {
        std::lock_guard lock(m_mutex);
        m_asked.push_back({text, caption, type});
        if (!m_answers.empty()) {
            answer = std::move(m_answers.front());
            m_answers.pop_front();
        }
    }
    // Run after the lock is released: `act` may queue answers or raise a box itself, which would
    // deadlock under the mutex.
    if (answer.act)
        answer.act();
    return answer.id;
}

std::vector<ScriptedMessageBox::Asked> ScriptedMessageBox::AskedBoxes() const
{
    std::lock_guard lock(m_mutex);
    return m_asked;
}

std::vector<CString> ScriptedMessageBox::Texts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<CString> texts;
    for (const Asked& a : m_asked)
        texts.push_back(a.text);
    return texts;
}

int ScriptedMessageBox::Count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_asked.size());
}

int ScriptedMessageBox::PendingAnswers() const
{
    std::lock_guard lock(m_mutex);
    return int(m_answers.size());
}
