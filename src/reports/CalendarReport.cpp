/*
 * Turns a selection of individuals into the birthday and anniversary lines of a calendar year and
 * writes one month per section. SelectedIndividuals resolves the selection to ids,
 * ReadCalendarPeople loads their dates, marriages and names, and CollectCalendarEntries sorts the
 * lines into m_cells, one cell per day. WriteCalendarSection then writes picture, title and grid,
 * with the grid either as a table or as drawn objects. Both grids only read m_cells, so the
 * entries must be collected before a section is written, and the drawn grid also needs the title
 * height measured just before it.
 */
#include "reports/CalendarReport.h"

#include "reports/GenRepDoc.h"
#include "reports/ReportLines.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/Languages.h"
#include "foundation/SortDate.h"
#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "model/ListsSet.h"
#include "model/RecordKinds.h"
#include "model/SpousetoFamSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbFieldExchange.h"
#include "platform/db/DbStatement.h"
#include "queries/QueryDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

namespace {

// The weekday a column shows as the name lists number them: 1 Monday to
// 7 Sunday, from a weekday counted 0 Sunday to 6 Saturday.
int CalendarWeekdayNumber(int sundayBased)
{
    // The second modulo brings negative input into range. A week that starts on Saturday passes 6
    // to 12 here: 6 stays 6, 7 becomes 0 and so 7 for Sunday, and 12 becomes 5.
    const int day = ((sundayBased % 7) + 7) % 7;
    return day == 0 ? 7 : day;
}

QString CalendarYearText(int year)
{
    QString text;
    return FormatYearWithEra(text, year, 0);
}

} // namespace

CCalendarReport::CCalendarReport(CGenRepDoc& report)
    : m_report(report)
{
    // Every cell exists from here on, so the other methods can index by month and day without
    // checking the size; collecting again empties the cells but never removes them.
    for (int i = 0; i < kCellCount; ++i)
        m_cells.append(QStringList());
}

int CCalendarReport::DaysInMonth(int year, int month)
{
    // Sort dates and the options count years before Christ as negative.
    return GetDaysInMonth(year < 0 ? -year : year, month, year < 0, false);
}

namespace {


} // namespace

// The number of empty columns before day 1, from 0 to 6. With weeks starting on Monday (1) and a
// month starting on Sunday (0), the difference -1 is brought to 6.
int CCalendarReport::LeadingBlankDays(int year, int month, int firstWeekday)
{
    return ((GetDayOfWeek(year, month, 1) - firstWeekday) % 7 + 7) % 7;
}

// With onlyOnce a line already in the cell is dropped, which keeps a couple to one anniversary
// when both partners are selected. Birthdays pass false, so two people of the same name and year
// both stay.
void CCalendarReport::AddLine(int month, int day, const QString& line, bool onlyOnce)
{
    QStringList& cell = m_cells[CellIndex(month, day)];
    if (onlyOnce && cell.contains(line))
        return;
    cell.append(line);
}

