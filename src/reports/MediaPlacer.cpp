/*
 * Finds the collected pictures that belong at a given place of a report, works out their size and
 * puts them on the page or into a table. The collector holds the list of placements; the placer
 * searches it from nextPlacement on and turns each match into a picture box. The CGenRepDoc
 * methods create one placer and one collector on first use and drive them by entry and by section:
 * collect, place, then move nextPlacement past what was handled. Section pictures take a pass
 * before the entries and one after them, tied together by two saved indexes into the list.
 */
#include "reports/MediaPlacer.h"

#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "database/TamrixDoc.h"
#include "layout/Measurement.h"
#include "layout/PictureBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"
#include "reports/GenRepDoc.h"
#include "reports/RepIndividualEntry.h"
#include "reports/ReportMediaCollector.h"

#include <memory>

namespace {

// Positions whose pictures span the text width, and the positions of the
// first-picture mark.
bool SpansTextWidth(int position)
{
    // The answer decides which width PlacementRect measures against: the text width for 4 and 5,
    // the picture width for other positions.
    return position == 4 || position == 5;
}

// Picture sizes below this are taken as missing.
constexpr int kSmallestPicture = 100;
// The size mode of a picture as wide (or high) as the picture area.
constexpr int kPictureWholeArea = 2;

} // namespace

// The four arguments are kept by reference and must outlive the placer. The collector is read
// afresh on each search, so placements and headPersonId may change between calls.
CRepMediaPlacer::CRepMediaPlacer(CGenRepDoc& report, DbDatabase& db, const CRepOptionsDoc& options,
                                 CRepMediaCollector& collector)
    : m_report(report)
    , m_db(db)
    , m_options(options)
    , m_collector(collector)
{
}

// Collects in a fixed order: the person, each spouse, then for each spouse the family's pictures
// and, if asked, those of the children belonging to that spouse.
void CRepMediaPlacer::CollectEntryMedia(CRepIndividual* entry, int familyId, bool listChildren)
{
    if (!entry)
        return;
    // Must be this entry's id before anything is placed, because Matches compares it with the
    // entryId of each placement.
    m_collector.headPersonId = entry->id;
    m_collector.CollectMedia({entry->id, familyId, entry}, 0, kMediaOfPerson);
    const int type = m_options.m_ReportType;
    for (qsizetype i = 0; i < entry->spouses.size(); ++i) {
        CRepIndividual* spouse = entry->spouses.at(i).spouse;
        // The index decides, so when the first link has no spouse, the second still counts as
        // another spouse and not as the chosen one.
        if (!spouse)
            continue;
        // The chosen spouse is the first one.
        m_collector.CollectMedia({spouse->id, 0, spouse}, 0, i == 0 ? kMediaOfChosenSpouse : kMediaOfOtherSpouse);
    }
    // Outline trees and pedigree charts show no family pictures.
    if (type == ReportType::kOutline || type == ReportType::kPedigree)
        return;
    if (entry->flags & 0x2)
        return;
    for (const CRepSpouseLink& link : entry->spouses) {
        if (!link.spouse)
            continue;
        m_collector.CollectMedia({link.spouse->id, familyId, nullptr}, 0, kMediaOfFamily);
        if (!listChildren)
            continue;
        for (CRepIndividual* child : entry->children) {
            // Children are taken under the spouse they belong to, which keeps a child from being
            // collected again for every further spouse. A child tied to none of the listed spouses
            // is left out.
            if (child && child->spouseOf == link.spouse)
                m_collector.CollectMedia({child->id, 0, nullptr}, 0,
                                         (child->flags & CRepIndividual::kNoOwnEntry) ? kMediaOfChildWithoutEntry
                                                                                      : kMediaOfChild);
        }
    }
}

// With anyRecord set, position and current section decide, and the record, event and kind
// arguments are ignored. Otherwise entry, owner, event and kind must all agree, and the section is
// not looked at.
bool CRepMediaPlacer::Matches(const CMediaPlacement& placement, bool anyRecord, int recordId, int eventId, int kind,
                              int position) const
{
    if (placement.placementKind != position)
        return false;
    if (anyRecord)
        return placement.section == m_report.m_currentSection;
    return placement.entryId == m_collector.headPersonId && placement.ownerId == recordId
        && placement.eventId == eventId && placement.recordKind == kind;
}

