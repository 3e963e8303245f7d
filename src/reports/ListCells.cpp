// The dispatch of field kinds to their record kind's table, and the rule
// every repeating kind shares.
#include "reports/ListCells.h"

#include "reports/ListSection.h"

#include "reportdefs/RepSelections.h"

#include <algorithm>

ListKindWriter ListKindWriterOf(int kind)
{
    using Lookup = ListKindWriter (*)(int);
    static constexpr Lookup kLookups[] = {ListIndividualKindWriter, ListEventKindWriter, ListPlaceKindWriter};
    for (Lookup lookup : kLookups)
        if (ListKindWriter writer = lookup(kind))
            return writer;
    return nullptr;
}

const ListSubKindRow* FindListSubKind(const ListSubKindRow* rows, int count, int subKind)
{
    const ListSubKindRow* end = rows + count;
    const ListSubKindRow* found = std::find_if(rows, end, [&](const ListSubKindRow& r) { return r.subKind == subKind; });
    return found == end ? nullptr : found;
}

void WriteLinkedRows(CListSection& section, const CRepField& field, ListCellRecord& cell,
    const QList<QVariantList>& rows, const std::function<bool(const QVariantList&, ListCellRecord&)>& fill)
{
    section.SetEmptyPasses(field.m_Variant == 0);
    for (const QVariantList& row : rows) {
        ListCellRecord value;
        value.valueClass = cell.valueClass;
        if (!fill(row, value))
            continue;
        if (field.m_FieldSwitch == 0) {
            cell = value;
            return;
        }
        section.WriteRepeatedValue(value);
        cell.written = true;
    }
}