// Each member is coded by its value: above 0 an individual's id, -1 a saved query, 0 nothing, and
// below -1 a list or category. The result keeps the order in which ids are first met, without
// duplicates. A member that fails adds its message, when messages is given, and the others are
// still read.
QList<int> CCalendarReport::SelectedIndividuals(CTamrixDoc& database, const QList<int>& members,
    const QStringList& memberNames, QStringList* messages)
{
    QList<int> ids;
    QSet<int> taken;
    // The range is checked on the 64-bit value before it is narrowed, so an id beyond int is
    // dropped instead of turning into some other person's id.
    const auto take = [&ids, &taken](qint64 id) {
        if (id > 0 && id <= INT_MAX && !taken.contains(int(id))) {
            taken.insert(int(id));
            ids.append(int(id));
        }
    };
    DbDatabase* db = database.GetDatabase();
    if (!db)
        return ids;
    qsizetype queryIndex = 0;
    for (const int member : members) {
        if (member > 0) {
            take(member);
            continue;
        }
        if (member == -1) {
            // A saved query: the engine builds its statement, the values
            // typed into it stay bound parameters.
            const QString path = memberNames.value(queryIndex++);
            // The names run parallel to the query members alone, not to all members. The index has
            // already moved on at this point, so an empty path uses up its place and the next
            // query still gets its own name.
            if (path.isEmpty())
                continue;
            CQueryDoc query(&database);
            QString error;
            if (!query.ReadFile(path, error)) {
                if (messages && !error.isEmpty())
                    messages->append(error);
                continue;
            }
            if (!query.BuildSQL()) {
                if (messages)
                    messages->append(query.m_strRefusal);
                continue;
            }
            try {
                // Only the first column of a row counts, and it is taken as an individual's id.
                for (const QVariantList& row : db->Query(query.m_strSQL, query.m_Params.Values()))
                    if (!row.isEmpty())
                        take(row.first().toLongLong());
            } catch (const DbException& e) {
                if (messages)
                    messages->append(e.GetDescription());
            }
            continue;
        }
        if (member == 0)
            continue;
        // A list or a category: its individuals, whatever else it holds.
        int id = 0, subtype = -1;
        // The code is stored shifted and negated to stay clear of ids and of the query mark:
        // member -5 decodes as code 4.
        DecodeRefTypeCode(-1 - member, &id, &subtype);
        int flags = 0;
        std::unique_ptr<CIDNameSet> owned;
        CIDNameSet* set = nullptr;
        try {
            // People taken before a read error stay in the result, since each one is added while
            // the set is stepped through.
            set = CListsSet::OpenMemberSet(database, id, subtype, &flags, 0, &owned);
            for (; set && !set->IsEOF(); set->MoveNext())
                if (set->m_RecordKind == kKindIndividual)
                    take(set->m_ID);
        } catch (const DbException& e) {
            if (messages)
                messages->append(e.GetDescription());
        }
    }
    return ids;
}

// Builds one record for each id that has a row in Individuals and skips the others. With shownBy,
// names are fetched only for the entries that calendar would show; people without such an entry
// are still returned, with an empty name. Without namesOf no names are filled in at all. Database
// errors are passed on to the caller.
QList<CalendarPerson> CCalendarReport::ReadCalendarPeople(DbDatabase* database, const QList<int>& ids,
    const std::function<QHash<int, QString>(const QList<int>& ids)>& namesOf, const CCalendarReport* shownBy)
{
    QList<CalendarPerson> people;
    if (!database)
        return people;
    // Whole tables read once: a calendar of everyone asks for every row.
    struct Summary {
        bool male = false;
        int birth = 0;
    };
    // The rows are stepped through rather than gathered: a null number
    // reads as 0, a null text as empty.
    const auto eachRow = [database](const QString& sql, const QVariantList& values, const auto& take) {
        DbStatement& stmt = database->CachedStatement(sql);
        stmt.BindAll(values);
        try {
            while (stmt.Step())
                take(stmt);
        } catch (...) {
            // The statement belongs to the cache and will be used again, so it is reset on the
            // failing path as well before the error goes on.
            stmt.Reset();
            throw;
        }
        stmt.Reset();
    };
    QHash<int, Summary> summaries;
    eachRow(QStringLiteral("SELECT [ID], [Sex], [From Date] FROM [Individuals]"), {}, [&summaries](DbStatement& row) {
        summaries.insert(int(row.Int64(0)), {!row.IsNull(1) && row.Text(1) == QLatin1String("M"), int(row.Int64(2))});
    });
    // The first dated marriage event of each couple, in the events' own order.
    QHash<quint64, int> marriageDates;
    eachRow(QStringLiteral("SELECT [Primary], [Spouse], [Sort Date] FROM [Events] WHERE [Tag] = ? "
                           "ORDER BY [Sort Date], [Sequence], [Date], [Alternate ID], [ID]"),
        {QStringLiteral("MARR")}, [&marriageDates](DbStatement& row) {
            const int date = int(row.Int64(2));
            if (date == 0 || date == NO_VALUE)
                return;
            // The smaller id goes into the upper half, so the key is the same whichever partner is
            // the primary one: 7 with 3 and 3 with 7 both give 3 above 7.
            const quint32 a = quint32(int(row.Int64(0))), b = quint32(int(row.Int64(1)));
            const quint64 couple = (quint64(std::min(a, b)) << 32) | std::max(a, b);
            // Rows arrive by ascending sort date, so the first one kept for a couple is the
            // earliest dated marriage and later ones are ignored.
            if (!marriageDates.contains(couple))
                marriageDates.insert(couple, date);
        });
    // Every spouse's families in one query: a calendar of everyone asks
    // for nearly all of them.
    CSpousetoFamSet links(database);
    const QHash<int, QList<SpouseFamilyEntry>> familiesOf = links.GetFamiliesOfEverySpouse(false);
    // The names the calendar shows, asked for all at once: one by one, a
    // name costs a seek of its own.
    QList<int> named;
    // The people (by their place in people) and the marriages (the
    // person's place, the marriage's) whose names show.
    QList<qsizetype> namedPeople;
    QList<std::pair<qsizetype, qsizetype>> namedPartners;
    for (int id : ids) {
        const auto found = summaries.constFind(id);
        if (id < 1 || found == summaries.cend())
            continue;
        CalendarPerson person;
        person.id = id;
        person.male = found->male;
        person.birthDate = found->birth;
        bool shown = !shownBy || shownBy->ShowsBirthday(person.birthDate);
        for (const SpouseFamilyEntry& family : familiesOf.value(id)) {
            if (family.partner < 1)
                continue;
            const quint32 a = quint32(id), b = quint32(family.partner);
            // A couple without a dated marriage event yields 0 here and is left out, so each
            // marriage stored in the person has a date.
            const int date = marriageDates.value((quint64(std::min(a, b)) << 32) | std::max(a, b));
            if (date == 0)
                continue;
            const bool marriageShown = !shownBy || shownBy->ShowsAnniversary(date);
            shown = shown || marriageShown;
            // The places are noted before the appends below, so the current sizes are the indexes
            // this marriage and this person are about to get. Indexes stay right while the lists
            // grow, where pointers would not.
            if (namesOf && marriageShown) {
                named.append(family.partner);
                namedPartners.append({people.size(), person.marriages.size()});
            }
            person.marriages.append({family.partner, QString(), date});
        }
        // A person is named for an anniversary alone too, because its line carries both partners'
        // names.
        if (namesOf && shown) {
            named.append(id);
            namedPeople.append(people.size());
        }
        people.append(person);
    }
    if (named.isEmpty())
        return people;
    const QHash<int, QString> names = namesOf(named);
    for (const qsizetype at : std::as_const(namedPeople))
        people[at].name = names.value(people.at(at).id);
    for (const auto& [at, marriage] : std::as_const(namedPartners)) {
        CalendarMarriage& entry = people[at].marriages[marriage];
        entry.partnerName = names.value(entry.partnerId);
    }
    return people;
}

