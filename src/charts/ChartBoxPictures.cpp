// Pictures beside the boxes of a chart (a picture box of its own in the
// box's group tree, before, after, above or below the box) and the empty
// spacer boxes that hold a generation's room.
#include "charts/Box.h"
#include "charts/BoxGroup.h"
#include "charts/BoxPart.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "database/TamrixDoc.h"
#include "layout/DrawMediaObj.h"
#include "layout/Measurement.h"
#include "layout/PictureBox.h"
#include "platform/db/DbDatabase.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Options read here, by value number.
constexpr int kBoxPicturesOptionShow = 65;     // pictures of persons and families as objects
constexpr int kBoxPicturesOptionLink = 66;     // a line from each picture to its box
constexpr int kBoxPicturesOptionMeasure = 103; // the picture's measure
constexpr int kBoxPicturesOptionInset = 159;   // the picture frame's width
constexpr int kBoxPicturesOptionMargin = 185;  // the picture frame's margin

// Where a picture stands beside its box.
enum BoxPicturePlace : int {
    kBoxPictureAbove = 1,  // in the generation before
    kBoxPictureBelow = 2,  // in the generation after
    kBoxPictureBefore = 3, // before the box in its generation
    kBoxPictureAfter = 4,  // after it
    kBoxPictureBeforeToo = 5,
};

// The picture kinds a picture box knows a box's pictures by.
enum BoxPictureKind : int { kBoxPicturePerson = 0, kBoxPicturePartner = 1, kBoxPictureFamily = 2 };

} // namespace

int CGenChartDoc::BoxPictureMedia(const QString& refType, int ref) const
{
    CTamrixDoc* database = m_pDatabaseDoc;
    DbDatabase* db = database ? database->GetDatabase() : nullptr;
    if (!db || ref <= 0)
        return 0;
    const QList<QVariantList> links = db->Query(
        QStringLiteral("SELECT l.[Multimedia Ref], l.[Primary], m.[File Name] FROM [Multimedia Link] l "
                       "JOIN [Multimedia] m ON m.[ID] = l.[Multimedia Ref] "
                       "WHERE l.[Ref Type] = ? AND l.[Ref] = ? AND m.[Media Type] IN (1, 3) "
                       "ORDER BY l.[Multimedia Ref]"),
        {refType, ref});
    int mediaId = 0;
    for (const QVariantList& link : links) {
        // A link to a file that is not there shows nothing beside the box.
        const QString path = database->ResolveFilePath(link.at(2).toString());
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        if (mediaId == 0 || link.at(1).toInt() != 0)
            mediaId = link.at(0).toInt();
    }
    return mediaId;
}

void CGenChartDoc::AddBoxPictures(CBox* box)
{
    if (!box || !m_pChartOptions || m_pChartOptions->Value(kBoxPicturesOptionShow) <= 0 || m_StyleSets.empty())
        return;
    auto* boxGroup = dynamic_cast<CBoxGroup*>(box->m_pGroup);
    if (!boxGroup)
        return;
    const CChartStyleSet& style =
        m_StyleSets[size_t(std::clamp(box->m_nStyleIndex, 0, int(m_StyleSets.size()) - 1))];
    const bool sharing = m_pChartOptions->Value(CChartOptionsDoc::kValueSpouseBoxes) == 1;
    const bool secondary = (box->m_nBoxFlags & CBox::kPartnerBox) != 0;
    for (const auto& section : box->m_sections) {
        QString refType = QStringLiteral("I");
        int ref = 0;
        int place = 0;
        int kind = kBoxPicturePerson;
        switch (section->m_nKind & CBoxSection::kKindMask) {
        case CBoxSection::kPerson:
            ref = section->m_pPerson ? section->m_pPerson->m_ID : (box->m_pPerson ? box->m_pPerson->m_ID : 0);
            place = sharing && secondary ? style.m_partnerPictures[0] : style.m_personPictures[0];
            break;
        case CBoxSection::kFamily:
            if (!section->m_pFamily || (sharing && secondary))
                continue;
            refType = QStringLiteral("F");
            ref = section->m_pFamily->m_ID;
            place = style.m_familyPictures[0];
            kind = kBoxPictureFamily;
            break;
        case CBoxSection::kPartner:
            if (!section->m_pPartner || (section->m_nKind & CBoxSection::kBrief) || sharing)
                continue;
            ref = section->m_pPartner->m_ID;
            place = style.m_partnerPictures[0];
            kind = kBoxPicturePartner;
            break;
        default: continue;
        }
        if (place < kBoxPictureAbove || place > kBoxPictureBeforeToo)
            continue;
        const int mediaId = BoxPictureMedia(refType, ref);
        if (mediaId <= 0)
            continue;
        AddBoxPicture(box, boxGroup, mediaId, kind, place);
    }
}

