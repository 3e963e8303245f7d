// The SQL builder of CQueryDoc: the criterion interpreter, the group build,
// the relation joins and the statement.
//
// The statement is SQLite's, with its joins written flat ("FROM a JOIN b ON
// ... LEFT JOIN c ON ..."): inner joins may come in any order there, so a
// relation chain may name an individual joined later, and the planner is
// free to start from the most selective group.
#include "queries/QueryDoc.h"

#include "foundation/Calendars.h"
#include "foundation/DateParser.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/db/LikePattern.h"

#include <QRegularExpression>

namespace {

constexpr int kStrNotANumber = 2384;
constexpr int kStrNotADate = 2386;
constexpr int kStrNotUsable = 2387;
// Unlike the other refusal texts this one takes three arguments: the text typed, the group's
// number and the number of the group referred to.
constexpr int kStrCrossGroupApart = 2660;

// Citations of this data item are the individual's own name citations kept
// apart from the individual; the criteria leave them out.
constexpr int kDataItemExcluded = 33;
// "At or below a place" goes down at most this many levels: the hierarchy
// has six, and a damaged one whose parents loop stops here.
constexpr int kPlaceDepthLimit = 32;

// AddCriterion and JoinCriterionTable tell tables apart by comparing with these texts, so a caller
// has to pass exactly this spelling, brackets included.
const QString kTableIndividuals = QStringLiteral("Individuals");
const QString kTableEvents = QStringLiteral("Events");
const QString kTableMultimedia = QStringLiteral("Multimedia");
const QString kTableContacts = QStringLiteral("Contacts");
const QString kTablePlaces = QStringLiteral("Places");
const QString kTableNotes = QStringLiteral("Notes");
const QString kTableCitations = QStringLiteral("Citations");
const QString kTableNames = QStringLiteral("[Individual Names]");

bool IsCountView(const QString& table)
{
    return table.endsWith(QLatin1String("Counts")) || table == QLatin1String("WitnessedEvents");
}

// Operator and whole number: "5", "-3"; the operator was taken off before.
bool ReadWholeNumber(const QString& text, qint64& number)
{
    // Ten digits fit a 64-bit number, so the conversion cannot overflow; 9999999999 would not fit
    // an int, hence qint64. An empty text, "1.5" and "12a" do not match.
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]{1,10}$"));
    if (!whole.match(text).hasMatch())
        return false;
    bool ok = false;
    number = text.toLongLong(&ok);
    return ok;
}

// Takes the group's number from 1, where Alias takes its index from 0: Ind(1) and Alias("I", 0)
// both give "I1".
QString Ind(int groupNumber)
{
    return QStringLiteral("I%1").arg(groupNumber);
}

} // namespace

// A letter's position is the number AddCriterion compares the column with: V is at index 3, so "V"
// asks for 3. Changing the order changes what the letters find.
QString CQueryDoc::MediaTypeLetters()
{
    // Other, image, audio, video, web page, document: each kind its own
    // letter, so that web pages can be asked for.
    return QStringLiteral("UIAVWO");
}

// Expects trimmed text. "*" asks for a filled column, the three forms with "!" for an empty one.
// Only the whole text counts: "Smi*" is an ordinary pattern.
bool CQueryDoc::IsWildcardValue(const QString& text)
{
    return text == QLatin1String("!*") || text == QLatin1String("! *") || text == QLatin1String("!")
        || text == QLatin1String("*");
}

// Says whether a condition of one group may name an alias of the other. With group 0 in a
// sub-query and group 1 in the main statement, 0 may use I2 but not E2, and 1 may use nothing of
// 0. The group itself and indexes out of range give true, as there is no boundary between groups
// to cross.
bool CQueryDoc::CanReferToGroup(int group, int other, const QString& prefix) const
{
    if (group < 0 || group >= kGroupCount || other < 0 || other >= kGroupCount || other == group)
        return true;
    const bool inner = m_Groups[group].m_bSubQuery != 0;
    const bool otherInner = m_Groups[other].m_bSubQuery != 0;
    // The main statement has no alias of an inner group.
    if (!inner)
        return !otherInner;
    // Inside the sub-query the individual of the other end of the link is
    // joined, and the main statement's individuals are seen from it; their
    // events, places and other tables are not.
    return !otherInner && prefix == QLatin1String("I");
}