// Lets callers flush waiting text just when a picture is due. Without an entry the position alone
// counts, so true is no promise that a box will be made: PlaceMedia also compares the section, and
// a picture may have been used already.
bool CRepMediaPlacer::HasMediaPlacement(const CRepIndividual* entry, int eventId, int kind, int position) const
{
    const QList<CMediaPlacement>& placements = m_collector.placements;
    // nextPlacement is a lower bound set by the caller, with a negative value meaning the start of
    // the list. Searching and placing do not move it.
    for (qsizetype i = qMax(0, nextPlacement); i < placements.size(); ++i) {
        if (!entry && placements.at(i).placementKind == position)
            return true;
        if (entry && Matches(placements.at(i), false, entry->id, eventId, kind, position))
            return true;
    }
    return false;
}

// Without an entry, kind must be -1 and the current section's pictures for the position are
// placed; with one, the search goes by the entry's id. True means that at least one box was made.
bool CRepMediaPlacer::PlaceMedia(const CRepIndividual* entry, int eventId, int kind, int position, CTableBox* table)
{
    if (!entry && kind != -1)
        return false;
    if (!entry) {
        bool placed = false;
        const QList<CMediaPlacement>& placements = m_collector.placements;
        for (qsizetype i = qMax(0, nextPlacement); i < placements.size(); ++i) {
            if (!Matches(placements.at(i), true, 0, eventId, kind, position))
                continue;
            if (CPictureBox* picture = CreatePlacementObjects(placements.at(i), table)) {
                placed = true;
                // The mark goes to the first picture really made. A placement that gives no box
                // leaves markFirstPicture set for the next one.
                if (markFirstPicture && (position == 2 || position == 4)) {
                    picture->m_nFlags |= kFirstPictureMark;
                    markFirstPicture = false;
                }
            }
        }
        return placed;
    }
    return PlaceRecordMedia(entry->id, eventId, kind, position, table);
}

// The same walk as for a section, but matched by record id, so it also serves owners other than
// the entry itself, such as a spouse. The entry must still be the collector's current head person.
bool CRepMediaPlacer::PlaceRecordMedia(int recordId, int eventId, int kind, int position, CTableBox* table)
{
    const QList<CMediaPlacement>& placements = m_collector.placements;
    if (placements.isEmpty())
        return false;
    bool placed = false;
    for (qsizetype i = qMax(0, nextPlacement); i < placements.size(); ++i) {
        if (!Matches(placements.at(i), false, recordId, eventId, kind, position))
            continue;
        CPictureBox* picture = CreatePlacementObjects(placements.at(i), table);
        if (!picture)
            continue;
        placed = true;
        if (markFirstPicture && (position == 2 || position == 4)) {
            picture->m_nFlags |= kFirstPictureMark;
            markFirstPicture = false;
        }
    }
    return placed;
}

// Serves widths and heights alike. Mode 1 reads size in hundredths of an inch, capped at the space
// available. Modes 3, 4 and 5 share the space among two, three or four pictures with gaps between
// them: 1000 units and a gap of 40 give 480, 306 and 220.
int CRepMediaPlacer::ExtentOf(int mode, int size, int available, int preferred) const
{
    const int g = pictureGap;
    int extent = 0;
    switch (mode) {
    case 1: extent = qMin(size * CGenRepDoc::kUnitsPerInch / 100, available); break;
    case 2: extent = available; break;
    case 3: extent = (available - g) / 2; break;
    case 4: extent = (available - 2 * g) / 3; break;
    case 5: extent = (available - 3 * g) / 4; break;
    default: extent = qMin(preferred, available); break;
    }
    // Catches zero and negative results, for example 50 units in mode 3 with a gap of 80, which
    // comes to -15 and becomes 100. Callers can thus rely on a positive extent.
    return extent > 0 ? extent : kSmallestPicture;
}

