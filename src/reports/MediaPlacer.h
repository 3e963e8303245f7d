// Where a report entry's pictures go: the media of the entry's person,
// spouses, families, children and events collected before the entry is
// written, and each placement turned into a framed picture on the page when
// the entry writer comes to its place. A picture's width and height follow
// the media setting: a fixed size, the whole picture area, or a half, third
// or quarter of it with the gaps between them.
#pragma once

#include "layout/PageRect.h"
#include "reports/MediaPlacement.h"

#include <QList>

#include <functional>
#include <memory>

class CGenRepDoc;
class CPictureBox;
class CRepIndividual;
class CRepMediaCollector;
class CRepOptionsDoc;
class CTableBox;
class CTableCell;
class DbDatabase;

class CRepMediaPlacer
{
public:
    CRepMediaPlacer(CGenRepDoc& report, DbDatabase& db, const CRepOptionsDoc& options, CRepMediaCollector& collector);

    // Turns a stored file name into the picture's path (default: as stored).
    std::function<QString(const QString& storedName)> resolveFile;
    // The space between pictures of a row, in page units.
    int pictureGap = 0;
    // Mark the first picture placed at positions 2 and 4.
    bool markFirstPicture = false;
    // The first placement not yet placed.
    int nextPlacement = 0;

    // Collects the media of an entry: the person's own, each spouse's (the
    // chosen one and the others), the families' and the children's.
    void CollectEntryMedia(CRepIndividual* entry, int familyId, bool listChildren);
    // Whether a placement matches (entry null: any of the position).
    bool HasMediaPlacement(const CRepIndividual* entry, int eventId, int kind, int position) const;
    // Places the matching placements as pictures (into the table when one
    // is given); true when one was made.
    bool PlaceMedia(const CRepIndividual* entry, int eventId, int kind, int position, CTableBox* table = nullptr);
    // The same for a record known by its id only (a family sheet's rows).
    bool PlaceRecordMedia(int recordId, int eventId, int kind, int position, CTableBox* table);
    // The picture of one placement; null when nothing was made (already
    // shown with pictures once, or the media is gone). Without a table the
    // picture is added to the report. With one it goes into a cell: a new
    // cell at cellIndex for pictures across the text, the given cell for a
    // list cell's picture, else a cell of the table's open picture row (a
    // new picture row when there is none); the cell owns it.
    CPictureBox* CreatePlacementObjects(const CMediaPlacement& placement, CTableBox* table = nullptr,
                                        int cellIndex = -1, CTableCell* cell = nullptr);
    // The rectangle a placement's picture is made for (the picture then
    // fits itself into it keeping its proportions); empty when the media
    // record or its setting is gone.
    PageRect PlacementRect(const CMediaPlacement& placement) const;

    const QList<int>& PlacedMedia() const { return m_placedMedia; }

    // The mark of the first picture.
    static constexpr int kFirstPictureMark = 0x80;
    // The mark of a picture that lives in a table cell.
    static constexpr int kInTableCell = 0x10;
    // The row flag of a table row that holds pictures only.
    static constexpr int kPictureRow = 0x4;

private:
    bool Matches(const CMediaPlacement& placement, bool anyRecord, int recordId, int eventId, int kind,
                 int position) const;
    void PutIntoTable(std::unique_ptr<CPictureBox> box, int position, int mode, CTableBox& table, int cellIndex,
                      CTableCell* cell);
    int ExtentOf(int mode, int size, int available, int preferred) const;

    CGenRepDoc& m_report;
    DbDatabase& m_db;
    const CRepOptionsDoc& m_options;
    CRepMediaCollector& m_collector;
    QList<int> m_placedMedia;
};