QString CQueryDoc::Alias(const QString& prefix, int group) const
{
    return prefix + QString::number(group + 1);
}

// The FROM text itself is the record of what is joined. The blank after the alias is part of the
// search, so I1 is not found in I10; whoever extends m_strFrom must keep the form " AS alias ".
bool CQueryDoc::HasAlias(const QString& alias) const
{
    return m_strFrom.contains(QLatin1String(" AS ") + alias + QLatin1Char(' '));
}

// The first join of an alias wins: a later call with the same alias is ignored even if its table
// or condition differs. A prefix therefore has to stand for one table and one way of joining it.
void CQueryDoc::JoinOnce(const QString& kind, const QString& table, const QString& alias, const QString& on)
{
    if (HasAlias(alias))
        return;
    m_strFrom += kind + QLatin1Char(' ') + table + QLatin1String(" AS ") + alias + QLatin1String(" ON ") + on
        + QLatin1Char(' ');
}

// The first individual opens the FROM text; further ones are joined without ON, which in SQLite
// pairs every row with every other. The condition that ties the groups' individuals together has
// to come from elsewhere.
void CQueryDoc::AddIndividualsToFrom(int group)
{
    const QString alias = Ind(group + 1);
    if (m_strFrom.isEmpty())
        m_strFrom = kTableIndividuals + QLatin1String(" AS ") + alias + QLatin1Char(' ');
    else if (!HasAlias(alias))
        m_strFrom += QLatin1String("JOIN ") + kTableIndividuals + QLatin1String(" AS ") + alias + QLatin1Char(' ');
}

// Called before a criterion is fully parsed, so m_nJoins also includes one that is refused
// afterwards. The result is true in every case.
bool CQueryDoc::CountCriterion()
{
    ++m_nJoins;
    return true;
}

// Keeps the first refusal and ignores later ones. Once the text is set, AddCriterion and
// AddNumberCriterion add nothing more, so it must be emptied before another build.
void CQueryDoc::Refuse(int stringId, const QString& value)
{
    if (m_strRefusal.isEmpty())
        m_strRefusal = FormatMessage(ResString(stringId), value);
}

// Starts with the place itself at depth 0 and adds the children of each row found. UNION drops
// equal rows only, and in a loop the same ID returns with a greater depth, as (5,0), (6,1), (5,2),
// so it is the depth limit that ends it. An ID can thus appear more than once, which does no harm
// inside IN.
QString CQueryDoc::PlaceAndBelow(int placeId)
{
    return QStringLiteral("WITH RECURSIVE Below(ID, Depth) AS (SELECT %1, 0 UNION "
                          "SELECT pn.[ID], b.Depth + 1 FROM [Place Names] AS pn JOIN Below AS b "
                          "ON pn.[Parent ID] = b.ID WHERE b.Depth < %2) SELECT ID FROM Below")
        .arg(CSqlParams::Int(placeId))
        .arg(kPlaceDepthLimit);
}

// A number, count or age compared: an operator (already taken) and a whole
// number. Nothing else may enter the statement.
QString CQueryDoc::NumberComparison(QString value, const QString& column, bool operatorGiven, const QString& op)
{
    qint64 number = 0;
    if (!ReadWholeNumber(value.trimmed(), number)) {
        Refuse(kStrNotANumber, value);
        return QString();
    }
    // Without an operator the test is equality: "5" gives column=5, and ">=5" arrives as op ">="
    // with value "5". The column may also be a whole expression, as it is for ages.
    return column + (operatorGiven ? op : QStringLiteral("=")) + CSqlParams::Int(number);
}

