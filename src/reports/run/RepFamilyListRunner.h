// The body of a Family report of the whole database without a key person:
// every family on a sheet of its own, in the order the families were
// entered, with progress and cancel.
#pragma once

#include "reports/run/RepRunner.h"

class RepFamilyListRunner : public RepRunner
{
public:
    int Run(RepRunContext& context) const override;
};