// A birth without a year counts as shown in every calendar year; one with a later year than the
// calendar's does not. The day is not checked against the month's length, because
// CollectCalendarEntries moves it to the month's last day.
bool CCalendarReport::ShowsBirthday(int birthDate) const
{
    const CRepOptionsDoc* options = m_report.Options();
    if (!options || !options->m_ShowBirthdays)
        return false;
    int bornYear = 0, month = 0, day = 0, q = 0;
    SplitSortDate(birthDate, bornYear, month, day, q);
    return day > 0 && month > 0 && month <= 12 && !(bornYear != 0 && bornYear > options->m_CalendarYear);
}

bool CCalendarReport::ShowsAnniversary(int marriageDate) const
{
    const CRepOptionsDoc* options = m_report.Options();
    if (!options || !options->m_ShowAnniversaries)
        return false;
    const int year = options->m_CalendarYear;
    int married = 0, month = 0, day = 0, q = 0;
    SplitSortDate(marriageDate, married, month, day, q);
    // Unlike a birthday, an anniversary on a day the month lacks is not moved: a marriage of 29
    // February is left out of a year whose February has 28 days.
    return day > 0 && month > 0 && month <= 12 && !(married != 0 && married > year) && day <= DaysInMonth(year, month);
}

// Refills the cells from scratch, so a second call replaces the first. Lines stand in a cell in
// the order of people, and each person's birthday is added before that person's anniversaries.
// Names are used as they come, so people must already carry them.
void CCalendarReport::CollectCalendarEntries(const QList<CalendarPerson>& people)
{
    const CRepOptionsDoc* options = m_report.Options();
    if (!options)
        return;
    for (QStringList& cell : m_cells)
        cell.clear();
    const int year = options->m_CalendarYear;
    QString word;
    const QString join = QLatin1Char(' ') + GetSentenceWord(word, 6, 0, 2).trimmed() + QLatin1Char(' ');
    for (const CalendarPerson& person : people) {
        if (ShowsBirthday(person.birthDate)) {
            int bornYear = 0, month = 0, day = 0, q = 0;
            SplitSortDate(person.birthDate, bornYear, month, day, q);
            QString line = person.name;
            if (bornYear != 0 && options->m_BirthdayAnnotation == 1) {
                line += QStringLiteral(" (%1)").arg(CalendarYearText(bornYear));
            } else if (bornYear != 0 && options->m_BirthdayAnnotation == 2) {
                // Born in year -10, a person has the age 15 - 1 = 14 in the year 5.
                int age = year - bornYear;
                // There is no year 0 between 1 BC and AD 1.
                if (bornYear < 0 && year > 0)
                    --age;
                // At the limit itself the age is already left off, while the name still shows. A
                // limit of 0 or less means no limit.
                if (!(options->m_AgeLimit > 0 && age >= options->m_AgeLimit))
                    line += QStringLiteral(" (%1)").arg(age);
            }
            // A leap-day birthday shows on the last day of a short February.
            const int shown = std::min(day, DaysInMonth(year, month));
            AddLine(month, shown, line, false);
        }
        if (options->m_ShowAnniversaries) {
            for (const CalendarMarriage& marriage : person.marriages) {
                if (!ShowsAnniversary(marriage.marriageDate))
                    continue;
                int married = 0, month = 0, day = 0, q = 0;
                SplitSortDate(marriage.marriageDate, married, month, day, q);
                QString line;
                // The male partner comes first. For a couple with one male partner, both partners'
                // records therefore give the same text, and AddLine can recognise the second as a
                // repeat.
                if (marriage.partnerName.isEmpty())
                    line = person.name;
                else if (person.male)
                    line = person.name + join + marriage.partnerName;
                else
                    line = marriage.partnerName + join + person.name;
                if (married != 0 && options->m_AnniversaryAnnotation == 1)
                    line += QStringLiteral(" (%1)").arg(CalendarYearText(married));
                AddLine(month, day, line, true);
            }
        }
    }
    // The report file keeps the cells, their lines joined by line feeds.
    m_report.m_generator.calendarCells.clear();
    for (const QStringList& cell : m_cells)
        m_report.m_generator.calendarCells.append(cell.join(QLatin1Char('\n')));
}

