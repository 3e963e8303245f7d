/*
 * Counts each call and keeps its request before the answer function runs; without a function, or
 * on an answer of 0 or less, it cancels with chosen at 0.
 */
#include "model/ScriptedIndividualPicker.h"

#include "platform/MessageBoxes.h"

CScriptedIndividualPicker::CScriptedIndividualPicker(std::function<int(const IndividualPickRequest&)> answer)
    : m_Answer(std::move(answer))
{
}

int CScriptedIndividualPicker::Pick(const IndividualPickRequest& request, int& chosen)
{
    ++m_Calls;
    m_LastRequest = request;
    chosen = m_Answer ? m_Answer(request) : 0;
    if (chosen <= 0) {
        chosen = 0;
        return IDCANCEL;
    }
    return IDOK;
}
