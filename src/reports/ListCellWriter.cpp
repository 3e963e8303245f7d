// The list cell writer: criteria by value class, the suppression of linked
// records a criterion rejected, first-mention and citation marks, placement
// by layout (table cell, further line, label, running text), and the row
// filter.
#include "reports/ListSection.h"

#include "reports/GenRepDoc.h"

#include "foundation/DateParser.h"
#include "foundation/NumberCondition.h"
#include "foundation/SortDate.h"
#include "foundation/StringParser.h"
#include "foundation/TextEncoding.h"
#include "layout/DrawTable.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reports/MediaPlacement.h"
#include "reports/MediaPlacer.h"
#include "layout/PictureBox.h"

#include <algorithm>

namespace {

bool ListWildcard(const QString& pattern, const QString& text)
{
    static const CStringParser parser;
    return parser.Match(pattern, text);
}

// "*" and "!*" by whether the cell has a value; the classes without a value
// of their own look at the text.
bool ListTextCriterion(const QString& criterion, const QString& text, bool wordOfList)
{
    if (criterion == QLatin1String("*"))
        return !text.isEmpty();
    if (criterion == QLatin1String("!*"))
        return text.isEmpty();
    // The negated form tests the text as a whole; the word search below is not applied to it.
    if (criterion.startsWith(u'!'))
        return !ListWildcard(criterion.mid(1), text);
    if (ListWildcard(criterion, text))
        return true;
    // A criterion with its own "*" already says where it may match, so it is not widened to single
    // words.
    if (!wordOfList || criterion.contains(u'*') || !text.contains(criterion))
        return false;
    // A word of a comma-separated list: "Smith" in "Ann Smith, Bob Jones".
    const QString forms[] = {QStringLiteral("* ") + criterion, criterion + QStringLiteral(",*"),
                             QStringLiteral("* ") + criterion + QStringLiteral(",*")};
    return std::any_of(std::begin(forms), std::end(forms), [&](const QString& f) { return ListWildcard(f, text); });
}

} // namespace

// Splits a date criterion into an operator and a sort date, and turns a bare year or month into a
// range. The operator may be written either way round: "=<1900" and "<=1900" both give "<=". A
// lone "=" leaves the operator empty, so "=1900" is handled like "1900".
ListDateCriterion PrepareListDateCriterion(const QString& criterion)
{
    ListDateCriterion prepared;
    prepared.built = true;
    QString rest = criterion;
    bool equals = false;
    if (rest.startsWith(u'=')) {
        equals = true;
        rest.remove(0, 1);
    }
    QString op;
    if (rest.startsWith(u'<') || rest.startsWith(u'>')) {
        op = rest.left(1);
        rest.remove(0, 1);
        if (equals) {
            op += u'=';
        } else if (rest.startsWith(u'<') || rest.startsWith(u'>') || rest.startsWith(u'=')) {
            op += rest.left(1);
            rest.remove(0, 1);
        }
    }
    rest = rest.trimmed();
    const int sortDate = ParseDate(rest);
    int year = 0, month = 0, day = 0, q = 0;
    SplitSortDate(sortDate, year, month, day, q);
    // Only a date without an operator becomes a range. A year runs from month 0, day 0 to month
    // 12, day 31; a month runs from its day 0 to day 31, whatever its length, since the bounds are
    // only compared. Day or month 0 in the lower bound takes in dates that are known only to the
    // month or year.
    if (q == 2 && op.isEmpty() && year != 0) {
        if (month == 0) {
            prepared.low = MakeSortDate(year, 0, 0, 0);
            prepared.high = MakeSortDate(year, 12, 31, 9);
        } else if (day == 0) {
            prepared.low = MakeSortDate(year, month, 0, 0);
            prepared.high = MakeSortDate(year, month, 31, 9);
        }
    }
    // The text form is set even when a range was found; ListCriterionPasses uses it only when low
    // is not below high.
    prepared.prepared = op + QString::number(sortDate);
    return prepared;
}

// Tests one value against a criterion by its class: numbers and dates by v, where 0 counts as no
// value, and the other classes by the text.
bool ListCriterionPasses(const QString& criterion, int valueClass, qint32 v, const QString& text,
    ListDateCriterion& cache)
{
    switch (valueClass) {
    case kListClassNumber:
        if (criterion == QLatin1String("*"))
            return v != 0;
        if (criterion == QLatin1String("!*"))
            return v == 0;
        return MatchNumberCondition(v, criterion);
    case kListClassDate:
        if (criterion == QLatin1String("*"))
            return v != 0;
        if (criterion == QLatin1String("!*"))
            return v == 0;
        // The criterion is parsed once and then taken from the cache without comparing it again,
        // so a cache must serve one criterion only.
        if (!cache.built)
            cache = PrepareListDateCriterion(criterion);
        if (cache.low < cache.high)
            return cache.low <= v && v <= cache.high;
        return MatchNumberCondition(v, cache.prepared);
    case kListClassPlace:
        return ListTextCriterion(criterion, text, true);
    default:
        return ListTextCriterion(criterion, text, false);
    }
}

