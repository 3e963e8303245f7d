/*
 * Composes the line that introduces a group of children: the wording of their relation to each
 * parent, the parents' names with index references and citations, the facts the children share,
 * then a colon and a line break. The constructor installs a default relationHeading, and
 * FormatRelationLine calls it once per parent and compares the two texts to choose the sentence
 * form. Family citations and place phrases come from optional callbacks, which are tested before
 * use. The formatter keeps the cited families between calls, so the order in which lines are
 * formatted decides which of them carries a family's citations.
 */
#include "reports/ChildRelationLine.h"

#include "reports/GenRepDoc.h"

#include "foundation/Languages.h"
#include "foundation/NumberWords.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"

namespace {

constexpr int kStrLineChildWords = 803;  // parts 4 and 5: one child, children
constexpr int kStrLinePossessives = 808; // parts 2 and 3: his, her
constexpr int kStrLineSharedIntro = 1211;
constexpr int kStrLinePlaceWords = 1201;
constexpr int kStrLineBornTo = 1600;
constexpr int kStrLinePlacesDiffer = 1601;
constexpr int kStrLineRespectively = 1602;
constexpr int kStrLineBirthWord = 41667;
constexpr int kStrLineDeathWord = 41668;
constexpr int kStrLineMarriageWord = 41669;

QString LineString(int id, int part = -1, unsigned flags = kResOutput)
{
    QString text;
    return LoadResString(text, id, flags, part);
}

QString RelationLineTrimmedEnd(QString text)
{
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// Any mask other than the father's gives the father's, so the result always names one parent.
int RelationLineOtherNibble(int mask)
{
    return mask == CChildtoFamSet::kRelationFather ? CChildtoFamSet::kRelationMother : CChildtoFamSet::kRelationFather;
}

} // namespace

CChildRelationLine::CChildRelationLine(CGenRepDoc& report)
    : m_report(report)
{
    // FormatRelationLine calls this without testing it, so a replacement must be callable too. It
    // should also keep the single-heading wording comparable, since equal texts for both parents
    // select the shorter sentence forms.
    relationHeading = [](int mask, int relation, bool plural) {
        QString text = CChildtoFamSet::GetRelationText(mask, relation, 0, true).simplified();
        const QString child = LineString(kStrLineChildWords, 4);
        // The plural is made by swapping the ending: with the words "child" and "children",
        // "Adopted child" becomes "Adopted children". A heading that does not end in the singular
        // word is left as it is.
        if (plural && !child.isEmpty() && text.endsWith(child, Qt::CaseInsensitive)) {
            // Noted before the swap, because a heading that is nothing but the singular word loses
            // its capital with it: "Child" would otherwise turn into "children".
            const bool capital = !text.isEmpty() && text[0].isUpper();
            text = text.left(text.size() - child.size()) + LineString(kStrLineChildWords, 5);
            if (capital)
                text[0] = text[0].toUpper();
        }
        return text + QLatin1Char(' ');
    };
}

QString CChildRelationLine::FormatRelationLine(const RelationLineParent& principal, const RelationLineParent& spouse,
    const RelationLineGroup& group)
{
    const int count = group.childCount;
    QString word;
    const QString andWord = GetSentenceWord(word, 6, language, 2);
    const QString ofWord = GetSentenceWord(word, 4, language, 2);
    const QString oneChild = LineString(kStrLineChildWords, 4);
    const QString children = LineString(kStrLineChildWords, 5);
    QString line;
    bool commaWritten = false;
    // Either bit puts the heading first, but only 0x1 also drops the closing word for several
    // children and the commas tied to it.
    const bool headingFirst = (clauseFlags & 0x1) || (clauseFlags & 0x100);

    const auto ending = [&](bool afterLiving) {
        if (!afterLiving && !(clauseFlags & 0x1) && count > 1)
            line += QLatin1Char(' ') + LineString(kStrLineRespectively) + QStringLiteral("[TMR*]");
        // The colon lands at the last possible sentence end.
        line += QStringLiteral("[TMR:][TMR#]");
        line += m_report.GetLineBreak(1);
        return line;
    };

    // A living couple is not named.
    if (principal.living && contentLevel >= 3 && spouse.living) {
        // This returns before the family is marked as cited, so its citations are still available
        // to a later line that does name the couple.
        line = count == 1 ? oneChild : children;
        return ending(true);
    }

    // Only a fallback for a group without a family; with one, the role recorded in the group
    // decides, whatever the sex.
    int mask = principal.sex == 1 ? CChildtoFamSet::kRelationMother : CChildtoFamSet::kRelationFather;
    QString citations;
    if (group.familyId != 0) {
        mask = group.principalIsFather ? CChildtoFamSet::kRelationFather : CChildtoFamSet::kRelationMother;
        // A family's citations go with the first place it is named.
        if (!citedFamilies.contains(group.familyId)) {
            if (familyCitations)
                citations = familyCitations(group.familyId);
            // Marked even when no callback is set, so a callback installed later gives nothing for
            // this family.
            citedFamilies.insert(group.familyId);
        }
    }
    const QString head1 = relationHeading(mask, group.relation, count > 1);
    const QString head2 = relationHeading(RelationLineOtherNibble(mask), group.relation, count > 1);

    if (headingFirst) {
        line = RelationLineTrimmedEnd(head1) + ofWord;
    } else if (!(count <= 1 && head1 == head2 && group.relation == 0)) {
        // A single child with equal headings and relation 0 gets no opening at all: the line
        // starts with the names and the phrase after them completes it. If no article can be
        // added, the line starts with the lower-case heading.
        QString article = count <= 1 ? oneChild : children;
        if (AddDefiniteArticle(article, language, 3))
            line = article;
        line += RelationLineTrimmedEnd(head1.toLower()) + ofWord;
    }

    // Yields an empty text unless the sexes are 0 and 1 in either order, so the spouse's name then
    // follows directly.
    const auto spouseWords = [&](const QString& ordinal) {
        QString out;
        if (principal.sex == 0 && spouse.sex == 1)
            out = LineString(kStrLinePossessives, 2, kResOutput | kResFirstWord) + QLatin1Char(' ') + ordinal
                + GetRelationshipWord(word, 1, 2, language, QString()) + QStringLiteral(", ");
        else if (principal.sex == 1 && spouse.sex == 0)
            out = LineString(kStrLinePossessives, 3, kResOutput | kResFirstWord) + QLatin1Char(' ') + ordinal
                + GetRelationshipWord(word, 0, 2, language, QString()) + QStringLiteral(", ");
        return out;
    };
    QString ordinal;
    if (group.spouseCount != 1) {
        FormatOrdinal(group.spouseOrdinal, ordinal, kNumberAsWords | kNumberOutputLanguage);
        ordinal = ordinal.toLower();
    }

    if (spouse.id <= 0) {
        // The other parent is not known: the line names the one parent
        // alone, never an empty name.
        line += principal.plainName + principal.indexReference + QStringLiteral("[TMR*]") + citations;
    } else if (!spouse.unmarried && head1 == head2) {
        // Given names are joined and the principal's surname closes the pair: John Smith and Mary
        // Brown read "John and Mary (Brown) Smith", with [-?-] in place of an empty spouse
        // surname.
        if (principal.sex != 1 && group.spouseCount <= 1) {
            line += principal.givenName + principal.indexReference + andWord + spouse.givenName + spouse.indexReference
                + citations;
            line += spouse.surname.isEmpty() ? QStringLiteral(" [-?-] ") : QStringLiteral(" (") + spouse.surname + QStringLiteral(") ");
            line += principal.surname + QStringLiteral("[TMR*]");
        } else {
            line += principal.plainName + principal.indexReference + andWord;
            if (headingFirst) {
                line += spouseWords(ordinal) + spouse.plainName + spouse.indexReference + QStringLiteral("[TMR*]") + citations;
                if (!(clauseFlags & 0x1) && count > 1) {
                    line += QStringLiteral("[TMR,]");
                    // Remembered so that the shared facts below do not open with a second comma.
                    commaWritten = true;
                }
            } else if (group.spouseCount > 1) {
                line += spouseWords(ordinal) + spouse.plainName + QStringLiteral("[TMR*]") + citations;
                if (group.relation == 0) {
                    line += QStringLiteral("[TMR,]");
                    commaWritten = true;
                }
            } else {
                line += spouse.plainName + spouse.indexReference + QStringLiteral("[TMR*]") + citations;
            }
        }
    } else {
        line += principal.plainName + principal.indexReference + andWord;
        // Differing headings need the second one before the spouse; equal ones are covered by the
        // opening.
        if (head1 != head2)
            line += RelationLineTrimmedEnd(head2.toLower()) + ofWord;
        line += spouse.plainName + spouse.indexReference + QStringLiteral("[TMR*]") + citations;
    }

    if (!headingFirst && count == 1) {
        if (group.relation == 0)
            line += QLatin1Char(' ') + LineString(kStrLineBornTo);
        line += QStringLiteral("[TMR*]");
    }

    // Facts the children share: "all born in York".
    QList<const RelationLineFact*> facts;
    // One-character tags are dropped. An empty tag stays in the list but cannot start the clause
    // by itself.
    for (const RelationLineFact& fact : group.sharedFacts)
        if (fact.tag.size() != 1)
            facts.append(&fact);
    bool anyLong = false;
    for (const RelationLineFact* fact : facts)
        anyLong = anyLong || fact->tag.size() > 1;
    if (anyLong) {
        if (!commaWritten)
            line += QStringLiteral("[TMR,]");
        line += LineString(kStrLineSharedIntro, count == 2 ? 4 : 6, kResOutput | kResBlankBefore | kResBlankAfter);
        QString remark;
        for (int i = 0; i < facts.size(); ++i) {
            // Only neighbouring facts share a place: birth and death both at place 7 name it once,
            // after the death, while places 7, 9, 7 are named three times.
            const RelationLineFact& fact = *facts[i];
            if (i > 0)
                line += andWord;
            if (fact.tag == QLatin1String("BIRT"))
                line += LineString(kStrLineBirthWord);
            else if (fact.tag == QLatin1String("DEAT"))
                line += LineString(kStrLineDeathWord);
            else if (fact.tag == QLatin1String("MARR"))
                line += LineString(kStrLineMarriageWord);
            // A place shared by the next fact is said once, after it.
            const bool placeFollows = i + 1 < facts.size() && facts[i + 1]->tag.size() > 1
                && facts[i + 1]->placeId == fact.placeId;
            if (!placeFollows && placePhrase && fact.placeId != 0) {
                QString phrase = placePhrase(fact.placeId);
                if (phrase.endsWith(QLatin1String(", ")))
                    phrase.chop(2);
                // An empty phrase also suppresses the place word, which would otherwise stand with
                // nothing after it.
                if (!phrase.isEmpty())
                    line += LineString(kStrLinePlaceWords, 0, kResOutput | kResBlankBefore | kResBlankAfter) + phrase;
            }
            // Held back until the loop ends, so the remark appears once however many facts differ.
            if (fact.placeDiffers)
                remark = QLatin1Char(' ') + LineString(kStrLinePlacesDiffer);
        }
        line += remark + QStringLiteral("[TMR*]");
        // Same test as in ending, which appends its closing word right after this comma.
        if (!(clauseFlags & 0x1) && count > 1)
            line += QStringLiteral("[TMR,]");
    }
    return ending(false);
}