// An empty rectangle tells the caller that the picture cannot be placed, because its kind has no
// media set or no size was found for it. Otherwise the top is 0 and the left edge counts from the
// picture area.
PageRect CRepMediaPlacer::PlacementRect(const CMediaPlacement& placement) const
{
    if (placement.recordKind < 0 || placement.recordKind >= m_options.m_MediaSets.size())
        return PageRect();
    const CRepMediaSet& set = m_options.m_MediaSets.at(placement.recordKind);
    const QVariant preferredSize =
        m_db.QueryValue(QStringLiteral("SELECT [Preferred Size] FROM [Multimedia] WHERE [ID] = ?"), {placement.mediaId});
    // Just a missing value stops here. A stored size of 0 goes on and, in the default mode, leaves
    // ExtentOf as kSmallestPicture.
    if (!preferredSize.isValid())
        return PageRect();
    const int availableHeight = m_report.m_nPrinterPageHeight - m_report.m_marginBottom - m_report.m_marginTop;
    const int availableWidth = SpansTextWidth(set.m_MediaPosition) ? m_report.m_textWidth : m_report.m_pictureWidth;
    const int preferred = preferredSize.toInt();
    // A full-page picture takes the whole picture area, whatever its sizes.
    const bool fullPage = placement.placementKind == CMediaPlacement::kSectionFullPage;
    const int widthMode = fullPage ? kPictureWholeArea : set.m_MediaMode;
    const int heightMode = fullPage ? kPictureWholeArea : set.m_MediaModeB;
    int width = 0;
    int left = 0;
    if (widthMode == 6) {
        width = m_report.m_textWidth > 0 ? m_report.m_textWidth : kSmallestPicture;
        // Mode 6 covers the text width, so the picture is shifted from the picture area to the
        // text margin: a left margin of 100 and a picture area starting at 300 give -200.
        left = m_report.m_marginLeft - m_report.m_pictureLeft;
    } else {
        width = ExtentOf(widthMode, set.m_MediaSize, availableWidth, preferred);
    }
    // Mode 6 speaks of the text width and says nothing about height, so the preferred size is
    // used, capped by the page height between the margins.
    const int height = ExtentOf(heightMode == 6 ? 0 : heightMode, set.m_MediaSizeB, availableHeight, preferred);
    return PageRect{left, 0, left + width, height};
}

// Each check that fails returns null before anything is added to the report or table. The pointer
// returned on success does not own the box.
CPictureBox* CRepMediaPlacer::CreatePlacementObjects(const CMediaPlacement& placement, CTableBox* table,
                                                     int cellIndex, CTableCell* cell)
{
    // The list lasts as long as the placer, and CGenRepDoc keeps a single placer, so a medium used
    // for one entry is refused for later entries and sections too. It goes by media id, not by
    // file.
    if (m_options.m_PicturesOnce) {
        if (m_placedMedia.contains(placement.mediaId))
            return nullptr;
        m_placedMedia.append(placement.mediaId);
    }
    const PageRect rect = PlacementRect(placement);
    // Also covers a record kind without a media set, which makes the index into m_MediaSets below
    // valid.
    if (rect.Width() <= 0)
        return nullptr;
    const CRepMediaSet& set = m_options.m_MediaSets.at(placement.recordKind);
    const QList<QVariantList> rows = m_db.Query(
        QStringLiteral("SELECT [File Name], [Title], [Caption] FROM [Multimedia] WHERE [ID] = ?"), {placement.mediaId});
    if (rows.isEmpty())
        return nullptr;
    const QVariantList& media = rows.first();
    const QString stored = media.at(0).toString();
    const QString path = resolveFile ? resolveFile(stored) : stored;
    auto mediaObject = std::make_unique<CDrawMediaObj>(rect, m_report.m_pOptions, &m_report);
    mediaObject->SetMedia(placement.mediaId, path, media.at(1).toString(), media.at(2).toString(), CDrawMediaObj::kPicture);
    auto box = std::make_unique<CPictureBox>(rect, m_report.m_pOptions, &m_report, PictureFrame());
    box->SetPicture(std::move(mediaObject), -1, true);
    box->m_pSection = m_report.m_currentSection;
    box->m_nPageValue = m_report.m_pageIndex;
    if (table) {
        CPictureBox* picture = box.get();
        PutIntoTable(std::move(box), placement.placementKind, set.m_MediaMode, *table, cellIndex, cell);
        return picture;
    }
    // The set's position: centred between the texts, beside the text
    // (left or right, in the column or the margin) or in a row.
    MediaPlacement where;
    where.positionCode = set.m_MediaPosition;
    box->ApplyPlacement(where, false);
    return static_cast<CPictureBox*>(m_report.AddObject(std::move(box)));
}

