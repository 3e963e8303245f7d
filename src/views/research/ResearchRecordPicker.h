// The picker the core asks when a typed text names no single research
// record (a research target, a researcher, a project objective or a
// letter): the picker of that kind runs, and its choice is the answer.
// Other kinds go to the picker installed before this one.
#pragma once

#include "model/RecordPicker.h"

#include <functional>
#include <memory>

class CPickDialog;

class CResearchRecordPicker : public CRecordPicker
{
public:
    using Runner = std::function<int(CPickDialog& picker)>;

    CResearchRecordPicker() = default;

    int Pick(const RecordPickerRequest& request) override;
    // Whether the kind is one this picker serves.
    static bool Serves(int recordKind);
    // The picker of the kind set up for the request; null for other kinds.
    static std::unique_ptr<CPickDialog> MakePicker(const RecordPickerRequest& request);

    void SetRunner(Runner run) { m_run = std::move(run); }
    // Where the kinds this picker leaves go.
    void SetPrevious(std::unique_ptr<CRecordPicker> previous) { m_previous = std::move(previous); }

private:
    std::unique_ptr<CRecordPicker> m_previous;
    Runner m_run;
};

// Installs the research pickers in front of the ones installed; the
// installed picker, for tests to give their runner.
CResearchRecordPicker* InstallResearchRecordPicker();
