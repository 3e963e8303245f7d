// The name lines of a person or partner section: the name line with its
// repeat and spouse labels, the further names the settings choose, the ID
// line and the family's ID line.
#include "charts/content/BoxContentBuilders.h"
#include "charts/content/BoxContentContext.h"

#include "charts/Box.h"
#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/NumberWords.h"
#include "model/IndividualsSet.h"

#include <algorithm>

namespace {

// What the name lines of a section share: the name flags (the builder may
// take a default) and the two option words of the display name.
struct NameLines
{
    int flags = 0;
    int optionA = 0;
    int optionB = 3;
};

// The name text of the name line; show false when the line is left out.
QString NameLineText(BoxContentContext& context, const NameLines& lines, bool relationshipName, bool& show)
{
    const CChartOptionsDoc& options = context.options;
    CIndividualsSet& people = *context.people;
    show = true;
    if (!context.validSubject) {
        show = options.Value(BoxContentContext::kOptNoPerson) || options.Value(BoxContentContext::kOptBlankEvents);
        return QStringLiteral("_____ _____");
    }
    if (relationshipName)
        return QLatin1Char('[') + context.SexWord() + QLatin1Char(']');
    if (!context.haveRecord)
        return QStringLiteral("---- ----");
    // With 0x10 alone the name line shows the primary name row (a private
    // one only with private items); a row equal to the record's own name is
    // the record's name.
    QString rowName;
    if (!(lines.flags & 0x08) && context.database) {
        for (const QVariantList& row : context.SubjectNameRows()) {
            const int rowFlags = row.value(2).toInt();
            if (!(rowFlags & 0x2))
                continue;
            if (!(rowFlags & 0x1) || context.privateShown)
                rowName = row.value(4).toString();
            break;
        }
    }
    if (rowName == people.m_Name)
        rowName.clear();
    return people.FormatDisplayName(lines.optionA, lines.optionB, rowName);
}

// The label before the name: the repeat letter of a person shown more than
// once, and a partner's spouse number when the person has several.
QString NameLineLabel(BoxContentContext& context, CBoxPart& namePart)
{
    CBox& box = context.box;
    QString label;
    const int repeat = box.m_pChart && context.subjectNode ? box.m_pChart->RepeatNumber(context.subjectNode) : 0;
    if (repeat >= 1) {
        QString letter;
        label = QLatin1Char('[') + FormatAlphaIndex(letter, repeat) + QStringLiteral("] ");
        namePart.m_nFlags |= CBoxPart::kRepeatLabel;
    }
    if (context.isPartner && context.sectionIndex != 0) {
        QString spouse;
        context.style.ApplyCase(spouse, context.options.Text(BoxContentContext::kOptSpouseNumber), 6);
        label += spouse;
        const decltype(CIndividualNode::m_SpouseFamilies) none;
        const auto& spouseFamilies = box.m_pPerson ? box.m_pPerson->m_SpouseFamilies : none;
        if (spouseFamilies.size() > 1) {
            const auto at = std::find(spouseFamilies.begin(), spouseFamilies.end(), context.family);
            while (label.endsWith(QLatin1Char(' ')))
                label.chop(1);
            label += QStringLiteral("(%1) ").arg(int(at - spouseFamilies.begin()) + 1);
            context.section.m_nFlags |= CBoxSection::kMarriageNumbered;
        }
    }
    return label;
}

// A name row's notes, as the note settings choose.
void AddNameNotes(BoxContentContext& context, int nameId)
{
    if (context.noteFlags & 0x10)
        context.AddNotePart("N", nameId, "G", 0, true, nullptr);
    if (context.noteFlags & 0x100)
        context.AddNotePart("N", nameId, "R", 0, true, nullptr);
}

// The surety, citations and notes of the name row the name line shows.
void MarkShownNameRow(BoxContentContext& context, const NameLines& lines, CBoxPart& namePart)
{
    if (!context.database || !context.validSubject || (context.noteFlags == 0 && !context.gatherCitations))
        return;
    for (const QVariantList& row : context.SubjectNameRows()) {
        const int rowFlags = row.value(2).toInt();
        if ((rowFlags & 0x1) && !context.privateShown)
            continue;
        const bool picked = (lines.flags & 0x08) ? row.value(1).toInt() != 0 : (rowFlags & 0x2) != 0;
        if (!picked)
            continue;
        const int nameId = row.value(0).toInt();
        const int surety = row.value(3).toInt();
        if (surety >= 0 && surety < 6)
            namePart.m_surety[surety] = 1;
        namePart.m_citations += context.CitationsOf(BoxContentContext::kItemName, nameId);
        AddNameNotes(context, nameId);
    }
}

// The name line; none when the settings show no name.
CBoxPart* AddNameLine(BoxContentContext& context, NameLines& lines)
{
    bool relationshipName = false;
    if (lines.flags == -1) {
        // A living person shown by the relationship word alone.
        lines.flags = 0x08;
        relationshipName = true;
    }
    if (!(lines.flags & 0x18))
        return nullptr;
    bool show = true;
    const QString name = NameLineText(context, lines, relationshipName, show);
    if (!show)
        return nullptr;
    CBoxPart* namePart = context.AddPart(QString(), QString(),
        context.isPartner ? CBoxPart::kPartnerName : CBoxPart::kPersonName, BoxContentContext::kCatName);
    namePart->m_strText = name; // cased by the name builder
    namePart->m_strLabel = NameLineLabel(context, *namePart);
    MarkShownNameRow(context, lines, *namePart);
    return namePart;
}

// The other name rows the settings choose, each with its type's name.
void AddFurtherNames(BoxContentContext& context, const NameLines& lines)
{
    const int furtherBits = 0x01 | 0x02 | 0x04 | 0x10 | 0x20 | 0x100;
    CTamrixDoc* document = context.box.m_pDatabaseDoc;
    if (!context.database || !document || !context.validSubject || !(lines.flags & furtherBits))
        return;
    const QList<CIdentTypeEntry>& types = document->Lookups().GetIdentTypes(true);
    const auto typeOf = [&types](int typeId) -> const CIdentTypeEntry* {
        for (const CIdentTypeEntry& type : types) {
            if (type.typeId == typeId)
                return &type;
        }
        return nullptr;
    };
    const int flags = lines.flags;
    const int furtherOptionA = context.options.Value(BoxContentContext::kOptNameOption) ? 0x80 : 0;
    const int furtherOptionB = lines.optionB & ~0x10;
    const QString nameTypes = QLatin1Char(';') + context.Group().NameTypes;
    CGenChartDoc* chart = context.box.m_pChart;
    for (const QVariantList& row : context.SubjectNameRows()) {
        const int rowFlags = row.value(2).toInt();
        if ((rowFlags & 0x1) && !context.privateShown)
            continue;
        const bool principal = row.value(1).toInt() != 0;
        // The row the name line shows is not repeated.
        if ((flags & 0x08) ? principal : ((flags & 0x10) && (rowFlags & 0x2)))
            continue;
        const CIdentTypeEntry* type = typeOf(row.value(5).toInt());
        const int typeClass = type ? type->typeClass : -1;
        const bool chosen = (flags & 0x01) || ((flags & 0x02) && typeClass < 5) || ((flags & 0x04) && typeClass > 4)
            || ((flags & 0x10) && (rowFlags & 0x2))
            || ((flags & 0x120) && type && nameTypes.contains(QLatin1Char(';') + type->tag + QLatin1Char(';')));
        if (!chosen)
            continue;
        const QString label = (!type || typeClass == 4 || typeClass == 6) ? QString() : type->name + QLatin1Char(' ');
        if (type && chart)
            chart->m_UsedNameTypes.insert(type->typeId);
        CBoxPart* further = context.AddPart(label, QString(), CBoxPart::kText, BoxContentContext::kCatFurtherName);
        further->m_strText = context.people->FormatDisplayName(furtherOptionA, furtherOptionB, row.value(4).toString());
        further->m_surety = {};
        const int surety = row.value(3).toInt();
        if (surety >= 0 && surety < 6)
            further->m_surety[surety] = 1;
        const int nameId = row.value(0).toInt();
        further->m_citations = context.CitationsOf(BoxContentContext::kItemName, nameId);
        AddNameNotes(context, nameId);
    }
}

// The ID line: a line of its own, or the name line itself when the section
// shows no name.
void AddIdLine(BoxContentContext& context, const NameLines& lines, CBoxPart*& namePart)
{
    if (!(lines.flags & 0x40) || (context.options.Value(BoxContentContext::kOptIdWithName) && namePart)
        || !context.validSubject)
        return;
    const QString label = lines.flags == 0x40 ? QString() : QStringLiteral("ID ");
    const int type = namePart ? CBoxPart::kText : (context.isPartner ? CBoxPart::kPartnerName : CBoxPart::kPersonName);
    CBoxPart* idPart = context.AddPart(label, QString::number(context.subjectId), type,
        namePart ? BoxContentContext::kCatDetail : BoxContentContext::kCatName);
    idPart->m_surety[5] = 1;
    if (!namePart)
        namePart = idPart;
    if (context.box.m_pChart)
        context.box.m_pChart->m_bIdLabelUsed = true;
}

void AddFamilyIdLine(BoxContentContext& context, const NameLines& lines)
{
    if (!(lines.flags & 0x80) || !context.isPerson || !context.family)
        return;
    context.AddPart(QStringLiteral("FID "), QString::number(context.family->m_ID), CBoxPart::kText,
        BoxContentContext::kCatDetail);
    if (context.box.m_pChart)
        context.box.m_pChart->m_bFamilyIdLabelUsed = true;
}

} // namespace

void BuildNameParts(BoxContentContext& context)
{
    if (context.isFamily)
        return;
    const CChartOptionsDoc& options = context.options;
    NameLines lines;
    lines.flags = context.nameFlags;
    lines.optionA = (context.eventFlags & 0x80) ? 1 : (context.eventFlags & 0x100) ? 2 : 0;
    if (!context.privateShown)
        lines.optionA |= 0x100;
    if (options.Value(BoxContentContext::kOptNameOption))
        lines.optionA |= 0x80;
    if (options.Value(BoxContentContext::kOptIdWithName)) {
        lines.optionB = 0x13;
        if (lines.flags == 0)
            lines.flags = 0x40;
    }
    if (lines.flags == 0)
        return;
    const int nameCase = context.style.m_fonts[context.isPartner ? 1 : 0].letterCase;
    lines.optionB |= nameCase == 1 ? 4 : nameCase == 2 ? 8 : nameCase == 3 ? 0xC : 0;
    CBoxPart* namePart = AddNameLine(context, lines);
    AddFurtherNames(context, lines);
    AddIdLine(context, lines, namePart);
    AddFamilyIdLine(context, lines);
}
