// The statement of CQueryDoc: each group's criteria, the relations between
// the groups, and the generations of ancestors and descendants united.
#include "queries/QueryDoc.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"

namespace {

constexpr int kStrTooManyCriteria = 2385;

// Aliases are one-based while the group arrays are zero-based, so callers holding an array index
// pass g + 1: group 0 is I1. A group number returned by a criterion is one-based already and is
// passed as it is.
QString IndividualAlias(int groupNumber)
{
    return QStringLiteral("I%1").arg(groupNumber);
}

// These two relations reach any number of generations; the grandparent and grandchild relations
// are walked by the same query but at one fixed depth.
bool IsGenerationRelation(int relation)
{
    return relation == CQueryLinkSet::kAncestor || relation == CQueryLinkSet::kDescendant;
}

// This is a range test, so it depends on the order of the enumerators. A relation placed between
// kSame and kSibling gets through ApplyLinks and needs its own case in RelationChain, whose
// default returns no condition at all.
bool IsChainRelation(int relation)
{
    return relation >= CQueryLinkSet::kSame && relation <= CQueryLinkSet::kSibling;
}

// Extra generations of the relations with a fixed depth.
int FixedGenerations(int relation)
{
    // The value is one less than the depth, because RelationChain adds 1: a grandparent gives 1
    // and is looked for exactly 2 generations away. The 0 of the other relations is not read by
    // their join chains.
    return relation == CQueryLinkSet::kGrandparent || relation == CQueryLinkSet::kGrandchild ? 1 : 0;
}

} // namespace

// Builds one statement, or one for each generation when ApplyLinks asks for it through
// generationJoin, and leaves the finished text in m_strSQL. On false there is no query to run;
// m_strRefusal holds the reason when the criteria were refused.
bool CQueryDoc::BuildSQL()
{
    m_strRefusal.clear();
    m_strSQL.clear();
    // Parameters are cleared once here and not in BuildStatement, because the statements of all
    // generations end up in one SQL text and anything an earlier generation added must last until
    // the end.
    m_Params.Clear();
    bool generationJoin = false;
    QStringList statements;
    for (int level = 0; level < kGenerations; ++level) {
        if (!BuildStatement(level, generationJoin))
            return false;
        statements << m_strSQL;
        // The flag is known only after the first statement has been built. If it is still false
        // the level had no influence on the text, and further rounds would only repeat it.
        if (!generationJoin)
            break;
    }
    const QString r = IndividualAlias(m_nResultGroup + 1);
    // A single SELECT can sort by its alias. After a UNION the aliases are out of reach, so the
    // sort goes by column position: 3, 2, 1 are Surname, Name and ID in the select list of
    // BuildStatement.
    if (statements.size() == 1)
        m_strSQL = statements.first() + QStringLiteral(" ORDER BY %1.Surname, %1.Name, %1.ID").arg(r);
    else
        m_strSQL = statements.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY 3, 2, 1");
    return true;
}

// Builds the statement for one generation level from a clean state. The order matters: positive
// links first, since they fill the FROM text and decide which groups become sub-queries, then the
// groups, then the negated links, which need the finished text of the groups.
bool CQueryDoc::BuildStatement(int level, bool& generationJoin)
{
    m_strFrom.clear();
    m_strWhere.clear();
    // Link conditions have a string of their own because BuildGroup empties m_strWhere for each
    // group and would wipe out anything the first pass had put there.
    m_strLinkWhere.clear();
    m_nJoins = 0;
    // Restarting the alias counters keeps C2F0, F0 and so on unique within one statement; the
    // statements of a union each have their own scope and may reuse them.
    m_nChildLinkAlias = 0;
    m_nFamilyAlias = 0;
    for (int g = 0; g < kGroupCount; ++g) {
        m_strGroupWhere[g].clear();
        m_strGroupFrom[g].clear();
        m_Groups[g].m_bSubQuery = 0;
        m_Groups[g].m_strSubFrom.clear();
        m_Groups[g].m_strSubOpen.clear();
    }
    const int result = m_nResultGroup >= 0 && m_nResultGroup < kGroupCount ? m_nResultGroup : 0;
    // The result group's individual goes into the FROM text before any link is applied, since the
    // SELECT list reads its columns even when no criterion or link names that group.
    AddIndividualsToFrom(result);
    ApplyLinks(0, level, generationJoin);
    for (int g = 0; g < kGroupCount; ++g) {
        if (m_bGroupUsed[g] || g == result)
            BuildGroup(g);
    }
    // Must come after the group loop and before the second pass: the groups have overwritten
    // m_strWhere, and the negated links append straight to it.
    m_strWhere = m_strLinkWhere;
    ApplyLinks(1, level, generationJoin);
    for (int g = 0; g < kGroupCount; ++g) {
        // The conditions of a sub-query group are left out here because ApplyLink writes them
        // inside the NOT IN, where that group's tables are joined.
        if (!m_Groups[g].m_bSubQuery)
            m_strWhere += m_strGroupWhere[g];
    }
    if (m_nJoins > kMaxCriteria) {
        // The message is given the number of criteria above the limit, not the total: with a limit
        // of 20 and 23 counted it would say 3.
        m_strRefusal = FormatMessage(ResString(kStrTooManyCriteria), m_nJoins - kMaxCriteria);
        m_strSQL.clear();
        return false;
    }
    if (!m_strRefusal.isEmpty())
        return false;
    const QString r = IndividualAlias(result + 1);
    // Each condition starts with " AND ", so mid(5) drops the first one: " AND (a) AND (b)"
    // becomes "(a) AND (b)". With no condition the clause is WHERE (1), which keeps every row.
    m_strSQL = QStringLiteral("SELECT DISTINCT %1.ID, %1.Name, %1.Surname FROM ").arg(r) + m_strFrom
        + QStringLiteral("WHERE (") + (m_strWhere.isEmpty() ? QStringLiteral("1") : m_strWhere.mid(5))
        + QLatin1Char(')');
    return true;
}

