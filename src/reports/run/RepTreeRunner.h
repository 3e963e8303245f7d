// The body of the tree reports: an Outline report (the key person's
// descendants, each person followed by a line for each spouse and the
// children of that family below it) and a Pedigree report in tree style
// (the key person's ancestors). One short paragraph per person, joined by
// the text tree's lines.
#pragma once

#include "reports/TextTree.h"
#include "reports/run/RepRunner.h"

class RepTreeRunner : public RepRunner
{
public:
    explicit RepTreeRunner(CTextTree::Kind kind);
    int Run(RepRunContext& context) const override;

private:
    CTextTree::Kind m_kind;
};