// A date or a range of dates, as sort dates; "op" is the operator typed.
QString CQueryDoc::DateComparison(const QString& value, const QString& field, const QString& op)
{
    // Two kinds of 0 come back: empty text gives 0 with ok true, the open end of a range, and
    // unreadable text gives 0 with ok false.
    const auto parse = [&](QString text, bool& ok) {
        text = text.trimmed();
        ok = true;
        if (text.isEmpty())
            return 0;
        const int sortDate = ParseDate(text, kParseSilent);
        ok = sortDate != 0;
        return sortDate;
    };
    // An exact date without a day reaches to the last day of its month, or of
    // its year without a month.
    const auto lastDay = [](int sortDate) {
        int year = 0, month = 0, day = 0, q = 0;
        SplitSortDate(sortDate, year, month, day, q);
        if (sortDate <= 0 || q != DQ_EXACT || day != 0)
            return sortDate;
        // A missing month becomes December and QDate supplies the length of the month: 1900 ends
        // on 31 December 1900, February 1904 on the 29th.
        const QDate first(year, month == 0 ? 12 : month, 1);
        return MakeSortDate(year, first.month(), first.daysInMonth(), DQ_EXACT);
    };
    // A row without a date holds 0, which is below every positive sort date and above every
    // negative one. Comparisons that would let 0 in get this extra test.
    const QString notEmpty = QStringLiteral(" AND ") + field + QStringLiteral(" <> 0");
    // Exactly one dash makes a range: "1900-1910" runs from 1900 to 31 December 1910, "1900-" has
    // no end and "-1900" no start. A lone "-" is refused, having neither. With two dashes, or
    // after an operator, the whole text goes to the date parser.
    if (op.isEmpty() && value.count(QLatin1Char('-')) == 1) {
        const qsizetype dash = value.indexOf(QLatin1Char('-'));
        bool startOk = false, endOk = false;
        const int start = parse(value.left(dash), startOk);
        const int end = lastDay(parse(value.mid(dash + 1), endOk));
        if (!startOk || !endOk || (start == 0 && end == 0)) {
            Refuse(kStrNotADate, value);
            return QString();
        }
        if (start == 0)
            return field + QStringLiteral(" <= ") + CSqlParams::Int(end) + (end > 0 ? notEmpty : QString());
        if (end == 0)
            return field + QStringLiteral(" >= ") + CSqlParams::Int(start) + (start < 0 ? notEmpty : QString());
        return field + QStringLiteral(" BETWEEN ") + CSqlParams::Int(start) + QStringLiteral(" AND ")
            + CSqlParams::Int(end);
    }
    bool ok = false;
    int date = parse(value, ok);
    if (!ok || date == 0) {
        Refuse(kStrNotADate, value);
        return QString();
    }
    // "before 1900" and "bef 1900" ask what "<1900" asks, "after 1900" what
    // ">1900" asks: the qualifier the parser read is the operator, compared
    // with the plain date.
    QString compare = op;
    // With an operator typed, the qualifier is left alone; it is turned into an operator only when
    // there is none.
    if (compare.isEmpty()) {
        int year = 0, month = 0, day = 0, q = 0;
        SplitSortDate(date, year, month, day, q);
        if (q == DQ_BEFORE || q == DQ_AFTER) {
            compare = q == DQ_BEFORE ? QStringLiteral("<") : QStringLiteral(">");
            date = MakeSortDate(year, month, day, DQ_EXACT);
        }
    }
    if (!compare.isEmpty()) {
        // "<1900" needs the test for empty dates, since 0 is less than 1900's sort date; ">1900"
        // leaves 0 out by itself.
        const bool keepsEmptyOut = (date > 0 && compare.startsWith(QLatin1Char('<')))
            || (date < 0 && compare.startsWith(QLatin1Char('>')));
        return field + compare + CSqlParams::Int(date) + (keepsEmptyOut ? notEmpty : QString());
    }
    // "1900" alone means the whole year, from the sort date without month and day to 31 December.
    // A date with a day is its own last day and falls through to equality.
    const int end = lastDay(date);
    if (end != date)
        return field + QStringLiteral(" BETWEEN ") + CSqlParams::Int(date) + QStringLiteral(" AND ")
            + CSqlParams::Int(end);
    return field + QStringLiteral(" = ") + CSqlParams::Int(date);
}