// Called twice for each statement. Pass 0 joins what must hold, handles same-person and
// contemporary links of either sign, and marks groups for sub-queries; pass 1 writes the negated
// chains, once BuildGroup has stored the text of the inner groups.
void CQueryDoc::ApplyLinks(int pass, int level, bool& generationJoin)
{
    // Links of any generation are one condition each, unless two or more
    // must hold: those share their generation, so the statement is built
    // once per generation and the statements are united.
    int generationLinks = 0;
    // Negated links are not counted, as each gets a sub-query of its own and shares no generation
    // with the others.
    for (const CQueryLinkSet& link : std::as_const(m_Links)) {
        if (IsGenerationRelation(link.m_nRelation) && !link.m_bNot && link.m_nGroup >= 0 && link.m_nGroup < kGroupCount
            && link.m_nOtherGroup >= 0 && link.m_nOtherGroup < kGroupCount && m_bGroupUsed[link.m_nGroup]
            && m_bGroupUsed[link.m_nOtherGroup])
            ++generationLinks;
    }
    for (const CQueryLinkSet& link : std::as_const(m_Links)) {
        const int left = link.m_nGroup;
        const int right = link.m_nOtherGroup;
        if (!IsChainRelation(link.m_nRelation) && link.m_nRelation != CQueryLinkSet::kContemporary)
            continue;
        // A group related to itself is skipped, since both ends would carry the same alias and the
        // chain would have no second person to reach.
        if (left < 0 || left >= kGroupCount || right < 0 || right >= kGroupCount || left == right)
            continue;
        if (!m_bGroupUsed[left] || !m_bGroupUsed[right])
            continue;
        if (link.m_nRelation == CQueryLinkSet::kContemporary) {
            if (pass == 0)
                JoinContemporary(link);
            continue;
        }
        // The negated form needs no sub-query: "not the same person" is a plain comparison of two
        // IDs, so both signs are settled in pass 0.
        if (link.m_nRelation == CQueryLinkSet::kSame) {
            if (pass == 0)
                ApplyLink(link, !link.m_bNot, 0);
            continue;
        }
        if (pass == 0) {
            if (link.m_bNot) {
                // The result group must stay in the main statement because its columns are
                // selected, so the other end moves into the sub-query. If neither end is the
                // result group, the left one moves. ApplyLink picks its inner group by the same
                // rule, and the two must stay in step.
                m_Groups[left == m_nResultGroup ? right : left].m_bSubQuery = 1;
            } else {
                // Links are taken in list order, so a link that must hold takes back a mark that
                // an earlier negated link put on its left group.
                m_Groups[left].m_bSubQuery = 0;
                if (IsGenerationRelation(link.m_nRelation) && generationLinks > 1) {
                    generationJoin = true;
                    // Every generation link of this statement gets the same level. Level 2, for
                    // example, means exactly 3 generations for each of them, and the union over
                    // the levels covers depths 1 to kGenerations.
                    ApplyLink(link, true, level);
                } else if (IsGenerationRelation(link.m_nRelation)) {
                    // With a single such link no depth has to be shared, so one condition covering
                    // all generations replaces the union.
                    ApplyLink(link, true, kAllGenerations);
                } else {
                    ApplyLink(link, true, FixedGenerations(link.m_nRelation));
                }
            }
        } else if (link.m_bNot) {
            if (IsGenerationRelation(link.m_nRelation)) {
                ApplyLink(link, false, kAllGenerations);
            } else {
                ApplyLink(link, false, FixedGenerations(link.m_nRelation));
            }
        }
    }
}

// A relation that must hold joins its chain into the statement; one that
// must not hold becomes a NOT IN sub-query that joins everything it names:
// the chain, both individuals and the inner group's own tables, with the
// inner group's conditions.
void CQueryDoc::ApplyLink(const CQueryLinkSet& link, bool mustHold, int generations)
{
    // For this relation the generations argument of RelationChain carries the sign instead of a
    // depth: 1 asks for equal IDs, 0 for different ones.
    if (link.m_nRelation == CQueryLinkSet::kSame) {
        const QString condition = RelationChain(link, mustHold ? 1 : 0, m_strFrom);
        if (!condition.isEmpty())
            m_strLinkWhere += QStringLiteral(" AND (") + condition + QLatin1Char(')');
        return;
    }
    if (mustHold) {
        // An empty result is normal here: the relation has then been written into the ON clauses
        // of m_strFrom and nothing is left for the WHERE.
        const QString condition = RelationChain(link, generations, m_strFrom);
        if (!condition.isEmpty())
            m_strLinkWhere += QStringLiteral(" AND (") + condition + QLatin1Char(')');
        return;
    }
    const int left = link.m_nGroup;
    const int outer = left == m_nResultGroup ? left : link.m_nOtherGroup;
    const int inner = outer == left ? link.m_nOtherGroup : left;
    // A copy, so the chain extends the sub-query's tables and leaves m_strGroupFrom as BuildGroup
    // stored it, ready for another negated link with the same inner group.
    QString from = m_strGroupFrom[inner];
    const QString condition = RelationChain(link, generations, from);
    QString where = m_strGroupWhere[inner];
    if (!condition.isEmpty())
        where += QStringLiteral(" AND (") + condition + QLatin1Char(')');
    const QString s = IndividualAlias(outer + 1);
    CountCriterion();
    // The outer alias is also joined inside the sub-query by RelationChain, so the inner SELECT
    // reads its own copy and does not depend on the outer row. It lists everyone for whom the
    // relation does hold, and NOT IN removes them.
    m_strWhere += QStringLiteral(" AND (%1.ID NOT IN (SELECT %1.ID FROM ").arg(s) + from
        + (where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.mid(5)) + QStringLiteral("))");
}

