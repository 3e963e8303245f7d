// The links tab of a record: the records that refer to the shown one (or
// that it refers to), one row each, narrowed by an optional kind filter and
// an optional filter by a part of the record (such as one of its names); a
// row opens its record, and where the kind allows, loses its link after
// asking. What a kind lists, how a row opens and how a link goes are the
// kind's setup; the tab does the rest for every kind.
//
// Guarantees:
// - The tab writes only when a link is removed: listing, counting for the
//   tab's mark and opening go through the kind's readers, and the tab holds
//   nothing the record's save writes.
// - A row opens by what it was listed with (its id and kind), never by the
//   words it shows.
// - A link is removed only after the question was answered OK, never while
//   editing is locked, and in one all-or-nothing change: when the change
//   fails the database and the list stay as they were and the removal
//   answers false.
// - Without a way to remove links the delete command only says so.
// - The filter by a part of the record offers the shown record's parts; its
//   choice is kept while the same record is listed again, and it is enabled
//   only when it has a part to choose between.
#pragma once

#include "ui/MyPage.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CMyDaoRecordView;
class CMyListCtrl;
class CPageHost;
class DbDatabase;
class QComboBox;
struct ListNotification;

// One listed record: its id (the first column and the row's data), the
// kind it is opened by, and the texts of the other columns.
struct LinkRow
{
    int id = 0;
    QString kind;
    QStringList texts;

    bool operator==(const LinkRow&) const = default;
};

class CLinksTab : public CMyPage
{
    Q_OBJECT

public:
    struct Column
    {
        QString header;
        int width = 0;
        unsigned linkFlags = 0;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    // An entry of the filter by a part of the record: its text and the
    // value handed to the rows.
    struct FilterEntry
    {
        QString text;
        int value = 0;
    };

    struct Setup
    {
        int templateId = 0;
        QString caption;
        QList<Column> columns; // every column, the id first
        unsigned listFlags = 0;
        // The column-width slots; none: the list keeps its own widths.
        QList<int> widthSlots;
        // The filter's entries, the first keeping every row; none: no filter.
        QStringList filters;
        // The user's sort column is kept under the template id; the rows
        // are sorted by it once listed.
        bool sorted = false;
        int sortDefault = 0;
        int markKind = -1; // the page's mark kind; -1: none
        // The rows of a record for a filter entry.
        std::function<QList<LinkRow>(int recordId, int filter)> rows;
        // The filter by a part of the record, before the kind filter: its
        // entries for a record, the first ones every record has
        // (partFilterFixed of them), and the rows of a record for the value
        // of its entry and the kind filter's entry (in place of rows); the
        // combo's word and number. None: no such filter.
        std::function<QList<FilterEntry>(int recordId)> partFilter;
        int partFilterFixed = 0;
        std::function<QList<LinkRow>(int recordId, int part, int filter)> partRows;
        QString partFilterWord;
        int partFilterId = 0;
        // Once listed, every column but the last widens to show its texts
        // whole, never narrower than its width; the last takes the room
        // the list has over.
        bool fitColumns = false;
        // How many rows the record has, for the tab's mark (0: none); by
        // default the rows of every kind counted.
        std::function<int(int recordId)> count;
        // Opens the record of a row; false when nothing was opened.
        std::function<bool(const LinkRow& row)> open;
        // The question before a row's link is removed, and the removal (the
        // rows it removed; 0 or less: nothing was removed). Without a
        // removal the delete command shows noDeleteMessage (a message
        // format, with noDeleteArgument for its argument).
        std::function<QString(const LinkRow& row)> deleteQuestion;
        std::function<int(DbDatabase& db, int recordId, const LinkRow& row)> removeLink;
        QString noDeleteMessage;
        QString noDeleteArgument;
    };

    CLinksTab(CPageHost& host, Setup setup);
    ~CLinksTab() override;

    void SetupControls() override;
    void ApplyColumnWidths() override;
    void LoadRecord() override;
    void UpdateSheetTab() override;
    // The tab holds nothing to save.
    bool TransferData(bool save) override;

    // Lists the shown record's rows for the chosen filter (unless counting
    // only); the number of its rows of every kind.
    int FillList(bool countOnly = false);
    // The row as listed; an empty row (id 0) for a row out of range.
    LinkRow RowAt(int row) const;
    bool OpenRow(int row);
    // Asks, then removes the link of a row in one change; false when kept.
    bool DeleteRow(int row);

    // Opens a record in the window of its kind, on a page and item of it
    // when given, and records the jump from the view for Back; false when
    // nothing was opened.
    static bool OpenInWindow(CMyDaoRecordView& from, int viewKind, int recordId, int page = -1, int subId = 0);

    CMyListCtrl* list = nullptr;
    QComboBox* filterCombo = nullptr; // none without filters
    QComboBox* partCombo = nullptr;   // none without a filter by a part

private:
    void OnListNotify(const ListNotification& note);
    // Fills the filter by a part with the record's parts, choosing the
    // entry given (the first when out of range).
    void FillPartFilter(int recordId, int selection);
    void FitColumns();

    CPageHost& m_host;
    Setup m_setup;
    QList<LinkRow> m_rows; // the rows listed, in the order they were inserted
    int m_listedRecord = -1; // the record whose parts the part filter offers
};
