// The calendar report: one month per section, a seven-column month grid
// whose day cells list the birthdays and wedding anniversaries of the
// chosen people for the calendar year, with the year or the age.
//
// The day cells hold plain lines (one line per birthday or anniversary);
// the table writes them in the report's format, so names are escaped for
// RTF and HTML and the text output carries no markup at all.
//
// Guarantees:
//   * A couple whose two partners are both chosen is listed once, the
//     husband's name first.
//   * A birthday on 29 February shows on 28 February in a calendar year
//     whose February has 28 days, so nobody's birthday is lost.
//   * Nobody born after the calendar year is listed; anniversaries of
//     marriages after it are not listed either.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CGenRepDoc;
class CPictureBox;
class DbDatabase;
class CRepOptionsDoc;
class CRepSection;
class CTableBox;
class CTamrixDoc;

// One marriage of a calendar person: the partner (id 0 and an empty name
// when the family has no other partner) and the sort date of its marriage.
struct CalendarMarriage {
    int partnerId = 0;
    QString partnerName;
    int marriageDate = 0;
};

// A chosen person as the calendar reads it: the name in the report's name
// style, whether male, the birth sort date and the marriages.
struct CalendarPerson {
    int id = 0;
    QString name;
    bool male = false;
    int birthDate = 0;
    QList<CalendarMarriage> marriages;
};

class CCalendarReport
{
public:
    static constexpr int kCellCount = 12 * 31;
    // Grid styles: drawn (a table in HTML), a compact table, the heading only.
    enum : int { kGridDrawn = 0, kGridFull = 0, kGridCompact = 1 };

    explicit CCalendarReport(CGenRepDoc& report);

    // The index of a day's cell (month 1 to 12, day 1 to 31).
    static int CellIndex(int month, int day) { return (month - 1) * 31 + day - 1; }
    // The chosen individuals read from the database, in order: sex, birth
    // sort date ([From Date]) and, for every family, the partner and the
    // couple's marriage date. Ids that name no individual are passed over;
    // names come from namesOf, asked once for all the ids it names (the
    // report's name style, plain text, by id). With shownBy, only the names
    // its calendar shows are asked for: a person's when the birthday or an
    // anniversary shows, a partner's when that anniversary shows; the
    // others stay empty (formatting a name costs far more than the rest of
    // the row).
    static QList<CalendarPerson> ReadCalendarPeople(DbDatabase* database, const QList<int>& ids,
        const std::function<QHash<int, QString>(const QList<int>& ids)>& namesOf,
        const CCalendarReport* shownBy = nullptr);
    // The individuals a calendar's selection names, in order and each once:
    // an id of its own, every individual of a list or category (all records
    // among them) and every individual a saved query (a -1 member, paired
    // with its file in the names) finds. A query that cannot be read or run
    // is passed over and its message added to messages.
    static QList<int> SelectedIndividuals(CTamrixDoc& database, const QList<int>& members,
        const QStringList& memberNames, QStringList* messages = nullptr);
    // Fills the day cells from the people, in order, by the report's
    // calendar options (year, birthdays and their annotation, age limit,
    // anniversaries and their annotation).
    void CollectCalendarEntries(const QList<CalendarPerson>& people);
    // Whether a birthday or a marriage of this sort date has a line in the
    // calendar year by the report's options.
    bool ShowsBirthday(int birthDate) const;
    bool ShowsAnniversary(int marriageDate) const;
    // The lines of a day's cell.
    const QStringList& CellLines(int month, int day) const { return m_cells[CellIndex(month, day)]; }

    // Writes the section of one month (its key is the month): the month's
    // picture page, the heading and the month grid by the grid style.
    void WriteCalendarSection(CRepSection& section, int gridStyle);
    // The grid style the options ask for (the calendar's second box
    // setting): drawn, a compact table, or the heading only.
    static int GridStyleOf(const CRepOptionsDoc& options);
    // The month's picture on a page of its own before the month, when the
    // picture mode is on and the month has a picture: the media record
    // that names the file gives its title and caption, else the file is
    // shown as it is. None otherwise.
    CPictureBox* AddCalendarPicture(int month);
    // The month as a table added to the report; compact leaves empty days
    // with their number only.
    CTableBox* WriteMonthTable(int month, bool compact);
    // The month drawn from boxes and lines at fixed positions (RTF and
    // text): a frame, the weekday names, each day's number and names, and
    // the grid lines. The rectangle of the grid, in page units of the text
    // area, is returned.
    struct GridRect {
        int left = 0, top = 0, width = 0, height = 0, rows = 0;
    };
    GridRect DrawMonthGrid(int month);

    // The leading empty cells of a month's first row.
    static int LeadingBlankDays(int year, int month, int firstWeekday);
    static int DaysInMonth(int year, int month);

private:
    void AddLine(int month, int day, const QString& line, bool onlyOnce);

    CGenRepDoc& m_report;
    QList<QStringList> m_cells;
    // The height of the month's title the drawn grid goes below.
    int m_titleHeight = 0;
};