// Turns the text typed for one column into a condition, appends it to target and has the needed
// tables joined. The text is taken apart from the left: "!", quotes, "=", "<" or ">", then "#n"
// for the same column of group n. On a refusal or an empty text target gets nothing for it. The
// result is the number of the group referred to, 1 to 4, for the tables whose joining
// JoinCriterionTable leaves to the caller, and 0 otherwise.
int CQueryDoc::AddCriterion(QString& target, const QString& rawValue, int group, const QString& table,
    const QString& prefix, const QString& columnText, int code, int connective, int anyText, int extra)
{
    if (anyText == 1 && (code == kText || code == kLetter || code == kNamePattern || code == kAnyText)) {
        // The any-text search is kept apart: its tables are joined so that
        // a row without them may still match elsewhere.
        const bool added = m_bCriterionAdded;
        // The flag is put aside so that an any-text condition does not pass for one added to
        // target; m_bAnyTextAdded collects it instead. The inner call passes 0 for anyText, so it
        // goes one level deep.
        m_bCriterionAdded = false;
        AddCriterion(m_strAnyTextWhere, m_strAnyTextValue, group, table, prefix, columnText, kAnyText, kOr, 0, extra);
        m_bAnyTextAdded = m_bAnyTextAdded || m_bCriterionAdded;
        m_bCriterionAdded = added;
    }
    // The empty check has to follow the any-text step: a column with no criterion of its own still
    // takes part in the any-text search.
    QString value = rawValue.trimmed();
    if (value.isEmpty() || !m_strRefusal.isEmpty())
        return 0;
    const QString alias = Alias(prefix, group);
    const QString column = columnText.trimmed();
    const QString field = alias + QLatin1Char('.') + column;
    const QString open = connective == kAnd ? QStringLiteral(" AND (") : connective == kOr ? QStringLiteral(" OR (") : QString();
    const QString close = connective == kAnd || connective == kOr ? QStringLiteral(")") : QString();
    int reference = 0;

    if (code != kAge && code != kRaw && IsWildcardValue(value)) {
        CountCriterion();
        const bool present = value == QLatin1String("*");
        QString test;
        if (code == kDate) {
            test = present ? QStringLiteral("(%1 IS NULL OR (NOT JETLIKE(%1, '|E|*') AND %1 <> 'TM EST'))").arg(field)
                           : QStringLiteral("(JETLIKE(%1, '|E|*') OR %1 = 'TM EST')").arg(field);
        } else {
            const bool number = code == kNumber || code == kMediaLetter || code == kCount || code == kPlace;
            // A LEFT JOIN that finds no row gives NULL, and IFNULL makes that count as empty like
            // a stored 0 or ''. NOT binds weaker than "=" in SQLite, so the prefix for "*"
            // reverses the whole comparison.
            test = QStringLiteral("IFNULL(%1, %2) = %2").arg(field, number ? QStringLiteral("0") : QStringLiteral("''"));
            if (present)
                test = QStringLiteral("NOT ") + test;
        }
        target += open + test + close;
        m_bCriterionAdded = true;
    } else {
        if (code == kPlace) {
            // The place text is what the page shows; only a reference to
            // another group's place is a criterion.
            if (value.size() < 2 || value.at(value.size() - 2) != QLatin1Char('#'))
                return 0;
            // "#2" and "! #2" go on. "Oslo" has already left above without a refusal, while "Oslo
            // #2" and "#7" look like references and are refused here.
            static const QRegularExpression placeReference(QStringLiteral("^!?\\s*#[1-4]$"));
            if (!placeReference.match(value).hasMatch()) {
                Refuse(kStrNotUsable, value);
                return 0;
            }
        }
        CountCriterion();
        QString expression;
        const bool negated = value.startsWith(QLatin1Char('!'));
        if (negated)
            value = value.mid(1).trimmed();
        // The "!" stands outside the quotes: !"Smith" is anything but Smith, whereas "!Smith" in
        // quotes is looked for as written. Within quotes "<", "=" and "#2" lose their meaning too.
        const bool quoted = value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"'));
        if (quoted)
            value = value.mid(1, value.size() - 2);
        // An age is in whole years up to today, taken as a sort date straight
        // from the calendar.
        const auto ageOf = [](const QString& dateField) {
            // Today enters the statement as a fixed number when the text is built, so a statement
            // kept overnight would go on counting ages up to the earlier day.
            const QDate today = LocalToday();
            return QStringLiteral("((%1 - %2) / 100000)")
                .arg(CSqlParams::Int(MakeSortDate(today.year(), today.month(), today.day(), DQ_EXACT)), dateField);
        };
        const QString columnExpr = code == kAge ? ageOf(field) : field;
        QString op;
        bool operatorGiven = false;
        if (!quoted) {
            // A leading "=" is taken off and matters only before "<" or ">": "=<5" becomes "<=5".
            // On its own it leaves the column's default comparison in place.
            const bool equals = value.startsWith(QLatin1Char('='));
            if (equals)
                value.remove(0, 1);
            if (value.startsWith(QLatin1Char('<')) || value.startsWith(QLatin1Char('>'))) {
                op = value.left(1);
                value.remove(0, 1);
                operatorGiven = true;
                // A name compared by order must be bound as typed; the pattern form would add
                // stars to it.
                if (code == kNamePattern)
                    code = kText;
                if (equals) {
                    op += QLatin1Char('=');
                } else if (value.startsWith(QLatin1Char('<')) || value.startsWith(QLatin1Char('>'))
                    || value.startsWith(QLatin1Char('='))) {
                    op += value.at(0);
                    value.remove(0, 1);
                }
                // Of the two-sign combinations "<=", ">=" and "<>" are SQL operators and go on;
                // the others end the criterion here.
                if (op == QLatin1String("><") || op == QLatin1String("<<") || op == QLatin1String(">>")
                    || op == QLatin1String("=<") || op == QLatin1String("=>")) {
                    Refuse(kStrNotUsable, rawValue.trimmed());
                    return 0;
                }
                value = value.trimmed();
            }
            // ">#2" in group 1 compares the column with the same column of group 2. "#12" matches
            // as group 1 followed by "2" and is refused for the rest, while "#5" does not match
            // and is treated as ordinary text.
            static const QRegularExpression crossGroup(QStringLiteral("^#([1-4])(.*)$"));
            const QRegularExpressionMatch match = crossGroup.match(value);
            if (match.hasMatch()) {
                if (!match.captured(2).trimmed().isEmpty()) {
                    Refuse(kStrNotUsable, rawValue.trimmed());
                    return 0;
                }
                reference = match.captured(1).toInt();
                if (!CanReferToGroup(group, reference - 1, prefix)) {
                    // Built here because Refuse passes on a single value; the index is raised by 1
                    // to give the group's number from 1, as the user types it after "#".
                    if (m_strRefusal.isEmpty())
                        m_strRefusal = FormatMessage(ResString(kStrCrossGroupApart), rawValue.trimmed(), group + 1, reference);
                    return 0;
                }
                const QString other = Alias(prefix, reference - 1) + QLatin1Char('.') + column;
                expression = columnExpr + (operatorGiven ? op : QStringLiteral(" = ")) + (code == kAge ? ageOf(other) : other);
            }
        }
        if (expression.isEmpty()) {
            switch (code) {
            case kText:
            case kAnyText:
                if (operatorGiven) {
                    expression = field + op + m_Params.Bind(value);
                } else if (quoted) {
                    expression = field + QStringLiteral(" = ") + m_Params.Bind(value);
                } else {
                    // Without a star the text may stand anywhere: "mit" becomes "*mit*". A star
                    // typed by the user sets the pattern, so "Smi*" finds only texts that begin
                    // with Smi.
                    if (!value.contains(QLatin1Char('*')))
                        value = QLatin1Char('*') + value + QLatin1Char('*');
                    expression = QStringLiteral("JETLIKE(%1, %2)").arg(field, m_Params.Bind(value));
                }
                break;
            case kNumber:
            case kCount:
            case kAge:
                expression = NumberComparison(value, columnExpr, operatorGiven, op);
                break;
            case kLetter:
                // Just the first letter counts, as a capital: "male" asks for M.
                expression = field + (operatorGiven ? op : QStringLiteral(" = ")) + m_Params.Bind(value.left(1).toUpper());
                break;
            case kNamePattern:
                if (quoted) {
                    expression = field + QStringLiteral(" = ") + m_Params.Bind(value);
                } else {
                    // "John Smith" finds John* Smith* and John*/Smith*: every
                    // word is the start of a name part, and the last word may
                    // be the surname.
                    value = value.trimmed() + QLatin1Char('*');
                    value.replace(QLatin1String(" /"), QLatin1String("*/"));
                    value.replace(QLatin1Char(' '), QLatin1String("* "));
                    value.replace(QLatin1Char('/'), QLatin1String("*/"));
                    while (value.contains(QLatin1String("**")))
                        value.replace(QLatin1String("**"), QLatin1String("*"));
                    expression = QStringLiteral("JETLIKE(%1, %2)").arg(field, m_Params.Bind(value));
                    if (!value.contains(QLatin1Char('/'))) {
                        const qsizetype blank = value.lastIndexOf(QLatin1Char(' '));
                        if (blank >= 0)
                            value[blank] = QLatin1Char('/');
                        else
                            value.prepend(QLatin1String("*/"));
                        expression = QStringLiteral("(%1 OR JETLIKE(%2, %3))").arg(expression, field, m_Params.Bind(value));
                    }
                }
                break;
            case kDate:
                expression = DateComparison(value, field, op);
                break;
            case kMediaLetter: {
                // Exactly one letter is taken: "video" is refused although V is known. The length
                // test also catches an empty value, for which indexOf gives 0.
                const qsizetype kind = MediaTypeLetters().indexOf(value.left(1).toUpper());
                if (kind < 0 || value.size() != 1) {
                    Refuse(kStrNotUsable, rawValue.trimmed());
                    return 0;
                }
                expression = field + (operatorGiven ? op : QStringLiteral("=")) + CSqlParams::Int(kind);
                break;
            }
            case kRaw:
                // Only the builder's own text comes here, never the user's.
                expression = field + QLatin1Char(' ') + value;
                break;
            default:
                break;
            }
        }
        // A failed comparison or a code without a case leaves the expression empty; target is then
        // unchanged and no table is joined.
        if (!m_strRefusal.isEmpty() || expression.isEmpty())
            return 0;
        // NOT goes inside the connective's brackets and around the whole expression: "!5" gives "
        // AND (NOT (E1.x=5))" for a column x, so both halves of a two-part test are reversed.
        target += open + (negated ? QStringLiteral("NOT (") : QString()) + expression
            + (negated ? QStringLiteral(")") : QString()) + close;
        m_bCriterionAdded = true;
        // A raw condition brings no joins with it; the aliases it names have to get into the FROM
        // text by another way.
        if (code == kRaw)
            return 0;
    }
    JoinCriterionTable(group, table, prefix, extra, target, reference);
    if (table == kTableMultimedia || table == kTableEvents || table == kTablePlaces || table == kTableContacts)
        return reference;
    return 0;
}