// Joins the chain from the right individual to the left one into from; the
// far end's condition is returned when both ends were there before and the
// chain is empty (the same individual), for the caller's WHERE.
QString CQueryDoc::RelationChain(const CQueryLinkSet& link, int generations, QString& from)
{
    const QString right = IndividualAlias(link.m_nOtherGroup + 1);
    const QString left = IndividualAlias(link.m_nGroup + 1);
    // The blanks on both sides keep I1 from being found in I10. They also oblige every piece
    // appended to the text to end in a blank, or a later search would miss its alias.
    const auto has = [&from](const QString& alias) { return from.contains(QLatin1String(" AS ") + alias + QLatin1Char(' ')); };
    // A second individual is added without an ON clause, which pairs it with every row so far. The
    // far-end condition, or the IN condition in the WHERE, is what ties the two people together.
    const auto ensure = [&](const QString& alias) {
        if (from.isEmpty())
            from = QStringLiteral("Individuals AS ") + alias + QLatin1Char(' ');
        else if (!has(alias))
            from += QStringLiteral("JOIN Individuals AS ") + alias + QLatin1Char(' ');
    };
    // Each call uses up a number, so two links in one statement get separate rows of the same
    // table, for example C2F0 and C2F1, and can be satisfied by different families.
    const auto childLink = [this] { return QStringLiteral("C2F%1").arg(m_nChildLinkAlias++); };
    const auto family = [this] { return QStringLiteral("F%1").arg(m_nFamilyAlias++); };
    const auto join = [&from](const QString& table, const QString& alias, const QString& on) {
        from += QStringLiteral("JOIN ") + table + QStringLiteral(" AS ") + alias + QStringLiteral(" ON ") + on + QLatin1Char(' ');
    };
    const QString childLinks = QStringLiteral("[Child to Family Links]");
    const QString families = QStringLiteral("Families");
    ensure(right);
    QString farEnd;
    switch (link.m_nRelation) {
    case CQueryLinkSet::kSame:
        // generations carries must hold (1) or must not (0).
        farEnd = right + (generations ? QStringLiteral(".ID = ") : QStringLiteral(".ID <> ")) + left + QStringLiteral(".ID");
        break;
    case CQueryLinkSet::kGrandparent:
    case CQueryLinkSet::kAncestor:
    case CQueryLinkSet::kGrandchild:
    case CQueryLinkSet::kDescendant: {
        // A chain of joins per generation misleads the planner on a large
        // database (it cannot tell how few rows each step gives); the
        // relatives of one side are walked instead, from the side that has
        // conditions, a fixed number of generations deep.
        const bool up = link.m_nRelation == CQueryLinkSet::kGrandparent || link.m_nRelation == CQueryLinkSet::kAncestor;
        // Depth 0 is the person walked from, so a generations value of n means n + 1 steps: level
        // 0 is parents or children only. With kAllGenerations the range is 1 to kGenerations.
        const int first = generations == kAllGenerations ? 1 : generations + 1;
        const int last = generations == kAllGenerations ? kGenerations : generations + 1;
        // Both people must be in the FROM text already, because this relation is returned as a
        // WHERE condition and never joins the left individual itself.
        ensure(left);
        // Turning the walk round keeps the meaning: "left is an ancestor of right" is the same as
        // "right is a descendant of left", hence !up. It is turned only when the left group alone
        // has criteria; otherwise the walk starts from the right.
        const bool fromLeft = m_Groups[link.m_nOtherGroup].IsEmpty() && !m_Groups[link.m_nGroup].IsEmpty();
        if (fromLeft)
            return right + QStringLiteral(".ID IN (") + Relatives(left + QStringLiteral(".ID"), !up, first, last) + QLatin1Char(')');
        return left + QStringLiteral(".ID IN (") + Relatives(right + QStringLiteral(".ID"), up, first, last) + QLatin1Char(')');
    }
    case CQueryLinkSet::kFather:
    case CQueryLinkSet::kMother:
    case CQueryLinkSet::kParent: {
        // Up through a family in which the person is a child.
        const QString c = childLink();
        const QString f = family();
        // With I1 on the left and present, I2 on the right, a father link gives "JOIN [Child to
        // Family Links] AS C2F0 ON C2F0.[Child Ref] = I2.ID JOIN Families AS F0 ON F0.ID =
        // C2F0.[Family Ref] AND F0.Father = I1.ID ".
        join(childLinks, c, c + QStringLiteral(".[Child Ref] = ") + right + QStringLiteral(".ID"));
        join(families, f, f + QStringLiteral(".ID = ") + c + QStringLiteral(".[Family Ref]"));
        if (link.m_nRelation == CQueryLinkSet::kFather)
            farEnd = f + QStringLiteral(".Father = ") + left + QStringLiteral(".ID");
        else if (link.m_nRelation == CQueryLinkSet::kMother)
            farEnd = f + QStringLiteral(".Mother = ") + left + QStringLiteral(".ID");
        else
            farEnd = left + QStringLiteral(".ID IN (") + f + QStringLiteral(".Father, ") + f + QStringLiteral(".Mother)");
        break;
    }
    case CQueryLinkSet::kChild: {
        // Down through a family in which the person is a parent.
        const QString f = family();
        const QString c = childLink();
        // The parentheses round the OR are needed: when the far end is appended with AND to a
        // chain's last join, it must limit both alternatives and not just the second.
        join(families, f, QStringLiteral("(%1.Father = %2.ID OR %1.Mother = %2.ID)").arg(f, right));
        join(childLinks, c, c + QStringLiteral(".[Family Ref] = ") + f + QStringLiteral(".ID"));
        farEnd = left + QStringLiteral(".ID = ") + c + QStringLiteral(".[Child Ref]");
        break;
    }
    case CQueryLinkSet::kSpouse: {
        const QString f = family();
        join(families, f, QStringLiteral("(%1.Father = %2.ID OR %1.Mother = %2.ID)").arg(f, right));
        // The family row holds both partners, so without the ID comparison each person would come
        // out as their own spouse.
        farEnd = QStringLiteral("%1.ID IN (%2.Father, %2.Mother) AND %1.ID <> %3.ID").arg(left, f, right);
        break;
    }
    case CQueryLinkSet::kSibling: {
        const QString own = childLink();
        const QString other = childLink();
        join(childLinks, own, own + QStringLiteral(".[Child Ref] = ") + right + QStringLiteral(".ID"));
        // Comparing the IDs of the link rows keeps the person's own row from matching itself.
        // Sharing one family is enough to count as siblings.
        join(childLinks, other, QStringLiteral("%1.[Family Ref] = %2.[Family Ref] AND %1.ID <> %2.ID").arg(other, own));
        farEnd = left + QStringLiteral(".ID = ") + other + QStringLiteral(".[Child Ref]");
        break;
    }
    default:
        return QString();
    }
    // When the left individual is not in the text yet, the far-end condition becomes the ON clause
    // of its join, and nothing is left over for the caller.
    if (!has(left)) {
        join(QStringLiteral("Individuals"), left, farEnd);
        return QString();
    }
    // No join was added for this relation, so there is no ON clause of its own to extend, and the
    // condition goes back to the caller.
    if (link.m_nRelation == CQueryLinkSet::kSame)
        return farEnd;
    // The chain's last join is ours: the far end joins its condition.
    from.chop(1);
    // The trailing blank has just been cut off so that the condition continues the ON clause
    // written last; a new blank is added at the end to keep the alias search working.
    from += QStringLiteral(" AND ") + farEnd + QLatin1Char(' ');
    return QString();
}

