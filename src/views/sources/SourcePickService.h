// The source picker as the program's answer to a typed source name that
// needs the user's choice (the find-or-add lookup of sources).
#pragma once

#include "model/SourcesSet.h"

#include <functional>

class CPickDialog;

class CSourcePickService : public CSourcePicker
{
public:
    // The chosen source, negated when the picker made it; 0 for none.
    int Pick(const SourcePickRequest& request) override;

    // Runs the dialog (DoModal when none is given); tests give their own.
    using Runner = std::function<int(CPickDialog& picker)>;
    void SetRunner(Runner run) { m_run = std::move(run); }

private:
    Runner m_run;
};