bool ListRowPasses(const QList<ListFieldOutcome>& fields)
{
    for (const ListFieldOutcome& f : fields) {
        // A field that is not required can never reject the row, even when its criterion failed.
        if (f.matched || !f.required)
            continue;
        // A required "!*" field keeps a record without any value; for a
        // repeating kind only when its kind lets an empty row pass.
        if (f.criterion == QLatin1String("!*") && !f.failed && f.emptyPasses)
            continue;
        return false;
    }
    return true;
}

QString CListSection::GetFirstMentionMark(qint64 eventId)
{
    // Asking also records the event, so a second request for the same event gets an empty mark.
    if (m_mentioned.contains(eventId))
        return QString();
    m_mentioned.insert(eventId);
    return firstMentionText;
}

QString CListSection::GetCellCitationMarks(int item, qint64 recordId, int part, qint64 partRecordId)
{
    if (!citationMarks)
        return QString();
    QString marks = citationMarks(item, recordId);
    static constexpr int kGroupItems[] = {0, 3, 6, 12, 16, 54, 34, 51};
    const int* found = std::find(std::begin(kGroupItems), std::end(kGroupItems), item);
    if (!marks.isEmpty() && found != std::end(kGroupItems)) {
        // The eight group items have indexes 0 to 7, so multiplying the record id by 8 keeps the
        // keys apart: item 6 (index 2) of record 5 gives 42. A ninth item would need a larger
        // factor.
        const qint64 key = qint64(found - std::begin(kGroupItems)) + recordId * 8;
        // The set belongs to the report, so an item and record already marked by another section
        // using that set get no second mark.
        if (!m_report.m_listCitedItems.insert(key).second)
            marks.clear();
    }
    // The marks of the part are added even when those of the whole record were just cleared.
    // Without a record id of its own, the part uses that of the cell.
    if (part >= 0)
        marks += citationMarks(part, partRecordId ? partRecordId : recordId);
    return marks;
}