// The IDs of the ancestors (up) or descendants of the person whose ID is
// anchor, first to last generations away. Parents that loop end at the
// last generation.
QString CQueryDoc::Relatives(const QString& anchor, bool up, int first, int last)
{
    // One step of the walk, from person k to the next person kp. Upwards it goes from child link
    // to family to either parent, downwards from family to child link to child.
    const QString step = up ? QStringLiteral("JOIN [Child to Family Links] AS kc ON kc.[Child Ref] = k.ID "
                                             "JOIN Families AS kf ON kf.ID = kc.[Family Ref] "
                                             "JOIN Individuals AS kp ON kp.ID IN (kf.Father, kf.Mother)")
                            : QStringLiteral("JOIN Families AS kf ON (kf.Father = k.ID OR kf.Mother = k.ID) "
                                             "JOIN [Child to Family Links] AS kc ON kc.[Family Ref] = kf.ID "
                                             "JOIN Individuals AS kp ON kp.ID = kc.[Child Ref]");
    // For a grandparent first and last are both 2: the walk starts at depth 0, stops after depth
    // 2, and only depth 2 is returned. UNION drops repeated pairs of ID and depth, so a person
    // reached by two lines is followed once per depth. The first arg call fills %1 and %2
    // together, the next fills both places of %3, the last %4.
    return QStringLiteral("WITH RECURSIVE Kin(ID, Depth) AS (SELECT %1, 0 UNION SELECT kp.ID, k.Depth + 1 FROM Kin AS k %2 "
                          "WHERE k.Depth < %3) SELECT ID FROM Kin WHERE Depth BETWEEN %4 AND %3")
        .arg(anchor, step)
        .arg(last)
        .arg(first);
}

// Life spans that overlap (or, must not hold, do not); 0 is no date.
void CQueryDoc::JoinContemporary(const CQueryLinkSet& link)
{
    const QString x = IndividualAlias(link.m_nOtherGroup + 1);
    const QString y = IndividualAlias(link.m_nGroup + 1);
    // The two texts are exact opposites. With years for dates, x 1800 to 1850 and y 1860 to 1900
    // fail the positive test, as 1860 is after 1850, and pass the negated one. A missing [To Date]
    // counts as an open end and so never separates two lives; a missing [From Date] counts as the
    // earliest.
    const QString condition = link.m_bNot
        ? QStringLiteral("((IFNULL(%2.[To Date], 0) < IFNULL(%1.[From Date], 0)) AND (IFNULL(%2.[To Date], 0) > 0)) OR "
                         "((IFNULL(%2.[From Date], 0) > IFNULL(%1.[To Date], 0)) AND (IFNULL(%1.[To Date], 0) > 0))")
              .arg(x, y)
        : QStringLiteral("((IFNULL(%1.[To Date], 0) = 0) OR (IFNULL(%2.[From Date], 0) <= %1.[To Date])) AND "
                         "((IFNULL(%2.[To Date], 0) = 0) OR (%2.[To Date] >= IFNULL(%1.[From Date], 0)))")
              .arg(x, y);
    AddIndividualsToFrom(link.m_nOtherGroup);
    // If the second person is new, the condition serves as its ON clause; otherwise it must go
    // into m_strLinkWhere, which survives BuildGroup. The added parentheses hold the negated
    // form's OR together.
    if (!HasAlias(y))
        JoinOnce(QStringLiteral("JOIN"), QStringLiteral("Individuals"), y, QLatin1Char('(') + condition + QLatin1Char(')'));
    else
        m_strLinkWhere += QStringLiteral(" AND (") + condition + QLatin1Char(')');
}

