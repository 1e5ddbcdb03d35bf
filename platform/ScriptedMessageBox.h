#pragma once
// A message-box handler for tests: answers from a queue and records every box.
// Constructing one installs it; destroying it restores the previous handler.
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "MessageBox.h"

class ScriptedMessageBox : public IMessageBox {
public:
    struct Asked {
        CString text;
        CString caption;
        UINT type;
    };

    ScriptedMessageBox();
    ~ScriptedMessageBox() override;
    ScriptedMessageBox(const ScriptedMessageBox&) = delete;
    ScriptedMessageBox& operator=(const ScriptedMessageBox&) = delete;

    // Queues the answer of the next box; with the queue empty a box gets its default button.
    void Answer(int id);
    // The same, once `act` has run (what the operator does before answering:
    // frees some space on a disk, say); it runs on the asking thread.
    void AnswerAfter(std::function<void()> act, int id);
    int Show(const CString& text, const CString& caption, UINT type) override;

    std::vector<Asked> AskedBoxes() const;
    std::vector<CString> Texts() const;
    int Count() const;
    int PendingAnswers() const;

private:
    mutable std::mutex m_mutex;
    struct Answered {
        int id;
        std::function<void()> act;
    };
    std::deque<Answered> m_answers;
    std::vector<Asked> m_asked;
    IMessageBox* m_previous;
};
