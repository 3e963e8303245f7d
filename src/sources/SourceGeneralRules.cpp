/*
 * Works out the labels and the default name a source takes from its template, and maps stored
 * repository types to the choices shown. Labels are filled in stages: the template's own, then
 * defaults for the empty ones, then the closing colon. SourceDefaultName gives the text that
 * IsTemplateGivenName takes for comparison. The two repository functions are inverses for the
 * kinds 0, 1 and 2.
 */
#include "sources/SourceGeneralRules.h"

#include "foundation/InlineMarkup.h"
#include "foundation/StringLoader.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"

namespace {

// Default labels: the six of a published work, then the six of its parts
// and of unpublished sources (title, qualifier, place, subject, date,
// locater).
constexpr int kStrWorkLabels = 43200;
constexpr int kStrDocumentLabels = 43206;
constexpr int kStrRepository = 539;
constexpr int kStrHigherSource = 575;

} // namespace

QStringList SourceFieldLabels(const CSourceTemplateSet* templates, int level)
{
    QStringList labels(kSourceLabelCount);
    if (templates) {
        labels[kLabelTitle] = templates->m_TitleLabel;
        labels[kLabelAuthor] = templates->m_AuthorLabel;
        labels[kLabelQualifier] = templates->m_QualifierLabel;
        labels[kLabelPlace] = templates->m_PlaceLabel;
        labels[kLabelSubject] = templates->m_SubjectLabel;
        labels[kLabelDate] = templates->m_DateLabel;
        labels[kLabelLocater] = templates->m_LocaterLabel;
    }
    const int base = level == CSourcesSet::kLevelWork ? kStrWorkLabels : kStrDocumentLabels;
    // The order follows the default strings, not the enum: the author is left out, so an index
    // here is also the string's offset. A place label (index 2) of a document comes from 43206 + 2
    // = 43208.
    const SourceLabel withDefaults[] = {kLabelTitle, kLabelQualifier, kLabelPlace, kLabelSubject, kLabelDate, kLabelLocater};
    for (int index = 0; index < 6; ++index) {
        QString& label = labels[withDefaults[index]];
        if (label.isEmpty())
            label = ResString(base + index);
    }
    // The template has no say in this label; it depends on the level alone.
    labels[kLabelRepository] = ResString(level == CSourcesSet::kLevelPart ? kStrHigherSource : kStrRepository, kResCapital);
    // Runs last so that defaults get their colon too.
    for (QString& label : labels) {
        if (!label.endsWith(QLatin1Char(':')))
            label += QLatin1Char(':');
    }
    return labels;
}

QString SourceDefaultName(CSourceTemplateSet& templates, CSourcesSet& source)
{
    // A published work is the citation's source; a part or an unpublished
    // source is its document.
    const bool work = templates.m_Level == CSourcesSet::kLevelWork;
    QString name = templates.FormatCitation(CSourceTemplateSet::kStyleDefaultName, nullptr, QString(),
        work ? nullptr : &source, work ? &source : nullptr, QString());
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    return name;
}

bool IsTemplateGivenName(const QString& name, const QString& defaultName)
{
    QString tidied = name;
    TidySentencePunctuation(tidied);
    tidied = tidied.trimmed();
    // The default name is not tidied, so the name is also compared merely trimmed; otherwise a
    // default that tidying changes would not match itself.
    return tidied.isEmpty() || tidied == defaultName || name.trimmed() == defaultName;
}

int RepositoryKindOfType(int repositoryType)
{
    switch (repositoryType) {
    case CSourcesSet::kRepositoryIndividual: return 0;
    case CSourcesSet::kRepositoryResearcher: return 2;
    // An unknown stored type reads as 1, so converting it back gives kRepositoryPlaceName, not the
    // stored value.
    default: return 1;
    }
}

int RepositoryTypeOfKind(int kind)
{
    switch (kind) {
    case 0: return CSourcesSet::kRepositoryIndividual;
    case 2: return CSourcesSet::kRepositoryResearcher;
    default: return CSourcesSet::kRepositoryPlaceName;
    }
}
