/*
 * Reads the citations of one data item, labels each for display and steps through them in a
 * circle. ListCitationSiblings builds the list with one query for the citations and one source
 * look-up for each that names a source. IndexOfSibling and StepSibling then work on that list
 * alone, without the database.
 */
#include "sources/CitationSiblings.h"

#include "foundation/StringLoader.h"
#include "model/SourcesSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"

namespace {

enum : int {
    kStrSource = 538,
    kStrNoSource = 1799,
};

} // namespace

QString CitedSourceName(CSourcesSet& source)
{
    const QString name = source.GetDisplayName();
    // A name of blanks only counts as missing, yet a usable name is returned untrimmed.
    return name.trimmed().isEmpty() ? source.m_Title : name;
}

QList<CitationSibling> ListCitationSiblings(DbDatabase& db, int code, int ref)
{
    QList<CitationSibling> siblings;
    if (ref == 0)
        return siblings;
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [ID], [Source Ref], [Support], [Credibility], [Rationale], [Exclude] FROM [Citations] WHERE [Data Item Code] = ? AND [Data Item Ref] = ? "
                       "ORDER BY [Sequence], [ID]"),
        {code, ref});
    CSourcesSet sources(&db);
    sources.Open(kDbOpenDefault);
    for (const QVariantList& row : rows) {
        CitationSibling sibling;
        sibling.id = row.value(0).toInt();
        sibling.source = row.value(1).toInt();
        sibling.support = row.value(2).toInt();
        sibling.credibility = row.value(3).toInt();
        sibling.rationale = row.value(4).toString();
        sibling.exclude = row.value(5).toInt() != 0;
        if (sibling.source <= 0)
            sibling.label = FormatText(ResString(kStrNoSource), sibling.id);
        else if ((sibling.sourceFound = sources.FindByID(sibling.source)))
            sibling.label = CitedSourceName(sources);
        else
            sibling.label = QStringLiteral("[%1 %2]").arg(ResString(kStrSource).toLower()).arg(sibling.source);
        siblings.append(sibling);
    }
    return siblings;
}

int IndexOfSibling(const QList<CitationSibling>& siblings, int id)
{
    for (qsizetype at = 0; at < siblings.size(); ++at) {
        if (siblings.at(at).id == id)
            return int(at);
    }
    return -1;
}

int StepSibling(const QList<CitationSibling>& siblings, int shown, int step)
{
    if (siblings.isEmpty())
        return shown;
    const int count = int(siblings.size());
    const int at = IndexOfSibling(siblings, shown);
    int next = 0;
    // An unlisted citation leads to the last one whatever the step. Otherwise the second addition
    // of count keeps the index from going negative: from index 0 of 3, step -1 gives -1 % 3 = -1,
    // then 2.
    if (at < 0)
        next = count - 1;
    else
        next = ((at + step) % count + count) % count;
    return siblings.at(next).id;
}
