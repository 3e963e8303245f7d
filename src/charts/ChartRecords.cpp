/*
 * Puts a lineage selection back to a common starting state, then sets the ancestor and descendant
 * modes that the chart kind calls for.
 */
#include "charts/ChartRecords.h"

#include "database/LineageStruct.h"
void ResetLineageForChartKind(CLineageStruct& lineage, int kind)
{
    // Both modes are set before the switch so that nothing of an earlier kind remains: going from
    // kind 1 to an unlisted kind, the descendant mode returns from -1 to kModeStartOnly.
    lineage.m_AncestorMode = CLineageStruct::kModeStartOnly;
    lineage.m_AncestorDateLimit = 0;
    lineage.m_AncestorGenerations = 1;
    lineage.m_DescendantMode = CLineageStruct::kModeStartOnly;
    lineage.m_DescendantDateLimit = 0;
    lineage.m_DescendantGenerations = 1;
    lineage.m_RelationFilter = CLineageStruct::kFilterPreferred;
    lineage.m_UpwardMode = CLineageStruct::kModeStartOnly;
    lineage.m_UpwardGenerations = 1;
    lineage.m_DownwardMode = CLineageStruct::kModeStartOnly;
    lineage.m_DownwardGenerations = 1;
    lineage.m_LimitSwitch = 0;
    lineage.m_OptionBits = 2;
    lineage.m_OptionChoice = 0;
    // -1: the chart does not walk in that direction.
    switch (kind) {
    case 1:
        lineage.m_DescendantMode = -1;
        lineage.m_AncestorMode = CLineageStruct::kModeNoLimit;
        break;
    case 2:
        lineage.m_AncestorMode = -1;
        lineage.m_DescendantMode = CLineageStruct::kModeNoLimit;
        break;
    // Unlike the other kinds listed, this one uses kModeInScope, and does so both ways.
    case 3:
        lineage.m_AncestorMode = CLineageStruct::kModeInScope;
        lineage.m_DescendantMode = CLineageStruct::kModeInScope;
        break;
    case 4:
    case 5:
        lineage.m_AncestorMode = CLineageStruct::kModeNoLimit;
        lineage.m_DescendantMode = CLineageStruct::kModeNoLimit;
        break;
    // An unlisted kind is no error and keeps the starting state.
    default: break;
    }
}
