// List cells of the records that use a place (kind 39) and of the records
// that cite or use a source (kind 40): the count, or each using record in
// turn.
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include "model/SourcesSet.h"
#include "places/PlaceReferences.h"
#include "reportdefs/RepSelections.h"

namespace {

// One using record: its id and its texts.
using UseEntry = CListSection::UseListEntry;

// Sub-kind 0 counts the uses; sub-kind 1 is the id and the texts in one line
// (without the first text when the field selects kinds of use); sub-kind 2
// the id; then one sub-kind per text. The last text and the whole line may
// wrap.
void WriteUseCells(CListSection& s, const CRepField& field, ListCellRecord& cell, const QList<UseEntry>& entries,
    bool selected)
{
    if (field.m_Variant == 0) {
        ListSetNumber(cell, entries.size());
        return;
    }
    if (entries.isEmpty())
        return;
    const int textCount = int(entries.first().texts.size());
    if (field.m_Variant > 2 + textCount)
        return;
    QList<QVariantList> rows;
    for (const UseEntry& entry : entries) {
        // An entry without an id ends the list.
        if (entry.id == 0)
            break;
        rows.append(QVariantList{entry.id});
    }
    qsizetype at = 0;
    WriteLinkedRows(s, field, cell, rows, [&](const QVariantList&, ListCellRecord& c) {
        const UseEntry& entry = entries.at(at++);
        c.recordId = entry.id;
        switch (field.m_Variant) {
        case 1: {
            QStringList parts{QString::number(entry.id)};
            parts += selected ? entry.texts.mid(1) : entry.texts;
            c.text = parts.join(u' ');
            c.flags |= CListSection::kCellPlaced;
            break;
        }
        case 2: ListSetNumber(c, entry.id); break;
        default:
            c.text = entry.texts.value(field.m_Variant - 3);
            if (field.m_Variant == 2 + textCount)
                c.flags |= CListSection::kCellPlaced;
            break;
        }
        return true;
    });
}

// --- Kind 39: the records that use a place ---------------------------------------------------
void WritePlaceUseCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    int mask = field.m_SelectBits;
    // Every kind of use already holds the names below.
    if ((mask & kPlaceRefAll) && (mask & kPlaceRefPlacesBelow))
        mask &= ~kPlaceRefNamesBelow;
    if (s.m_rowId <= 0 || s.m_rowId > INT32_MAX)
        return;
    const QList<UseEntry>* entries = s.KeptUseList(39, mask);
    if (!entries) {
        QList<PlaceReferenceRow> references;
        // No kind selected lists every use, each with its kind's word.
        ListPlaceReferences(s.db(), int(s.m_rowId), 0, mask ? mask : kPlaceRefAll, 0, &references);
        QList<UseEntry> read;
        for (const PlaceReferenceRow& r : references)
            read.append({r.id, QStringList(r.texts.begin(), r.texts.end())});
        entries = &s.KeepUseList(39, mask, std::move(read));
    }
    WriteUseCells(s, field, cell, *entries, mask != 0);
    // The count stands for the place itself.
    if (field.m_Variant == 0)
        cell.recordId = s.m_rowId;
}

// --- Kind 40: the records that cite or use a source -------------------------------------------
void WriteSourceUseCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    if (s.m_rowId <= 0 || s.m_rowId > INT32_MAX)
        return;
    const QList<UseEntry>* entries = s.KeptUseList(40, field.m_SelectBits);
    if (!entries) {
        CSourcesSet sources(&s.db());
        if (!sources.OpenChecked() || !sources.FindByID(int(s.m_rowId)))
            return;
        QList<SourceLinkRow> links;
        sources.ListSourceLinks(field.m_SelectBits ? field.m_SelectBits : int(CSourcesSet::kLinksAll), 0, &links);
        QList<UseEntry> read;
        for (const SourceLinkRow& r : links)
            read.append({r.id, {r.kind, r.detail, r.name}});
        entries = &s.KeepUseList(40, field.m_SelectBits, std::move(read));
    }
    WriteUseCells(s, field, cell, *entries, field.m_SelectBits != 0);
}

} // namespace

ListKindWriter ListUseKindWriter(int kind)
{
    switch (kind) {
    case 39: return WritePlaceUseCells;
    case 40: return WriteSourceUseCells;
    default: return nullptr;
    }
}