// Builds the month as a table of seven columns, a row for each week with blank cells before the
// first and after the last day. Gives null without options or for a month outside 1 to 12. The
// report owns the finished table, and the returned pointer only refers to it.
CTableBox* CCalendarReport::WriteMonthTable(int month, bool compact)
{
    CRepOptionsDoc* options = m_report.Options();
    if (!options || month < 1 || month > 12)
        return nullptr;
    const int year = options->m_CalendarYear;
    auto owned = std::make_unique<CTableBox>(options, &m_report);
    CTableBox* table = owned.get();
    m_report.PlaceAtFlow(*table);
    const int width = m_report.m_textWidth > 0 ? m_report.m_textWidth : 650;
    table->SetTableWidth(width);
    table->m_nAvailableHeight = m_report.m_nPaperHeight - m_report.m_marginTop - m_report.m_marginBottom;
    table->m_nBorderScheme = 0;
    // The callback captures this object, so the object must still exist whenever the table asks
    // for a colour.
    table->m_settings.colourIndex = [this](quint32 colour) { return m_report.GetColourIndex(colour); };
    const int labelStyle = table->AddStyle(options->m_LabelFont);
    const int bodyStyle = table->AddStyle(options->m_BodyFont);
    table->m_nLabelStyle = labelStyle;
    table->m_nTextStyle = bodyStyle;

    // The setting chooses the lines: 1 draws both directions, 2 only the vertical and 3 only the
    // horizontal ones, 0 none. Values outside 0 to 3 count as both.
    const int lines = options->m_BoxSetting[2];
    const bool vertical = lines == 1 || lines == 2 || lines < 0 || lines > 3;
    const bool horizontal = lines == 1 || lines == 3 || lines < 0 || lines > 3;
    const int lineValue = options->m_BoxValue[2] >= 2 ? 2 : 0;
    const int lineColour = m_report.GetColourIndex(quint32(options->m_BoxColour[0]));
    const quint32 fill = quint32(options->m_BoxColour[4]);
    const int fillIndex = m_report.GetColourIndex(fill);
    // Integer division leaves a rest: 650 gives columns of 92, together 644.
    const int column = width / 7;
    const bool framedHeader = options->m_GenerationHeadingChoice != 0;
    const auto addCell = [&](const QString& label, const QString& text, int style, int flags) {
        CTableCell* cell = table->AddCell(-1, column, label, text, 0, QString(), flags | CTableCell::kIgnoreScheme,
            labelStyle, style, fill, fillIndex);
        cell->SetBorders(vertical ? lineValue : -1, horizontal ? lineValue : -1, vertical ? lineValue : -1,
            horizontal ? lineValue : -1);
        cell->SetBorderColours(lineColour, lineColour, lineColour, lineColour);
        return cell;
    };

    const int headerStyle = options->m_GenerationHeadingStyle;
    if (headerStyle > 0) {
        table->AddRow(0, 0, 1);
        for (int i = 0; i < 7; ++i) {
            QString name;
            // Heading styles 1 to 5 map to name forms 0 to 4, and larger styles use form 4. Style
            // 0 or below never gets here, so the table then has no heading row.
            GetWeekdayName(name, CalendarWeekdayNumber(options->m_FirstWeekday + i), std::min(headerStyle, 5) - 1);
            CTableCell* cell = addCell(QString(), name, labelStyle, CTableCell::kCentreRich);
            // A framed heading leaves out its last border and an unframed one has only that
            // border. The first row of days under a framed heading drops its own line there in
            // place, so heading and days run together.
            if (framedHeader)
                cell->SetBorders(lineValue, lineValue, lineValue, -1);
            else
                cell->SetBorders(-1, -1, -1, lineValue);
        }
    }

    const int leading = LeadingBlankDays(year, month, options->m_FirstWeekday);
    const int days = DaysInMonth(year, month);
    int inRow = 0;
    bool firstDayRow = true;
    const auto startRow = [&]() {
        table->AddRow();
        inRow = 0;
    };
    const auto place = [&](CTableCell* cell) {
        if (firstDayRow && framedHeader && headerStyle > 0)
            cell->SetBorders(-2, -1, -2, -2);
        if (++inRow == 7)
            firstDayRow = false;
    };
    startRow();
    for (int i = 0; i < leading; ++i)
        place(addCell(QString(), QString(), bodyStyle, 0));
    for (int day = 1; day <= days; ++day) {
        // A new row starts only when a day needs it, so a month that ends in the last column gets
        // no empty row after it. There are at most 6 leading blanks, so the first row holds at
        // least one day.
        if (inRow == 7)
            startRow();
        const QStringList& entries = m_cells[CellIndex(month, day)];
        // A day's number (its label) on a line of its own, the names below
        // it, all in one cell.
        CTableCell* cell = addCell(QString::number(day), QString(), bodyStyle, CTableCell::kJoinLines);
        for (const QString& entry : entries)
            cell->AddLine(entry);
        // An empty day gets a blank line below its number unless the compact style is asked for.
        if (entries.isEmpty() && !compact)
            cell->AddLine(QString());
        place(cell);
    }
    // With 6 leading blanks and 31 days, 37 cells are placed; the sixth row holds 2 of them and
    // gets 5 blanks here.
    while (inRow < 7)
        place(addCell(QString(), QString(), bodyStyle, 0));
    table->FinishTable(false);
    m_report.AddObject(std::move(owned));
    return table;
}

