// What a chart box says: the parts of each section read from the family
// database as the style set's content settings and the chart options
// choose, by the builders of content/ in their order.
#include "charts/Box.h"

#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "charts/content/BoxContentBuilders.h"
#include "charts/content/BoxContentContext.h"
#include "database/LookupCaches.h"
#include "layout/DrawMediaObj.h"

QString CBox::RoleText(const CEventTemplateEntry& role, bool reverse, int mode)
{
    if (reverse) {
        if (mode == 1)
            return role.briefReverse.isEmpty() ? role.abbreviationReverse : role.briefReverse;
        return mode == 2 ? role.reverse : role.abbreviationReverse;
    }
    if (mode == 0)
        return role.abbreviationForward;
    if (mode == 1)
        return role.briefForward.isEmpty() ? role.abbreviationForward : role.briefForward;
    return role.forward;
}

QString CBox::RoleUseKey(const QString& tag, const QString& type, bool reverse)
{
    return (reverse ? QStringLiteral("!") : QString()) + tag.toUpper() + QLatin1Char('+') + type.toUpper();
}

void CBox::AddPicturePart(int sectionIndex, int kind, int mediaId, const QString& iconFile, int iconNumber,
    int picturePlace, int contentOrder, int styleIndex)
{
    auto picture = std::make_shared<CDrawMediaObj>(PageRect(0, 0, 10, 10), m_pChartOptions, m_pChart);
    if (!picture->m_pDatabaseDoc)
        picture->m_pDatabaseDoc = m_pDatabaseDoc;
    // A picture that does not load keeps its part: the box shows the
    // placeholder, so the user sees that a linked file is missing.
    if (mediaId > 0)
        picture->SetMediaRecord(mediaId);
    else
        picture->LoadIconFile(iconFile, iconNumber);
    picture->m_nLevel = m_nLevel;
    auto part = std::make_unique<CBoxPart>(this);
    part->m_nSection = sectionIndex;
    part->m_nFlags = CBoxPart::kNewRow | kind | (mediaId > 0 ? CBoxPart::kPicture : CBoxPart::kIcon);
    part->m_nContentOrder = contentOrder;
    part->m_nStyleIndex = styleIndex;
    part->m_nPicturePlace = picturePlace;
    part->m_pPicture = std::move(picture);
    if (mediaId > 0)
        m_nBoxFlags |= kHasPictures;
    m_parts.push_back(std::move(part));
}

bool CBox::BuildSectionContent(int sectionIndex)
{
    const std::unique_ptr<BoxContentContext> context = BoxContentContext::ForSection(*this, sectionIndex);
    if (!context)
        return false;
    for (const BoxContentBuilder build : kBoxContentBuilders)
        build(*context);
    return true;
}
