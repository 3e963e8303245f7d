/*
 * Records a request first and then answers it, taking scripted answers from the front of the
 * queue.
 */
#include "platform/ScriptedMessageService.h"

int ScriptedMessageService::Show(const MessageRequest& request)
{
    m_messages.append(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return request.defaultButton;
}

void ScriptedMessageService::Script(std::initializer_list<int> answers)
{
    for (int answer : answers)
        m_answers.append(answer);
}

void ScriptedMessageService::Script(int answer)
{
    m_answers.append(answer);
}

QString ScriptedMessageService::LastText() const
{
    return m_messages.isEmpty() ? QString() : m_messages.last().text;
}

// Drops unused answers as well as the recorded messages, so the next box gets its default button.
void ScriptedMessageService::Clear()
{
    m_answers.clear();
    m_messages.clear();
}