// Writes one month, whose number is the section's key id. The section is made current first,
// because the objects of the drawn grid are tied to it. The picture comes before the section's own
// page break and title.
void CCalendarReport::WriteCalendarSection(CRepSection& section, int gridStyle)
{
    CRepOptionsDoc* options = m_report.Options();
    if (!options)
        return;
    m_report.m_currentSection = &section;
    AddCalendarPicture(section.m_KeyId);
    if (section.m_NewPage)
        m_report.StartNewPage(options->m_SectionSwitch1280 != 0);
    m_report.BeginParagraph(false);
    if (!section.m_Title.isEmpty()) {
        m_report.m_text += m_report.SwitchStyle(CGenRepDoc::kStyleSectionHeader, 0);
        m_report.m_text += m_report.GetAlignment(options->m_SectionTitleAlignment, m_report.m_pageNumber);
        m_report.m_text += m_report.ExpandHeaderText(section.m_Title, 0, 0, false,
            CGenRepDoc::kStyleSectionHeader);
        m_report.m_text += m_report.GetParagraphEnd(2);
    } else {
        m_report.m_text += QStringLiteral(" ");
    }
    CRichBox* title = m_report.FlushText(true, false);
    // The drawn grid starts below the title.
    m_titleHeight = title ? m_report.MeasuredTextHeight(title->m_text, m_report.m_textWidth) : 0;
    m_report.BeginParagraph(false);
    // The drawn grid is left out of web pages, and no table takes its place there. A style that is
    // none of the three writes the title alone.
    if (gridStyle == kGridDrawn && !m_report.Format().WritesWebPages()) {
        DrawMonthGrid(section.m_KeyId);
        m_report.FlushText(true, false);
    } else if (gridStyle == kGridFull || gridStyle == kGridCompact) {
        WriteMonthTable(section.m_KeyId, gridStyle == kGridCompact);
    }
}

