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

class CGenRepDoc;
class CPictureBox;
class CRepIndividual;
class CRepMediaCollector;
class CRepOptionsDoc;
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
    // Places the matching placements as pictures; true when one was made.
    bool PlaceMedia(const CRepIndividual* entry, int eventId, int kind, int position);
    // The picture of one placement, added to the report; null when nothing
    // was made (already shown with pictures once, or the media is gone).
    CPictureBox* CreatePlacementObjects(const CMediaPlacement& placement);
    // The rectangle a placement's picture is made for (the picture then
    // fits itself into it keeping its proportions); empty when the media
    // record or its setting is gone.
    PageRect PlacementRect(const CMediaPlacement& placement) const;

    const QList<int>& PlacedMedia() const { return m_placedMedia; }

    // The mark of the first picture.
    static constexpr int kFirstPictureMark = 0x80;

private:
    bool Matches(const CMediaPlacement& placement, const CRepIndividual* entry, int eventId, int kind,
                 int position) const;
    int ExtentOf(int mode, int size, int available, int preferred) const;

    CGenRepDoc& m_report;
    DbDatabase& m_db;
    const CRepOptionsDoc& m_options;
    CRepMediaCollector& m_collector;
    QList<int> m_placedMedia;
};
