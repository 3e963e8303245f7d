// The parts a section takes from its style set rather than from the
// database: the fixed texts and the icons of its group.
#include "charts/content/BoxContentBuilders.h"
#include "charts/content/BoxContentContext.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"

// Only person and partner sections that are not brief get fixed texts, so the choice below needs
// just two groups.
void BuildFixedTextParts(BoxContentContext& context)
{
    if (context.isFamily || context.brief)
        return;
    const CChartStyleSet::Extras& extras = context.isPerson ? context.style.m_personExtras : context.style.m_partnerExtras;
    QString fixed = extras.FixedTexts.join(QLatin1Char(' '));
    // Empty texts at the end of the list leave bare spaces: "A", "", "" joins to "A" and two
    // spaces, cut back to "A". A list of nothing but empty texts ends up empty and adds no part.
    while (fixed.endsWith(QLatin1Char(' ')))
        fixed.chop(1);
    if (fixed.isEmpty())
        return;
    CBoxPart* part = context.AddPart(QString(), QString(), CBoxPart::kFixedText, BoxContentContext::kCatFixed);
    context.style.ApplyCase(part->m_strText, fixed, context.fixedSlot);
}

// Unlike the fixed texts, icons also appear in family sections, which take the family group when
// the section is neither person nor partner.
void BuildIconParts(BoxContentContext& context)
{
    if (context.brief)
        return;
    const CChartStyleSet& style = context.style;
    const CChartStyleSet::Extras& extras = context.isPerson ? style.m_personExtras
        : context.isPartner                                 ? style.m_partnerExtras
                                                            : style.m_familyExtras;
    for (qsizetype i = 0; i < extras.IconFiles.size(); ++i) {
        if (extras.IconFiles.at(i).isEmpty())
            continue;
        // Files and numbers pair by index, so a skipped empty file does not shift the later pairs.
        // The number list may be shorter: with three files and one number, the second and third
        // icons get 0.
        context.box.AddPicturePart(context.sectionIndex, context.kind, 0, extras.IconFiles.at(i),
            i < extras.IconNumbers.size() ? extras.IconNumbers.at(i) : 0, 0,
            context.Order(BoxContentContext::kCatFixed), context.styleIndex);
    }
}