// The joins a criterion needs: its table on the group's individual, and the
// same table for a group it refers to.
void CQueryDoc::JoinCriterionTable(int group, const QString& table, const QString& prefix, int extra, QString& target,
    int reference)
{
    // The individual comes first because the joins below are linked to its alias.
    AddIndividualsToFrom(group);
    // Individuals are done at this point. The other four are not joined here, which is why
    // AddCriterion hands their reference back to its caller.
    if (table == kTableMultimedia || table == kTableEvents || table == kTablePlaces || table == kTableContacts || table == kTableIndividuals)
        return;
    const QString n = QString::number(group + 1);
    const QString alias = prefix + n;
    QString owner = Ind(group + 1);
    QString key = QStringLiteral("ID");
    // Witness counts belong to an event, so the link starts from the group's event alias, which
    // has to be joined elsewhere.
    if (table == QLatin1String("WitnessCounts")) {
        owner = QStringLiteral("E") + n;
    } else if (table == kTableNames) {
        key = QStringLiteral("[Ind ID]");
        // For names extra is the name type, and 0 or below adds no test. AND binds tighter than
        // OR, so in an OR list the test narrows just the criterion before it.
        if (extra > 0)
            target += QStringLiteral(" AND (%1.[Type] = %2)").arg(alias, CSqlParams::Int(extra));
    } else if (table == kTableNotes) {
        // Ref holds the ID of whatever the note belongs to and [Ref Type] says what that is. Both
        // have to be tested, as an event and a name can have the same ID.
        key = QStringLiteral("Ref");
        const auto noteTest = [&](const QString& test) { target += QStringLiteral(" AND (%1.%2)").arg(alias, test); };
        if (extra & kNotesGeneral)
            noteTest(QStringLiteral("[Note Type] = 'G'"));
        else if (extra & kNotesResearch)
            noteTest(QStringLiteral("[Note Type] = 'R'"));
        const QString ind = Ind(group + 1);
        // For notes extra is a set of bits. One owner is used, the first that matches in this
        // order, and owner becomes the alias whose ID the note's Ref must equal.
        if (extra & kNotesOfIndividual) {
            noteTest(QStringLiteral("[Ref Type] = 'I'"));
        } else if (extra & kNotesOfEvents) {
            noteTest(QStringLiteral("[Ref Type] = 'E'"));
            owner = QStringLiteral("E") + n;
        } else if (extra & kNotesOfNames) {
            noteTest(QStringLiteral("[Ref Type] = 'N'"));
            owner = QStringLiteral("IN") + n;
            JoinOnce(QStringLiteral("LEFT JOIN"), kTableNames, owner, ind + QStringLiteral(".ID = ") + owner + QStringLiteral(".[Ind ID]"));
        } else if (extra & kNotesOfChildLinks) {
            noteTest(QStringLiteral("[Ref Type] = 'C'"));
            owner = QStringLiteral("CFL") + n;
            JoinOnce(QStringLiteral("LEFT JOIN"), QStringLiteral("[Child to Family Links]"), owner,
                ind + QStringLiteral(".ID = ") + owner + QStringLiteral(".[Child Ref]"));
        } else if (extra & kNotesOfCitations) {
            noteTest(QStringLiteral("[Ref Type] = 'T'"));
            owner = QStringLiteral("CA") + n;
            JoinOnce(QStringLiteral("LEFT JOIN"), kTableCitations, owner, ind + QStringLiteral(".ID = ") + owner + QStringLiteral(".[Ind Ref]"));
        } else if (extra & kNotesOfFamilies) {
            noteTest(QStringLiteral("[Ref Type] = 'F'"));
            owner = QStringLiteral("FG") + n;
            // The individual may be either partner, so both columns are tried; someone with two
            // families gives two rows.
            JoinOnce(QStringLiteral("LEFT JOIN"), QStringLiteral("Families"), owner,
                QStringLiteral("(%1.ID = %2.Father OR %1.ID = %2.Mother)").arg(ind, owner));
        }
    } else if (table == kTableCitations) {
        key = QStringLiteral("[Ind Ref]");
        target += QStringLiteral(" AND (%1.[Data Item Code] <> %2)").arg(alias).arg(kDataItemExcluded);
    }
    // For names in group 1 this gives "I1.ID = IN1.[Ind ID]" with the prefix IN. The owner's own
    // join has to stand before it, as the branches above arrange where they add one.
    JoinOnce(QStringLiteral("LEFT JOIN"), table, alias, owner + QStringLiteral(".ID = ") + alias + QLatin1Char('.') + key);
    if (reference > 0 && !IsCountView(table)) {
        const QString other = prefix + QString::number(reference);
        JoinOnce(QStringLiteral("LEFT JOIN"), table, other,
            Ind(reference) + QStringLiteral(".ID = ") + other + QLatin1Char('.') + key);
    } else if (reference > 0) {
        const QString other = prefix + QString::number(reference);
        JoinOnce(QStringLiteral("LEFT JOIN"), table, other, Ind(reference) + QStringLiteral(".ID = ") + other + QStringLiteral(".ID"));
    }
}