// Members of a user list are its individuals' rows.
void CQueryDoc::AddListCriterion(int group, int listId, bool mustNotHold)
{
    CountCriterion();
    // Appends straight to m_strWhere, so it has to run while BuildGroup is collecting the group's
    // conditions. For a list with no members the plain form matches nobody and the NOT form
    // everybody.
    m_strWhere += QStringLiteral(" AND (%1.ID %2IN (SELECT [Ref] FROM [List Links] WHERE [List Ref] = %3 AND [Ref Type] = 'I'))")
                      .arg(IndividualAlias(group + 1), mustNotHold ? QStringLiteral("NOT ") : QString(), CSqlParams::Int(listId));
}

// Turns one group's fields into conditions in m_strWhere and joins in m_strFrom, then files them
// under the group. The FROM and WHERE texts are separate, so a condition may name an alias whose
// join is added a few lines later.
void CQueryDoc::BuildGroup(int g)
{
    CQuerySet& G = m_Groups[g];
    const QString n = QString::number(g + 1);
    const QString ind = IndividualAlias(g + 1);
    // The any-text value and its matches are kept apart from the other conditions during the whole
    // method, because they are alternatives to each other and are added as one block near the end.
    m_strAnyTextValue = G.m_strAnyText.trimmed();
    m_strAnyTextWhere.clear();
    m_strWhere.clear();
    QString mainFrom;
    // A sub-query group starts with an empty FROM text of its own, so its tables do not enter the
    // main statement; the main text is put back at the end.
    if (G.m_bSubQuery) {
        mainFrom = m_strFrom;
        m_strFrom.clear();
    }
    AddIndividualsToFrom(g);
    QString& w = m_strWhere;
    const QString indTable = QStringLiteral("Individuals");

    // The individual.
    if (G.m_nNameType == -1)
        AddCriterion(w, G.m_strName, g, indTable, QStringLiteral("I"), QStringLiteral("Name"), kNamePattern, kAnd, 1);
    if (G.m_nName2Type == -1)
        AddCriterion(w, G.m_strName2, g, indTable, QStringLiteral("I"), QStringLiteral("Name"), kNamePattern);
    AddCriterion(w, G.m_strSex, g, indTable, QStringLiteral("I"), QStringLiteral("Sex"), kLetter);
    // A date field holding a wildcard is passed on with the number code, and any other value with
    // the date code.
    const auto dateCode = [](const QString& value) { return IsWildcardValue(value.trimmed()) ? kNumber : kDate; };
    AddCriterion(w, G.m_strFromDate, g, indTable, QStringLiteral("I"), QStringLiteral("[From Date]"), dateCode(G.m_strFromDate));
    AddCriterion(w, G.m_strToDate, g, indTable, QStringLiteral("I"), QStringLiteral("[To Date]"), dateCode(G.m_strToDate));
    AddCriterion(w, G.m_strAge, g, indTable, QStringLiteral("I"), QStringLiteral("[From Date]"), kAge);
    AddCriterion(w, G.m_strID, g, indTable, QStringLiteral("I"), QStringLiteral("ID"), kNumber);

    // Notes and citations.
    const int noteFlags = G.m_nNoteType == 1 ? kNotesGeneral : G.m_nNoteType == 2 ? kNotesResearch : 0;
    // The kind of note is added to the owner flag in each call below. The owner number selects
    // which call uses the note text: 0 individual, 1 names, 2 child links, 3 families, 4 events.
    const QString notes = QStringLiteral("Notes");
    const QString citations = QStringLiteral("Citations");
    if (G.m_nNoteOwner == 0)
        AddCriterion(w, G.m_strNoteText, g, notes, QStringLiteral("N"), QStringLiteral("Note"), kText, kAnd, 1, noteFlags + kNotesOfIndividual);
    AddCriterion(w, G.m_strCitationWhere, g, citations, QStringLiteral("CW"), QStringLiteral("[Where In Source]"), kText);
    AddCriterion(w, G.m_strCitationLeadText, g, citations, QStringLiteral("CT"), QStringLiteral("[Lead Text]"), kText);
    AddCriterion(w, G.m_strCitationRationale, g, citations, QStringLiteral("CR"), QStringLiteral("Rationale"), kText);
    AddCriterion(w, G.m_strCitationNote, g, notes, QStringLiteral("NA"), QStringLiteral("Note"), kText, kAnd, 0, kNotesOfCitations);

    // Source.
    m_bCriterionAdded = false;
    if (G.m_nSourceID > 0)
        AddNumberCriterion(w, G.m_nSourceID, g, citations, QStringLiteral("CS"), QStringLiteral("[Source Ref]"), kNumber);
    // The flag was cleared just before the criterion and is read after it, so the join is made
    // only if a condition was written. The sections below repeat this pattern, and each must clear
    // the flag first or it would react to an earlier section.
    if (m_bCriterionAdded) {
        JoinOnce(QStringLiteral("JOIN"), citations, QStringLiteral("CS") + n, ind + QStringLiteral(".ID = CS") + n + QStringLiteral(".[Ind Ref]"));
        // Citations whose code is NULL are dropped as well, since a comparison with NULL is not
        // true.
        w += QStringLiteral(" AND (CS%1.[Data Item Code] <> 33)").arg(n);
    }

    // Counts: each saved count query under an alias of its own.
    const struct {
        const QString* value;
        const char* view;
        const char* prefix;
        const char* column;
    } counts[] = {
        {&G.m_strChildCount, "ChildrenCounts", "CC", "CountOfChildren"},
        {&G.m_strSpouseCount, "SpouseCounts", "SC", "CountOfSpouses"},
        {&G.m_strFatherCount, "FatherCounts", "FC", "CountOfFathers"},
        {&G.m_strMotherCount, "MotherCounts", "MC", "CountOfMothers"},
    };
    for (const auto& count : counts)
        AddCriterion(w, *count.value, g, QLatin1String(count.view), QLatin1String(count.prefix), QLatin1String(count.column), kNumber);

    // Names.
    const QString names = QStringLiteral("[Individual Names]");
    AddCriterion(w, QString(), g, names, QStringLiteral("INA"), QStringLiteral("Name"), kNamePattern, kAnd, 1);
    // Type -1 means the name held in Individuals, handled above; any other type searches
    // [Individual Names] and is passed on as the last argument.
    if (G.m_nNameType != -1)
        AddCriterion(w, G.m_strName, g, names, QStringLiteral("IN"), QStringLiteral("Name"), kNamePattern, kAnd, 0, G.m_nNameType);
    // The second name is matched here only beside a filled first name that also searches
    // [Individual Names]; its prefix INB gives it a separate row from IN, so the two names can be
    // two different records.
    if (G.m_nName2Type != -1 && G.m_nNameType != -1 && !G.m_strName.trimmed().isEmpty() && !G.m_strName2.trimmed().isEmpty())
        AddCriterion(w, G.m_strName2, g, names, QStringLiteral("INB"), QStringLiteral("Name"), kNamePattern, kAnd, 0, G.m_nName2Type);
    if (G.m_nNoteOwner == 1)
        AddCriterion(w, G.m_strNoteText, g, notes, QStringLiteral("N"), QStringLiteral("Note"), kText, kAnd, 1, noteFlags + kNotesOfNames);
    AddCriterion(w, G.m_strNameCount, g, QStringLiteral("NameCounts"), QStringLiteral("NC"), QStringLiteral("CountOfNames"), kNumber);

    // Events.
    const QString events = QStringLiteral("Events");
    // A criterion returns the one-based number of another group its value refers to, or a value
    // that is not positive. The last positive number of a section wins and decides whose rows are
    // joined in addition.
    const auto referenced = [](int& section, int reference) {
        if (reference > 0)
            section = reference;
    };
    // Joins the events of the referenced group, in whichever of the three roles its individual
    // appears. For r = 2 this adds Events AS E2 tied to I2.
    const auto joinReferencedEvents = [&](const QString& prefix, int r) {
        if (r <= 0)
            return;
        const QString alias = prefix + QString::number(r);
        JoinOnce(QStringLiteral("JOIN"), events, alias,
            QStringLiteral("(%1.ID = %2.[Primary] OR %1.ID = %2.Spouse OR %1.ID = %2.Other)").arg(IndividualAlias(r), alias));
    };
    int r = 0;
    m_bCriterionAdded = false;
    m_bAnyTextAdded = false;
    const QString e = QStringLiteral("E");
    // Quotes are put only round a tag that is not blank; a quoted empty string would no longer
    // count as an empty criterion.
    referenced(r, AddCriterion(w, G.m_strEventTag.trimmed().isEmpty() ? QString() : QLatin1Char('"') + G.m_strEventTag.trimmed() + QLatin1Char('"'),
                      g, events, e, QStringLiteral("Tag"), kText));
    // A wildcard is matched against the [Date] column, any other value is compared with [Sort
    // Date].
    if (IsWildcardValue(G.m_strEventDate.trimmed()))
        referenced(r, AddCriterion(w, G.m_strEventDate, g, events, e, QStringLiteral("[Date]"), kDate));
    else
        referenced(r, AddCriterion(w, G.m_strEventDate, g, events, e, QStringLiteral("[Sort Date]"), kDate));
    referenced(r, AddCriterion(w, G.m_strEventText, g, events, e, QStringLiteral("Text"), kText, kAnd, 1));
    referenced(r, AddCriterion(w, G.m_strEventAge, g, events, e, QStringLiteral("[Age Primary]"), kText));
    // A chosen place takes precedence over typed place text. Its condition is written further down
    // and reads E.Place, so the flag is set by hand to make sure the event is joined.
    if (G.m_nEventPlaceID > 0)
        m_bCriterionAdded = true;
    else
        AddCriterion(w, G.m_strEventPlace, g, events, e, QStringLiteral("Place"), kPlace);
    // The witness count and event notes are added only after the event join, and they concern an
    // event, so either of them must bring in the event table even if no event field is filled.
    if (!G.m_strWitnessCount.trimmed().isEmpty() || (G.m_nNoteOwner == 4 && !G.m_strNoteText.trimmed().isEmpty()))
        m_bCriterionAdded = true;
    if (m_bCriterionAdded) {
        QStringList role;
        // Role 0 accepts all three columns, 1 the primary person or the spouse, 2, 3 and 4 just
        // one column each. Any other value leaves the list empty, and the join condition 0 then
        // matches no event.
        const int eventRole = G.m_nEventRole;
        if (eventRole == 0 || eventRole == 1 || eventRole == 2)
            role << QStringLiteral("%1.ID = E%2.[Primary]").arg(ind, n);
        if (eventRole == 0 || eventRole == 1 || eventRole == 3)
            role << QStringLiteral("%1.ID = E%2.Spouse").arg(ind, n);
        if (eventRole == 0 || eventRole == 4)
            role << QStringLiteral("%1.ID = E%2.Other").arg(ind, n);
        JoinOnce(QStringLiteral("JOIN"), events, e + n,
            QLatin1Char('(') + (role.isEmpty() ? QStringLiteral("0") : role.join(QStringLiteral(" OR "))) + QLatin1Char(')'));
    } else if (m_bAnyTextAdded) {
        // Only the any-text search looks at events: people without events
        // may still match it elsewhere.
        JoinOnce(QStringLiteral("LEFT JOIN"), events, e + n,
            QStringLiteral("(%1.ID = E%2.[Primary] OR %1.ID = E%2.Spouse OR %1.ID = E%2.Other)").arg(ind, n));
    }
    joinReferencedEvents(e, r);
    if (G.m_nNoteOwner == 4)
        AddCriterion(w, G.m_strNoteText, g, notes, QStringLiteral("N"), QStringLiteral("Note"), kText, kAnd, 1, noteFlags + kNotesOfEvents);
    AddCriterion(w, G.m_strWitnessCount, g, QStringLiteral("WitnessCounts"), QStringLiteral("WC"), QStringLiteral("CountOfWitnesses"), kNumber);
    if (G.m_nEventPlaceID > 0) {
        CountCriterion();
        w += QStringLiteral(" AND (E%1.Place IN (%2))").arg(n, PlaceAndBelow(G.m_nEventPlaceID));
    }
    AddCriterion(w, G.m_strEventCount, g, QStringLiteral("EventCounts"), QStringLiteral("EC"), QStringLiteral("CountOfEvents"), kNumber);
    AddCriterion(w, G.m_strWitnessedCount, g, QStringLiteral("WitnessedEvents"), QStringLiteral("EW"), QStringLiteral("WitnessedEvents"), kNumber);

    // Attributes.
    if (!G.m_strAttributeTag.trimmed().isEmpty() || !G.m_strAttributeText.trimmed().isEmpty()) {
        // Attributes are rows of Events too, but under a separate alias, so an attribute and an
        // event criterion can be met by two different rows. Only the primary person counts here.
        const QString ae = QStringLiteral("AE");
        int ar = 0;
        m_bCriterionAdded = false;
        referenced(ar, AddCriterion(w, G.m_strAttributeTag.trimmed().isEmpty() ? QString() : QLatin1Char('"') + G.m_strAttributeTag.trimmed() + QLatin1Char('"'),
                           g, events, ae, QStringLiteral("Tag"), kText));
        referenced(ar, AddCriterion(w, G.m_strAttributeText, g, events, ae, QStringLiteral("Text"), kText, kAnd, 1));
        if (m_bCriterionAdded)
            JoinOnce(QStringLiteral("JOIN"), events, ae + n, QStringLiteral("%1.ID = AE%2.[Primary]").arg(ind, n));
        joinReferencedEvents(ae, ar);
    }

    // Individual flags.
    for (int k = 0; k < G.m_arrFlagIDs.size(); ++k) {
        // value(k) yields 0 when the list of states is shorter than the list of IDs, so a flag
        // without a state is skipped.
        if (G.m_arrFlagStates.value(k) == 0 || G.m_arrFlagIDs.at(k) <= 0)
            continue;
        // The position is part of the alias, Flag0 and Flag1 in front of the group number, so
        // several flags are each looked up in their own row; no single row could match two
        // different flag IDs.
        const QString prefix = QStringLiteral("Flag%1").arg(k);
        m_bCriterionAdded = false;
        AddNumberCriterion(w, G.m_arrFlagIDs.at(k), g, QStringLiteral("[Individual Flags]"), prefix, QStringLiteral("[Flag ID]"), kNumber);
        if (m_bCriterionAdded)
            JoinOnce(QStringLiteral("LEFT JOIN"), QStringLiteral("[Individual Flags]"), prefix + n,
                QStringLiteral("%1.ID = %2%3.[Ind ID]").arg(ind, prefix, n));
    }
    AddCriterion(w, G.m_strFlagCount, g, QStringLiteral("FlagCounts"), QStringLiteral("FLC"), QStringLiteral("CountOfFlags"), kNumber);

    if (G.m_nNoteOwner == 2)
        AddCriterion(w, G.m_strNoteText, g, notes, QStringLiteral("N"), QStringLiteral("Note"), kText, kAnd, 1, noteFlags + kNotesOfChildLinks);
    else if (G.m_nNoteOwner == 3)
        AddCriterion(w, G.m_strNoteText, g, notes, QStringLiteral("N"), QStringLiteral("Note"), kText, kAnd, 1, noteFlags + kNotesOfFamilies);

    // Contacts, through the individual's contact links; current and
    // historical are the links' [Historical] flag.
    const QString contacts = QStringLiteral("Contacts");
    const QString c = QStringLiteral("C");
    int cr = 0;
    m_bCriterionAdded = false;
    m_bAnyTextAdded = false;
    referenced(cr, AddCriterion(w, G.m_strContactName, g, contacts, c, QStringLiteral("Name"), kText, kAnd, 1));
    if (G.m_nContactPlaceID > 0)
        m_bCriterionAdded = true;
    else
        referenced(cr, AddCriterion(w, G.m_strContactPlace, g, contacts, c, QStringLiteral("Place"), kPlace));
    const struct {
        const QString* value;
        const char* column;
    } contactTexts[] = {
        {&G.m_strContactAddress1, "[Address 1]"},
        {&G.m_strContactAddress2, "[Address 2]"},
        {&G.m_strContactTelephone, "Telephone"},
        {&G.m_strContactFax, "Fax"},
        {&G.m_strContactEmail, "[E-Mail]"},
        {&G.m_strContactWebLink, "[Web Link]"},
        {&G.m_strContactPostalCode, "[Zip/Postal Code]"},
    };
    for (const auto& text : contactTexts)
        referenced(cr, AddCriterion(w, *text.value, g, contacts, c, QLatin1String(text.column), kText, kAnd, 1));
    // The table records only whether a contact is historical, so a question about current contacts
    // is asked of the same column with 1 and 2 exchanged. Other values pass unchanged.
    const auto flipped = [](int yesNo) { return yesNo == 1 ? 2 : yesNo == 2 ? 1 : yesNo; };
    AddNumberCriterion(w, flipped(G.m_nContactCurrent), g, QStringLiteral("[Contact Links]"), QStringLiteral("CL"), QStringLiteral("Historical"), kYesNo);
    AddNumberCriterion(w, G.m_nContactHistorical, g, QStringLiteral("[Contact Links]"), QStringLiteral("CL"), QStringLiteral("Historical"), kYesNo);
    const auto joinContacts = [&](int group) {
        const QString k = QString::number(group);
        // The link table must be joined before Contacts, whose ON clause reads it. [Ref Type] is
        // compared along with the ID, because an ID alone does not say what kind of record a link
        // belongs to. LEFT JOIN keeps people without contacts for the any-text search.
        JoinOnce(QStringLiteral("LEFT JOIN"), QStringLiteral("[Contact Links]"), QStringLiteral("CL") + k,
            QStringLiteral("I%1.ID = CL%1.Ref AND I%1.[Ref Type] = CL%1.[Ref Type]").arg(k));
        JoinOnce(QStringLiteral("LEFT JOIN"), contacts, QStringLiteral("C") + k, QStringLiteral("CL%1.[Contact Ref] = C%1.ID").arg(k));
    };
    if (m_bCriterionAdded || m_bAnyTextAdded) {
        joinContacts(g + 1);
        // A reference to another group needs that group's link and contact rows too, under its own
        // aliases.
        if (cr > 0)
            joinContacts(cr);
    }
    if (G.m_nContactPlaceID > 0) {
        CountCriterion();
        w += QStringLiteral(" AND (C%1.Place IN (%2))").arg(n, PlaceAndBelow(G.m_nContactPlaceID));
    }
    AddCriterion(w, G.m_strContactCount, g, QStringLiteral("ContactCounts"), QStringLiteral("CNC"), QStringLiteral("CountOfContacts"), kNumber);

    // Media.
    const QString media = QStringLiteral("Multimedia");
    const QString m = QStringLiteral("M");
    int mr = 0;
    m_bCriterionAdded = false;
    referenced(mr, AddCriterion(w, G.m_strMediaFileName, g, media, m, QStringLiteral("[File Name]"), kText));
    referenced(mr, AddCriterion(w, G.m_strMediaName, g, media, m, QStringLiteral("Name"), kText));
    referenced(mr, AddCriterion(w, G.m_strMediaFormat, g, media, m, QStringLiteral("[Media Format]"), kText));
    referenced(mr, AddCriterion(w, G.m_strMediaCondition, g, media, m, QStringLiteral("Condition"), kText));
    referenced(mr, AddCriterion(w, G.m_strMediaType, g, media, m, QStringLiteral("[Media Type]"), kMediaLetter));
    // Built like the contact joins: link rows first, matched on ID and type, then the media rows
    // they point to.
    const auto joinMedia = [&](int group) {
        const QString k = QString::number(group);
        JoinOnce(QStringLiteral("LEFT JOIN"), QStringLiteral("[Multimedia Link]"), QStringLiteral("ML") + k,
            QStringLiteral("I%1.ID = ML%1.Ref AND I%1.[Ref Type] = ML%1.[Ref Type]").arg(k));
        JoinOnce(QStringLiteral("LEFT JOIN"), media, QStringLiteral("M") + k, QStringLiteral("ML%1.[Multimedia Ref] = M%1.ID").arg(k));
    };
    if (m_bCriterionAdded) {
        joinMedia(g + 1);
        if (mr > 0)
            joinMedia(mr);
    }
    AddCriterion(w, G.m_strMediaCount, g, QStringLiteral("MediaCounts"), QStringLiteral("MDC"), QStringLiteral("CountOfMedia"), kNumber);
    AddCriterion(w, G.m_strCitationCount, g, QStringLiteral("CitationCounts"), QStringLiteral("CTC"), QStringLiteral("CountOfCitations"), kNumber);

    // The matches become one AND condition with alternatives inside. The four characters skipped
    // are the length of a leading " OR ".
    if (!m_strAnyTextWhere.isEmpty())
        w += QStringLiteral(" AND (") + m_strAnyTextWhere.mid(4) + QLatin1Char(')');

    // Membership of user lists.
    for (const CQueryLinkSet& link : std::as_const(m_Links)) {
        // List links are handled here and not in RelationChain, since they concern one group and
        // need no second individual.
        if (link.m_nRelation == CQueryLinkSet::kListMember && link.m_nGroup == g)
            AddListCriterion(g, link.m_nListID, link.m_bNot != 0);
    }

    // Stored for two readers: BuildStatement adds it to the main WHERE, and ApplyLink puts it into
    // the NOT IN when the group is the inner one.
    m_strGroupWhere[g] = m_strWhere;
    // Only sub-query groups store a FROM text; the joins of the others are already in the main
    // one. Restoring it last is essential, or the next group would build on this group's tables
    // and the main statement would lose its own.
    if (G.m_bSubQuery) {
        m_strGroupFrom[g] = m_strFrom;
        G.m_strSubFrom = m_strFrom;
        m_strFrom = mainFrom;
    }
}