// Takes one value through criterion, suppression, marks and placement. current is the cell to
// which a further value is added, or null when a new one is to be made. The result is the cell for
// the next value; when nothing is placed, current comes back unchanged.
CTableCell* CListSection::WriteListCell(CTableCell* current, int fieldIndex, const ListCellRecord& cell)
{
    const CRepField& field = (*m_fields)[fieldIndex];
    ListFieldRun& run = m_runs[size_t(fieldIndex)];
    // A negative class leaves the class the field already has.
    if (cell.valueClass >= 0)
        run.valueClass = cell.valueClass;
    QString text = cell.text;
    int flags = cell.flags;
    if (field.m_FieldFlags & kFieldCapitals)
        text = text.toUpper();

    // Criterion. A required field without a criterion asks for any value.
    bool excluded = false;
    QString criterion = field.m_Qualifier;
    if (criterion.isEmpty() && (field.m_FieldFlags & kFieldRequired))
        criterion = QStringLiteral("*");
    // A picture has no text or value to test, so it counts as a match whatever the criterion.
    if (cell.picture) {
        run.matched = true;
    } else if (!criterion.isEmpty()) {
        if (run.valueClass == kListClassDate)
            flags |= kCellPlaced;
        // A value marked as not valid, such as that of a phrase date, is tested as 0.
        const int v = cell.valueValid ? cell.value : 0;
        const int testedClass = field.m_Qualifier.isEmpty() ? 0 : run.valueClass;
        // The test sees cell.text, not the capitalized copy, so the capitals option does not
        // change which records match.
        if (ListCriterionPasses(criterion, testedClass, v, cell.text, run.date)) {
            run.matched = true;
        } else {
            run.failed = true;
            excluded = true;
        }
    }

    // Suppression of a linked record another field of its kind rejected.
    const qint64 key = cell.recordId * 64 + field.m_FieldKind;
    if (excluded) {
        // Only values that arrive after this one are held back by the key; cells already written
        // for the record stay.
        if (cell.recordId > 0)
            m_suppressed.insert(key);
        return current;
    }
    if (cell.recordId > 0 && m_suppressed.contains(key))
        return current;

    // The flag is used up by the first cell with cite item 16, even if the event was mentioned
    // before and the mark is empty. The mark is joined before the citation step, so it is escaped
    // together with the text.
    if (firstMention && cell.citeItem == 16) {
        text = GetFirstMentionMark(cell.recordId) + text;
        firstMention = false;
    }
    // The table reads a rich cell as RTF in every output format and escapes
    // a plain one itself: a value becomes RTF (escaped once) only when
    // citation marks, which are RTF, join it.
    if (cell.citeItem >= 0 && !text.isEmpty() && !(field.m_FieldFlags & (kFieldHidden | kFieldMarked))) {
        const QString marks = GetCellCitationMarks(cell.citeItem, cell.recordId, cell.citePart, cell.partRecordId);
        if (!marks.isEmpty()) {
            // Escaping has to come before the marks are joined, or their own RTF would be escaped
            // too.
            if (!(flags & kCellRich))
                EscapeRtfSpecials(text);
            flags |= kCellRich;
            text += marks;
        }
    }

    const CRepOptionsDoc& opts = options();
    const bool omitEmpty = opts.m_ListOption1280 != 0;
    if (current) {
        if (m_layout == 3 && omitEmpty && text.isEmpty())
            return current;
        // Bit 0x2 continues the last line of the cell; without it the value starts a new line.
        if (cell.continuation & 0x2)
            current->AppendToLastLine(text);
        else
            current->AddLine(text);
        return current;
    }

    const bool hidden = (field.m_FieldFlags & kFieldHidden) != 0;
    int width = field.m_FieldOptionB;
    if (flags & kCellRich) {
        if (cell.citeItem < 0)
            const_cast<CRepField&>(field).m_FieldOptionB = 0;
        // The prefix is exactly 12 characters long; removing it takes the paragraph spacing off
        // the start of the cell.
        if (text.startsWith(QLatin1String("\\sb100\\sa100")))
            text.remove(0, 12);
        while (text.startsWith(u' '))
            text.remove(0, 1);
    }
    flags |= kCellNew;
    if (field.m_FieldFlags & kFieldMarked)
        flags |= kCellMarked;
    const QString label = field.m_ShownLabel;
    switch (m_layout) {
    case 0:
    case 1:
        if (hidden || !m_table)
            return current;
        return m_table->AddCell(-1, width, label, text, cell.value, cell.sortText, flags);
    case 2:
        if (!m_table)
            return current;
        // Unlike layouts 0 and 1, this layout keeps a cell for a hidden field, with width 0, and
        // passes no label.
        return m_table->AddCell(-1, hidden ? 0 : width, QString(), text, cell.value, cell.sortText, flags);
    case 3: {
        if (hidden || !m_table)
            return current;
        ++m_labelColumn;
        const int across = std::max(1, opts.m_LabelsAcross);
        const int down = std::max(1, opts.m_LabelsDown);
        // Starts a new row of labels when the current one is full. With three labels across, the
        // fourth raises the column to 4, which opens a row and sets the column back to 1.
        if (m_labelColumn > across || m_labelRowsMade == 0) {
            // With ten labels down, the row after row 9 is row 0 of the next page and gets no gap
            // above it.
            const bool firstOfPage = m_labelRowsMade == 0 || m_labelRow + 1 >= down;
            m_labelRow = m_labelRowsMade == 0 ? 0 : (m_labelRow + 1) % down;
            m_labelColumn = 1;
            // The very first label uses a row the table already has instead of adding one.
            if (m_labelRowsMade > 0 || m_table->RowCount() == 0)
                m_table->AddRow();
            ++m_labelRowsMade;
            // The gap down is a table row of its own, filled with blank cells; the label row
            // follows it.
            if (m_gapY > 0 && !firstOfPage && m_labelRow != 0) {
                m_table->GetCurrentRow()->m_nHeight = m_gapY;
                for (int i = 0; i < across; ++i)
                    m_table->AddCell(-1, m_gapX > 0 ? m_gapX : m_labelWidth, QString(), QString());
                m_table->AddRow();
            }
            m_table->GetCurrentRow()->m_nHeight = m_labelHeight;
        }
        // A gap cell stands before each label but the first in a row, so three labels across make
        // five cells.
        if (m_gapX > 0 && m_labelColumn > 1)
            m_table->AddCell(-1, m_gapX, QString(), QString());
        CTableCell* made = m_table->AddCell(-1, m_labelWidth, QString(), text, cell.value, cell.sortText, flags);
        // The minimum height keeps a label with little text from shrinking the grid.
        made->m_nMinHeight = m_labelHeight;
        return made;
    }
    case 4:
        // Text layouts have no cell to return, so the value goes straight into the report text,
        // where ApplyRowFilter can cut it off again.
        if (hidden || (omitEmpty && text.isEmpty()))
            return current;
        m_report.m_text += text + m_report.GetLineBreak(1);
        return current;
    case 5:
    case 6:
        if (!hidden)
            m_report.m_text += text + u' ';
        return current;
    default:
        return current;
    }
}