// The position chooses the cell: 4 and 5 get a new spanning cell, a list picture goes into the
// cell given or a new one, and other positions share a picture row.
void CRepMediaPlacer::PutIntoTable(std::unique_ptr<CPictureBox> box, int position, int mode, CTableBox& table,
                                   int cellIndex, CTableCell* cell)
{
    box->m_nFlags |= kInTableCell;
    // The texts are laid out before the width is read, since that width sizes the cell.
    box->LayoutTexts();
    int width = box->GetTotalWidth();
    // A caption needs room on both sides of the picture.
    if (!box->GetCaptionText().isEmpty())
        width += 2 * (pictureGap * 50 / CGenRepDoc::kUnitsPerInch);
    const auto newCell = [&](int column, int flags) {
        return table.AddCell(column, width, QString(), QString(), 0, QString(), flags, -1, -1, 0xFFFFFF, 1);
    };
    CTableCell* target = nullptr;
    if (position == 4 || position == 5) {
        target = newCell(cellIndex, mode == 6 ? (CTableCell::kSpanLead | CTableCell::kSpanFit) : CTableCell::kSpanLead);
    } else if (position == CMediaPlacement::kInListCell) {
        target = cell;
        if (target)
            target->m_nWidth = width;
        else
            target = newCell(cellIndex, 0);
    } else {
        // Pictures of one place share a row of their own until the row is
        // closed.
        CTableRow* row = table.GetCurrentRow();
        if (!row || !(row->m_nFlags & kPictureRow) || (row->m_nFlags & CTableRow::kLastOfGroup)) {
            row = table.AddRow();
            // This flag is how the next picture recognises the row and joins it instead of
            // starting another.
            row->m_nFlags |= kPictureRow;
        }
        target = newCell(-1, 0);
    }
    if (!target)
        return;
    target->SetPicture(std::move(box));
    if (CTableRow* row = table.GetCurrentRow())
        row->m_nFlags |= CTableRow::kHoldsSpan;
}

// Creates the pair on the first call and keeps it, so placements and the list of used pictures
// carry over from entry to entry. Without options or an open database it returns null and stores
// nothing, so a later call tries again.
CRepMediaPlacer* CGenRepDoc::EntryMediaPlacer()
{
    if (m_entryMediaPlacer)
        return m_entryMediaPlacer.get();
    CTamrixDoc* database = GetDatabaseDoc();
    if (!m_options || !database || !database->GetDatabase())
        return nullptr;
    m_entryMediaCollector = std::make_shared<CRepMediaCollector>(*database->GetDatabase(), *m_options);
    // Captures the plain document pointer, and the placer gets a copy of the same function, so the
    // database document must outlive both.
    m_entryMediaCollector->resolveFile = [database](const QString& stored) {
        return database->ResolveFilePath(stored);
    };
    m_entryMediaPlacer =
        std::make_shared<CRepMediaPlacer>(*this, *database->GetDatabase(), *m_options, *m_entryMediaCollector);
    m_entryMediaPlacer->resolveFile = m_entryMediaCollector->resolveFile;
    // A negative spacing is raised to 0, since ExtentOf would otherwise make pictures in a row
    // wider than their share.
    m_entryMediaPlacer->pictureGap = std::max(0, MeasureToDeviceUnits(m_options->m_FormatSpacing[2], 1.0));
    return m_entryMediaPlacer.get();
}

// Goes through the placer because both are created together; asking for the collector is enough to
// build them.
CRepMediaCollector* CGenRepDoc::EntryMediaCollector()
{
    return EntryMediaPlacer() ? m_entryMediaCollector.get() : nullptr;
}

// Collects and places one entry's own pictures by the first media set. It needs m_currentSection
// to be set already, because the collector is given it.
void CGenRepDoc::PlaceEntryPictures(CRepIndividual& entry)
{
    if (!m_options || m_options->m_MediaSets.isEmpty() || m_options->m_MediaSets.first().m_MediaOn == 0)
        return;
    CRepMediaPlacer* entryPlacer = EntryMediaPlacer();
    if (!entryPlacer)
        return;
    CRepMediaCollector& collector = *m_entryMediaCollector;
    CRepMediaPlacer& placer = *entryPlacer;
    const int position = m_options->m_MediaSets.first().m_MediaPosition;
    // Pictures of the section's places were collected before its entries.
    if (CMediaPlacement::IsSectionPlace(position))
        return;
    collector.headPersonId = entry.id;
    collector.currentSection = m_currentSection;
    const qsizetype before = collector.placements.size();
    collector.CollectMedia({entry.id, 0, &entry}, 0, kMediaOfPerson);
    // The search starts at this entry's first placement, so those of earlier entries are not
    // tested again.
    placer.nextPlacement = int(before);
    if (placer.HasMediaPlacement(&entry, 0, kMediaOfPerson, position)) {
        // The pictures come before the entry's text, which flows beside or
        // below them.
        FlushText(true, false);
        // Uses the same arguments as the question above, so what was found there is what is placed
        // here.
        placer.PlaceMedia(&entry, 0, kMediaOfPerson, position);
    }
    // Moves past everything collected so far; a placement that found no place here is not offered
    // to the next entry.
    placer.nextPlacement = int(collector.placements.size());
}