// Adds a choice stored as a number, where 0 means no criterion. No table is joined here, so the
// caller must see to the alias.
void CQueryDoc::AddNumberCriterion(QString& target, int value, int group, const QString& table, const QString& prefix,
    const QString& column, int code, int connective)
{
    Q_UNUSED(table);
    if (value == 0 || !m_strRefusal.isEmpty())
        return;
    CountCriterion();
    const QString field = Alias(prefix, group) + QLatin1Char('.') + column.trimmed();
    QString test;
    // For yes and no a missing row counts as no: 1 gives IFNULL(x, 0) <> 0 and 2 gives IFNULL(x,
    // 0) = 0. Another value or code has been counted by now but adds no condition.
    if (code == kNumber)
        test = field + QStringLiteral(" = ") + CSqlParams::Int(value);
    else if (code == kYesNo && (value == 1 || value == 2))
        test = QStringLiteral("IFNULL(%1, 0) %2 0").arg(field, value == 1 ? QStringLiteral("<>") : QStringLiteral("="));
    else
        return;
    if (connective == kAnd || connective == kOr)
        test = (connective == kAnd ? QStringLiteral(" AND (") : QStringLiteral(" OR (")) + test + QLatin1Char(')');
    target += test;
    m_bCriterionAdded = true;
}