// Judges the record after its fields were written, because the outcome depends on all of them, and
// takes its output back when it is rejected. The positions and counts noted before the record tell
// how far to go back.
void CListSection::ApplyRowFilter()
{
    QList<ListFieldOutcome> outcomes;
    outcomes.reserve(m_fields->size());
    for (qsizetype i = 0; i < m_fields->size(); ++i) {
        const CRepField& field = (*m_fields)[i];
        const ListFieldRun& run = m_runs[size_t(i)];
        outcomes.append({(field.m_FieldFlags & kFieldRequired) != 0, run.matched, run.failed, run.emptyPasses,
                         field.m_Qualifier});
    }
    if (!m_rejected && ListRowPasses(outcomes))
        return;
    m_kept.resize(m_writtenBefore);
    // Without a table the output is text and separate picture objects, so both are undone: the
    // text by its earlier length, the pictures by the list WriteCellPicture kept.
    if (!m_table) {
        m_report.m_text.truncate(m_textBefore);
        for (CDrawObj* picture : std::as_const(m_recordPictures))
            (void)m_report.RemoveObject(picture, false);
        m_recordPictures.clear();
        return;
    }
    if (m_layout != 3) {
        m_table->RemoveRowsFrom(m_recordFirstRow);
        return;
    }
    // A rejected record loses its label too: the rows and cells it added go
    // and the grid steps back to where the record began.
    const LabelMark& mark = m_labelBefore;
    // The first row stays even if the record made it. It is emptied below, and the next label
    // reuses it, because WriteListCell adds no row while no label row is counted and the table has
    // one.
    m_table->RemoveRowsFrom(std::max(mark.rows, 1));
    if (mark.rows > 0 && mark.rows <= m_table->RowCount()) {
        CTableRow* row = m_table->Row(mark.rows - 1);
        // With 2 rows and 3 cells noted, the second row is cut back to 3 cells. The minimum keeps
        // resize from adding cells to a shorter row.
        row->m_cells.resize(size_t(std::min<int>(mark.cells, row->CellCount())));
        row->RecomputeX();
    } else if (mark.rows == 0 && m_table->RowCount() > 0) {
        m_table->Row(0)->m_cells.clear();
        m_table->Row(0)->RecomputeX();
    }
    // New cells have to go to the last remaining row, and the three counters must return together
    // with it, or the next label would break the row at the wrong place.
    m_table->SetCurrentRow(m_table->RowCount() - 1);
    m_labelColumn = mark.column;
    m_labelRow = mark.row;
    m_labelRowsMade = mark.rowsMade;
}

CTableCell* CListSection::WriteCellPicture(CTableCell* current, int fieldIndex, qint64 mediaId, int mediaKind)
{
    const CRepField& field = (*m_fields)[fieldIndex];
    m_runs[size_t(fieldIndex)].valueClass = kListClassPicture;
    CRepMediaPlacer* placer = m_report.EntryMediaPlacer();
    if (!placer || mediaId <= 0 || (field.m_FieldFlags & kFieldHidden))
        return current;
    CMediaPlacement placement;
    placement.mediaId = int(mediaId);
    placement.ownerId = int(m_rowId);
    placement.recordKind = mediaKind;
    placement.placementKind = CMediaPlacement::kInListCell;
    placement.section = m_report.m_currentSection;
    // The picture is remembered for the record so that ApplyRowFilter can remove it if the record
    // is rejected.
    if (!m_table) {
        m_runs[size_t(fieldIndex)].matched = true;
        if (CPictureBox* picture = placer->CreatePlacementObjects(placement))
            m_recordPictures.append(picture);
        return current;
    }
    CTableCell* target = current;
    // Outside the label layout a second picture gets a new cell. A label holds one picture, and
    // further ones are dropped by the test below.
    if (m_layout != 3 && target && target->Picture())
        target = nullptr;
    if (!target) {
        // The placeholder is flagged as a picture so that the field's criterion cannot reject its
        // empty text.
        ListCellRecord empty;
        empty.valueClass = kListClassPicture;
        empty.picture = true;
        target = WriteListCell(nullptr, fieldIndex, empty);
    }
    if (!target || target->Picture())
        return target ? target : current;
    m_runs[size_t(fieldIndex)].matched = true;
    placer->CreatePlacementObjects(placement, m_table, -1, target);
    return target;
}