int CCalendarReport::GridStyleOf(const CRepOptionsDoc& options)
{
    return options.m_BoxSetting[1];
}

// Puts the month's picture on a page of its own and returns its box, which the report owns. Gives
// null when pictures are switched off, when the month has no file name, or when the margins leave
// no room.
CPictureBox* CCalendarReport::AddCalendarPicture(int month)
{
    CRepOptionsDoc* options = m_report.Options();
    if (!options || options->PictureMode() == 0 || month < 1 || month > 12)
        return nullptr;
    const QString name = options->m_CalendarPictureTexts.value(month).trimmed();
    if (name.isEmpty())
        return nullptr;
    // The picture area: the page less the picture margins across, less
    // the top and bottom margins down.
    const int width = m_report.m_nPaperWidth - m_report.m_pictureLeft - m_report.m_pictureRight;
    const int height = m_report.m_nPaperHeight - m_report.m_marginTop - m_report.m_marginBottom;
    if (width <= 0 || height <= 0)
        return nullptr;
    PageRect area(0, 0, width, height);
    auto media = std::make_unique<CDrawMediaObj>(area, m_report.m_pOptions, &m_report);
    CTamrixDoc* database = m_report.GetDatabaseDoc();
    DbDatabase* db = database ? database->GetDatabase() : nullptr;
    bool fromRecord = false;
    if (db) {
        try {
            const QList<QVariantList> rows = db->Query(
                QStringLiteral("SELECT [ID], [File Name], [Title], [Caption] FROM [Multimedia] WHERE [File Name] = ? "
                               "ORDER BY [ID] LIMIT 1"),
                {name});
            // When several records share the file name, the one with the lowest id supplies title
            // and caption. The flag is set only after the record is fully taken over, so with no
            // row or a failed read the plain file is used below.
            if (!rows.isEmpty()) {
                const QVariantList& row = rows.first();
                media->SetMedia(row.at(0).toInt(), database->ResolveFilePath(row.at(1).toString()), row.at(2).toString(),
                    row.at(3).toString(), CDrawMediaObj::kPicture);
                fromRecord = true;
            }
        } catch (const DbException&) {
            // An unreadable media table leaves the file as it is.
        }
    }
    if (!fromRecord)
        media->SetMediaFile(database ? database->ResolveFilePath(name) : name, CDrawMediaObj::kPicture, QString());
    auto box = std::make_unique<CPictureBox>(area, m_report.m_pOptions, &m_report, PictureFrame());
    box->SetPicture(std::move(media), -1, true);
    box->FitPicture(&area, true, true, true);
    box->m_bFixedPosition = 1;
    // The picture has its page: what came before ends there, and the month
    // starts on the page after it.
    m_report.StartNewPage(options->m_SectionSwitch1280 != 0);
    m_report.PlaceAtFlow(*box);
    // The page index is read after the new page has started; taken earlier it would be that of the
    // page before.
    box->m_nPageValue = m_report.m_pageIndex;
    m_report.m_hasContent = 1;
    return static_cast<CPictureBox*>(m_report.AddObject(std::move(box)));
}

