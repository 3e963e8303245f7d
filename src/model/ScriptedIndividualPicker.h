#pragma once

#include "model/IndividualPicker.h"

// A picker that answers from a function and records what it was asked; for
// tests and batch runs.
class CScriptedIndividualPicker : public CIndividualPicker
{
public:
    // answer returns the chosen person, or 0 or less to cancel.
    explicit CScriptedIndividualPicker(std::function<int(const IndividualPickRequest&)> answer = {});
    int Pick(const IndividualPickRequest& request, int& chosen) override;

    std::function<int(const IndividualPickRequest&)> m_Answer;
    int m_Calls = 0;
    IndividualPickRequest m_LastRequest;
};