namespace {

// Places the placements of each position from the first given, between the
// texts; true when any picture was made.
bool PlaceSectionPositions(CGenRepDoc& report, CRepMediaPlacer& placer, int from, std::initializer_list<int> positions)
{
    // Walks the list once per position from the same start, so pictures stand in the order of the
    // positions given, not in the order they were collected.
    bool placed = false;
    for (const int position : positions) {
        placer.nextPlacement = from;
        if (!placer.HasMediaPlacement(nullptr, 0, -1, position))
            continue;
        // Waiting text is written out before the first picture, or it would land behind it. Later
        // positions need no flush once a picture has been placed.
        if (!placed)
            report.FlushText(true, false);
        // The call stands left of the "or" so that it runs even when an earlier position has
        // placed something.
        placed = placer.PlaceMedia(nullptr, 0, -1, position) || placed;
    }
    return placed;
}

} // namespace

// Must run before the section's entries are written, with m_currentSection already set. It
// collects the pictures for section places, puts the full-page ones and then the starting row on
// the page, and leaves gallery pictures for PlaceSectionPicturesAfter. The list of entries must
// hold no null pointers.
void CGenRepDoc::PlaceSectionPicturesBefore(const QList<CRepIndividual*>& entries)
{
    // Until the indexes are set, -1 tells PlaceSectionPicturesAfter that nothing was prepared,
    // also when this method returns early.
    m_sectionPicturesFrom = m_sectionPicturesPlaced = -1;
    if (!m_options || m_options->m_MediaSets.isEmpty())
        return;
    CRepMediaPlacer* placer = EntryMediaPlacer();
    if (!placer)
        return;
    CRepMediaCollector& collector = *m_entryMediaCollector;
    m_sectionPicturesFrom = int(collector.placements.size());
    collector.currentSection = m_currentSection;
    const CRepMediaSet& own = m_options->m_MediaSets.first();
    if (own.m_MediaOn != 0 && CMediaPlacement::IsSectionPlace(own.m_MediaPosition)) {
        for (CRepIndividual* entry : entries) {
            collector.headPersonId = entry->id;
            collector.CollectMedia({entry->id, 0, entry}, 0, kMediaOfPerson);
        }
    }
    PlaceSectionPositions(*this, *placer, m_sectionPicturesFrom,
                          {CMediaPlacement::kSectionFullPage, CMediaPlacement::kSectionStart});
    // With 12 placements in the list beforehand and 5 collected here, the section starts at 12 and
    // this index is 17. Whatever the entries add later lies from 17 on.
    m_sectionPicturesPlaced = int(collector.placements.size());
    placer->nextPlacement = m_sectionPicturesPlaced;
}

// Must run after the section's last entry and while m_currentSection is unchanged, since Matches
// compares it. The gallery is searched from the section's first placement, so it takes pictures
// collected beforehand as well as those the entries brought.
void CGenRepDoc::PlaceSectionPicturesAfter()
{
    if (m_sectionPicturesFrom < 0 || !m_entryMediaPlacer || !m_entryMediaCollector)
        return;
    CRepMediaPlacer& placer = *m_entryMediaPlacer;
    PlaceSectionPositions(*this, placer, m_sectionPicturesFrom, {CMediaPlacement::kSectionGallery});
    // Pictures of the places before the entries that only the entries
    // brought (a family's, a spouse's) have no earlier place left.
    PlaceSectionPositions(*this, placer, m_sectionPicturesPlaced,
                          {CMediaPlacement::kSectionFullPage, CMediaPlacement::kSectionStart});
    placer.nextPlacement = int(m_entryMediaCollector->placements.size());
    // Clearing both indexes makes a second call do nothing until the next section is prepared.
    m_sectionPicturesFrom = m_sectionPicturesPlaced = -1;
}
