#pragma once

#include "platform/MessageService.h"

#include <QList>

// The headless message service for tests and batch work: it records every
// message and answers from a script of button ids; when the script has run
// out it answers with the box's default button, as pressing Enter would.
class ScriptedMessageService : public MessageService
{
public:
    int Show(const MessageRequest& request) override;

    // Queues the answers for the next messages, in order.
    void Script(std::initializer_list<int> answers);
    void Script(int answer);
    int PendingAnswers() const { return int(m_answers.size()); }

    const QList<MessageRequest>& Messages() const { return m_messages; }
    // The text of the last message; empty when none was shown.
    QString LastText() const;
    void Clear();

private:
    QList<int> m_answers;
    QList<MessageRequest> m_messages;
};
