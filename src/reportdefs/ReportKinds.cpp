/*
 * Resolves a kind's name id to text, or an empty string.
 */
#include "reportdefs/ReportKinds.h"

#include "foundation/StringLoader.h"

QString ReportKindName(int type)
{
    const ReportKindRow* row = FindReportKind(type);
    return row && row->nameId ? ResString(row->nameId) : QString();
}