void CGenChartDoc::AddBoxPicture(CBox* box, CBoxGroup* boxGroup, int mediaId, int kind, int place)
{
    const CChartOptionsDoc& options = *m_pChartOptions;
    const double scale = options.m_dLayoutScale > 0 ? options.m_dLayoutScale : 1.0;
    const int measure = options.Value(kBoxPicturesOptionMeasure)
        - (options.Value(kBoxPicturesOptionInset) + 2 * options.Value(kBoxPicturesOptionMargin));
    // A measure the frame leaves no room in gives no picture.
    const int side = int(MeasureToPageUnitsTruncated(std::max(measure, 0)) * scale);
    if (side <= 0)
        return;
    const PageRect square{0, 0, side, side};
    auto media = std::make_unique<CDrawMediaObj>(square, m_pChartOptions, this);
    if (!media->m_pDatabaseDoc)
        media->m_pDatabaseDoc = m_pDatabaseDoc;
    if (!media->SetMediaRecord(mediaId))
        return;
    auto owned = std::make_unique<CPictureBox>(square, m_pChartOptions, this, PictureFrame{});
    owned->SetPicture(std::move(media), kind, false);
    owned->m_position = square;
    owned->m_nStyleIndex = box->m_nStyleIndex;
    // The picture's generation: the box's, or one before or after it.
    const int step = place == kBoxPictureAbove ? -1 : place == kBoxPictureBelow ? 1 : 0;
    owned->m_nLevel = box->m_nLevel + step;
    auto* picture = static_cast<CPictureBox*>(AddObject(std::move(owned)));
    auto* group = static_cast<CBoxGroup*>(NewBuildGroup(nullptr, picture));
    switch (place) {
    case kBoxPictureAbove: boxGroup->AddBox(group, CBoxGroup::kAttached); break;
    case kBoxPictureBelow: boxGroup->AddBox(group, CBoxGroup::kMembers); break;
    case kBoxPictureAfter: boxGroup->AddBox(group, CBoxGroup::kRightSides); break;
    default: {
        // Before the box: behind the pictures already standing there.
        boxGroup->AddBox(group, CBoxGroup::kLeftSides);
        QList<CBoxGroup*>& left = boxGroup->m_LeftSides;
        qsizetype at = 1;
        while (at < left.size() && left[at]->m_pHead && dynamic_cast<CPictureBox*>(left[at]->m_pHead))
            ++at;
        left.move(0, at - 1);
        break;
    }
    }
    if (options.Value(kBoxPicturesOptionLink) != 0)
        m_Links.push_back(std::make_unique<CLink>(picture, box, CLink::kPicture, m_pChartOptions, this));
}

void CGenChartDoc::AddSpacerBoxes(CLayoutGroup* group, int generation)
{
    auto* above = dynamic_cast<CBoxGroup*>(group);
    if (!above)
        return;
    // One empty box per generation, each hanging from the one before; the
    // column stands at the start of the group's members. The boxes are
    // flagged as the level boxes are, which name their generation when the
    // options ask for that.
    bool first = true;
    for (int level = std::max(generation, 0); level < m_nLevelCount; ++level) {
        auto* box = static_cast<CBox*>(AddObject(std::make_unique<CBox>(nullptr, nullptr, 0, m_pChartOptions, this)));
        box->m_nFlags |= CBox::kLevelBox;
        box->m_nLevel = level;
        auto* next = static_cast<CBoxGroup*>(NewBuildGroup(nullptr, box));
        above->AddBox(next, CBoxGroup::kMembers);
        if (first) {
            above->m_Members.removeOne(next);
            above->m_Members.prepend(next);
            first = false;
        }
        above = next;
    }
}