// Draws the month as fixed objects on the current page: a filled frame, the weekday names, two
// boxes per day and the lines between. It relies on m_titleHeight from WriteCalendarSection and
// returns the area of the grid.
CCalendarReport::GridRect CCalendarReport::DrawMonthGrid(int month)
{
    GridRect grid;
    CRepOptionsDoc* options = m_report.Options();
    if (!options || month < 1 || month > 12)
        return grid;
    const int year = options->m_CalendarYear;
    // Room for the headers and the footer that the page keeps.
    const int headerHeight = std::max(std::abs(options->m_OddHeaderFont.lfHeight), std::abs(options->m_EvenHeaderFont.lfHeight)) / 6;
    const int footerHeight = std::abs(options->m_FooterFont.lfHeight) / 6;
    const int above = std::max(0, headerHeight - m_report.m_marginTop + 50);
    const int belowRoom = footerHeight - m_report.m_marginBottom + 50;
    grid.left = 0;
    grid.top = above + 50;
    grid.width = m_report.m_textWidth > 0 ? m_report.m_textWidth : 650;
    // The 50 added to the top and the 50 taken off here cancel out. The grid therefore ends at the
    // bottom of the text area, less what the footer needs beyond the bottom margin.
    grid.height = m_report.m_nPaperHeight - m_report.m_marginTop - m_report.m_marginBottom - above
        - (belowRoom < 0 ? 50 : footerHeight - m_report.m_marginBottom + 100);
    const int layout = options->m_WeekRowLayout;
    grid.rows = layout == 1 ? 6 : 5;
    const int columnWidth = grid.width / 7;

    // The weekday names, each on one line of its column: a shorter form of
    // the names when the chosen one does not fit.
    const bool framedHeader = options->m_GenerationHeadingChoice != 0;
    const auto weekdayText = [&](const QString& name) {
        return m_report.SwitchStyle(8, 0) + m_report.GetAlignment(0, m_report.m_pageNumber) + m_report.EscapeText(name)
            + m_report.GetParagraphEnd();
    };
    QStringList weekdays;
    int nameHeight = 0;
    if (options->m_GenerationHeadingStyle > 0) {
        const int chosen = std::min(options->m_GenerationHeadingStyle, 5) - 1;
        // Full names give way to short ones, short ones to their first letter.
        QList<int> forms{chosen};
        if (chosen <= 1)
            forms.append(chosen + 2);
        if (chosen != 4)
            forms.append(4);
        // The forms are tried in order: 0 is followed by 2 and 4, and 1 by 3 and 4. Names and
        // height start afresh for each form, and if none fits, the last one tried stays.
        for (const int form : std::as_const(forms)) {
            weekdays.clear();
            nameHeight = 0;
            bool fits = true;
            for (int i = 0; i < 7; ++i) {
                QString name;
                GetWeekdayName(name, CalendarWeekdayNumber(options->m_FirstWeekday + i), form);
                const QString text = weekdayText(name);
                const int height = m_report.MeasuredTextHeight(text, columnWidth);
                // A name fits on one line when it is no higher in its column than in one a hundred
                // times as wide.
                fits = fits && height <= m_report.MeasuredTextHeight(text, 100 * columnWidth);
                nameHeight = std::max(nameHeight, height);
                weekdays.append(name);
            }
            if (fits)
                break;
        }
    }
    // Below the title, with the weekday names above the grid unless they
    // stand framed in its first row; the grid keeps its bottom.
    const int bottom = grid.top + grid.height;
    grid.top = std::max(grid.top, m_titleHeight + (framedHeader ? 0 : nameHeight));
    // At least one unit per row is kept, so the row height never becomes 0 even under a very high
    // title.
    grid.height = std::max(grid.rows, bottom - grid.top);
    const int rowHeight = grid.rows > 0 ? grid.height / grid.rows : 0;

    // The frame, filled with the cells' colour.
    auto frame = std::make_unique<CDrawObj>(PageRect{grid.left, grid.top, grid.left + grid.width, grid.top + grid.height}, &m_report);
    frame->m_pen.colour = quint32(options->m_BoxColour[3]);
    frame->m_brush.colour = quint32(options->m_BoxColour[4]);
    frame->m_bFixedPosition = 1;
    // A fixed object stands at its offset from the page's text area, as the
    // day boxes over it do.
    frame->m_nXOnPage = grid.left;
    frame->m_nYOnPage = grid.top;
    frame->m_nFirstPage = m_report.m_pageNumber;
    frame->m_pSection = m_report.m_currentSection;
    frame->m_nOutputPage = m_report.m_pageIndex;
    m_report.AddObject(std::move(frame));

    // The text goes through the report's shared buffer, and the flush makes a box of all that is
    // in it. The buffer must therefore be empty before the first call.
    const auto placeBox = [&](const QString& text, int x, int y, int width, int height) {
        m_report.m_text += text;
        CRichBox* box = m_report.FlushText(true, true);
        if (box)
            box->SetFrame(m_report.m_pageNumber, width, 1, y, x, height);
        return box;
    };
    for (qsizetype i = 0; i < weekdays.size(); ++i)
        placeBox(weekdayText(weekdays.at(i)), grid.left + int(i) * columnWidth,
            grid.top - (framedHeader ? 0 : nameHeight), columnWidth, -1);
    const int leading = LeadingBlankDays(year, month, options->m_FirstWeekday);
    const int days = DaysInMonth(year, month);
    // Rounds up to whole weeks: 6 blanks and 31 days give 43 / 7 = 6, while 3 blanks and 30 days
    // give 39 / 7 = 5.
    const int weeks = (leading + days + 6) / 7;
    const int headerOffset = framedHeader ? nameHeight : 0;
    // A day's names go below its number.
    const int numberHeight = m_report.MeasuredTextHeight(
        m_report.SwitchStyle(3, 0) + m_report.GetAlignment(1, m_report.m_pageNumber) + QStringLiteral("31")
            + m_report.GetParagraphEnd(), columnWidth - 10);
    for (int day = 1; day <= days; ++day) {
        const int slot = leading + day - 1;
        int row = slot / 7;
        const int column = slot % 7;
        int x = grid.left + column * columnWidth;
        int top = grid.top + row * rowHeight;
        int textHeight = rowHeight - numberHeight;
        int numberX = x + 10;
        int numberWidth = columnWidth - 10;
        if (row >= grid.rows) {
            // With 6 blanks and 31 days, days 30 and 31 have slots 35 and 36 and so columns 0 and
            // 1. In the first row those columns are blank, so the wrapped days cover no others.
            if (layout == 2) {
                // The sixth week wraps into the first row.
                row = 0;
                top = grid.top;
            } else {
                // The sixth week shares the fifth row's lower half.
                row = grid.rows - 1;
                top = grid.top + row * rowHeight + rowHeight / 2;
                numberX = x + columnWidth / 2;
                numberWidth = columnWidth / 2 - 10;
                textHeight = rowHeight / 2 - numberHeight;
            }
        } else if (row == grid.rows - 1 && weeks > grid.rows && layout != 2 && slot + 7 < leading + days) {
            // A day of the fifth row gives up its lower half only if another day falls beneath it.
            // With 6 blanks and 31 days these are days 23 and 24; day 25 keeps the full height.
            textHeight = rowHeight / 2 - numberHeight;
        }
        // This also holds for a sixth week wrapped into the first row, since its row was set to 0
        // above.
        if (row == 0) {
            top += headerOffset;
            textHeight -= headerOffset;
        }
        placeBox(m_report.SwitchStyle(3, 0) + m_report.GetAlignment(1, m_report.m_pageNumber) + QString::number(day)
                + m_report.GetParagraphEnd(),
            numberX, top, numberWidth, -1);
        const QStringList& entries = m_cells[CellIndex(month, day)];
        if (!entries.isEmpty()) {
            QStringList escaped;
            // Each entry is escaped by itself before joining, so the line breaks put between them
            // keep their meaning as formatting.
            for (const QString& entry : entries)
                escaped.append(m_report.EscapeText(entry));
            placeBox(m_report.SwitchStyle(CGenRepDoc::kStyleBody, 0) + m_report.GetAlignment(1, m_report.m_pageNumber)
                    + escaped.join(m_report.GetLineBreak()) + m_report.GetParagraphEnd(),
                x + 2, top + numberHeight, columnWidth - 4, std::max(1, textHeight));
        }
    }
    // The grid lines in the line colour with the line value.
    const int lines = options->m_BoxSetting[2];
    const int penWidth = options->m_BoxValue[2];
    const quint32 colour = quint32(options->m_BoxColour[0]);
    // Only inner lines are drawn, since the frame already gives the outer edge.
    if (lines == 1 || lines == 3)
        for (int r = 1; r < grid.rows; ++r)
            AddReportConnectorLine(m_report, grid.left, grid.top + r * rowHeight, grid.left + grid.width,
                grid.top + r * rowHeight, penWidth, colour);
    if (lines == 1 || lines == 2) {
        // With six rows and a month of five weeks or fewer, the vertical lines stop after the
        // fifth row, so the unused last row stays undivided.
        const int bottom = grid.rows == 6 && weeks <= 5 ? grid.top + 5 * rowHeight : grid.top + grid.height;
        for (int c = 1; c < 7; ++c)
            AddReportConnectorLine(m_report, grid.left + c * columnWidth, grid.top, grid.left + c * columnWidth, bottom,
                penWidth, colour);
    }
    return grid;
}
