/*
 * Turns citation ids into note texts and a sorted list of sources. WrapCitationRefs marks ids in
 * the text; ExpandGroup takes such an id list, merges citations of one source through
 * AddCitationToGroup and lets FormatCitationNote write one note for the group or one for each
 * entry. The form of an entry depends on state kept between calls (sources cited so far, last
 * source, last short text), so groups must be expanded once each and in reading order.
 * BuildSourcesList keeps no state: it formats the cited ids it is given, one entry per distinct
 * text.
 */
#include "reports/ReportCitations.h"

#include "reports/MarkupCodes.h"

#include "foundation/InlineMarkup.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"

#include <algorithm>

namespace {

constexpr int kIbidString = 1898;
constexpr int kEventItemCode = 16;

// Every non-empty earlier value has a non-empty value at its place now.
bool CitationValuesCovered(const QStringList& earlier, const QStringList& now)
{
    // Values are matched by position: {Smith, empty, 1900} against {Smith, p. 5} fails at the
    // third place, which is missing now. Values that are new do not matter.
    for (qsizetype i = 0; i < earlier.size(); ++i) {
        if (!earlier.at(i).isEmpty() && (i >= now.size() || now.at(i).isEmpty()))
            return false;
    }
    return true;
}

// A note written in the text: in parentheses, its own parentheses made
// brackets, without trailing blanks and stops.
// "Ibid." is written with its dot wherever it stands: before the next
// citation of a note and inside parentheses alike.
bool EndsWithIbid(const QString& text)
{
    // Every text ends with an empty string, so without the check an empty resource would match
    // everywhere and no stop would be stripped.
    const QString ibid = ResString(kIbidString, kResOutput);
    return !ibid.isEmpty() && text.endsWith(ibid);
}

// For example "Smith (1900), p. 5. " becomes " (Smith [1900], p. 5)". Blanks are cut before stops,
// so a blank in front of the final stop stays.
QString InTextCitation(QString text)
{
    text.replace(QLatin1Char('('), QLatin1Char('['));
    text.replace(QLatin1Char(')'), QLatin1Char(']'));
    while (!text.isEmpty() && text.back() == QLatin1Char(' '))
        text.chop(1);
    while (!text.isEmpty() && text.back() == QLatin1Char('.') && !EndsWithIbid(text))
        text.chop(1);
    return QStringLiteral(" (") + text + QLatin1Char(')');
}

} // namespace

// The three arguments are held by reference and must outlive this object.
CRepCitationNotes::CRepCitationNotes(CRepCitationSource& source, CRepMarkupResolver& resolver, QList<qint32>& citedCitations)
    : m_source(source)
    , m_resolver(resolver)
    , m_citedCitations(citedCitations)
{
}

QString CRepCitationNotes::ExpandGroup(const QString& ids, bool insideNote)
{
    m_citationGroup.clear();
    QStringView rest(ids);
    for (;;) {
        // The leading number of the rest, as atoi reads it.
        qsizetype end = 0;
        while (end < rest.size() && rest.at(end).isDigit())
            ++end;
        // No digits, or a number too large for an int, gives 0 and ends the list: "12;15;" yields
        // 12, then 15, then stops at the empty rest.
        const qint32 id = end > 0 ? rest.left(end).toInt() : 0;
        if (id < 1)
            break;
        AddCitationToGroup(id);
        const qsizetype semicolon = rest.indexOf(QLatin1Char(';'));
        if (semicolon < 1)
            break;
        rest = rest.mid(semicolon + 1);
    }
    if (m_citationGroup.isEmpty())
        return {};
    if (!m_settings.onePerCitation)
        return FormatCitationNote(-1, insideNote);
    QString text;
    for (int i = 0; i < m_citationGroup.size(); ++i)
        text += FormatCitationNote(i, insideNote);
    return text;
}

void CRepCitationNotes::AddCitationToGroup(qint32 citationId)
{
    // After a cancel nothing more joins the group; if it is still empty, ExpandGroup returns an
    // empty text.
    if (m_source.Cancelled())
        return;
    RepCitationRow row;
    if (!m_source.ReadCitation(citationId, row))
        return;
    for (CRepCitation& entry : m_citationGroup) {
        if (entry.sourceId != row.sourceId)
            continue;
        // Two citations with texts of their own stay two notes.
        if (row.ownText && entry.ownText)
            continue;
        // The entry is formatted from its citationId, so the citation with a text of its own must
        // supply it. The data item code stays that of the first citation.
        if (row.ownText) {
            entry.ownText = true;
            entry.citationId = row.id;
        }
        if (!row.whereInSource.isEmpty() && !entry.details.contains(row.whereInSource))
            entry.details.append(row.whereInSource);
        return;
    }
    CRepCitation entry;
    entry.citationId = row.id;
    entry.sourceId = row.sourceId;
    entry.dataItemCode = row.dataItemCode;
    entry.ownText = row.ownText;
    if (!row.whereInSource.isEmpty())
        entry.details.append(row.whereInSource);
    m_citationGroup.append(entry);
}

// Choosing the style also marks the source as cited, so this may run only once per formatted
// entry: a second call would turn a first citation's 1 into 2. In mode 2 the values are 9 and 10,
// before the switches.
unsigned CRepCitationNotes::StyleFor(const CRepCitation& entry)
{
    unsigned style = 2;
    if (!m_citedSources.contains(entry.sourceId)) {
        m_citedSources.insert(entry.sourceId);
        style = 1;
    }
    if (m_settings.mode == 2)
        style |= 8;
    if (m_settings.switchB)
        style |= 0x10000;
    if (m_settings.switchA)
        style |= 0x20000;
    if (m_settings.switchC)
        style |= 0x40000;
    return style;
}

QString CRepCitationNotes::NoteOfEntry(const CRepCitation& entry, bool firstInNote)
{
    const unsigned style = StyleFor(entry);
    const QString details = entry.details.join(QStringLiteral("; "));
    QStringList values;
    QString text = m_source.FormatCitation(entry.citationId, style, details, values);
    if (style & 1) {
        // The first citation of a source: the full form, and the short
        // form remembered for the notes that follow.
        QStringList shortValues;
        // Replacing the low three bits by 2 turns style 9 into 10, the style a later note of this
        // source gets, so the two texts can be compared.
        m_lastShortCitation = m_source.FormatCitation(entry.citationId, (style & ~7u) | 2u, details, shortValues);
        m_lastCitationItems = values;
    } else if (entry.sourceId == m_lastNoteSource && firstInNote) {
        // Must be worked out before the next line overwrites the remembered values.
        const bool covered = CitationValuesCovered(m_lastCitationItems, values);
        m_lastCitationItems = values;
        if (text == m_lastShortCitation) {
            text = ResString(kIbidString, kResOutput);
        } else {
            m_lastShortCitation = text;
            // The text differs, but no earlier value has dropped out. Clearing the 2 asks the
            // formatter for its "Ibid." form, which is taken only if it begins with the first five
            // characters of the "Ibid." text; otherwise the short form stands.
            if (covered) {
                QStringList ibidValues;
                const QString ibid = m_source.FormatCitation(entry.citationId, style & ~2u, details, ibidValues);
                if (ibid.left(5) == ResString(kIbidString, kResOutput).left(5))
                    text = ibid;
            }
        }
    } else {
        // Another source, or a later entry of the same note: the short form stands and is what the
        // next note is compared with.
        m_lastShortCitation = text;
        m_lastCitationItems = values;
    }
    return text;
}

QString CRepCitationNotes::FormatCitationNote(int index, bool insideNote)
{
    bool mixed = false;
    int rememberedCode = -1;
    // Labels are written only when the whole group is formatted and its codes differ. Starting
    // from the event code leaves leading event entries unlabelled: codes 16, 16, 3 give one label,
    // before the third entry, while 3, 16 give two.
    if (index == -1 && !m_settings.labelText.isEmpty() && !m_citationGroup.isEmpty()) {
        const int firstCode = m_citationGroup.first().dataItemCode;
        for (const CRepCitation& entry : m_citationGroup)
            mixed = mixed || entry.dataItemCode != firstCode;
        rememberedCode = firstCode == kEventItemCode ? firstCode : -1;
    }
    QString note;
    int handled = 0;
    for (int i = 0; i < m_citationGroup.size(); ++i) {
        if (index >= 0 && i != index)
            continue;
        if (m_source.Cancelled())
            return {};
        const CRepCitation& entry = m_citationGroup.at(i);
        // Recorded before the mode test, so a report without citations in its text still collects
        // them. Only the entry's own id is added, not those merged into it.
        m_citedCitations.append(entry.citationId);
        if (m_settings.mode == 0)
            continue;
        if (!note.isEmpty()) {
            // The separator takes the place of the end mark of the note
            // before; a note without one is followed by a blank.
            if (EndsWithIbid(note) || TidySentencePunctuation(note, kTidyStripOnly))
                note += m_settings.separator;
            else
                note += QStringLiteral("{ }");
        }
        if (mixed && entry.dataItemCode != rememberedCode) {
            rememberedCode = entry.dataItemCode;
            note += FormatCitationLabel(entry.dataItemCode);
        }
        // NoteOfEntry compares the entry with m_lastNoteSource, so that member may change only
        // afterwards.
        note += NoteOfEntry(entry, handled == 0);
        m_lastNoteSource = entry.sourceId;
        ++handled;
    }
    // Copied before the codes are resolved and the note is wrapped.
    const QString plain = note;
    if (!note.isEmpty()) {
        // Only a note with a bracket can hold the code.
        if (note.contains(QLatin1Char('[')))
            note.remove(QStringLiteral("[NOSEP]"));
        m_resolver.Apply(note);
        // Parentheses are turned into brackets only after the resolver has run, so it does not
        // meet those brackets.
        if (m_settings.inText || insideNote)
            note = InTextCitation(note);
        else
            note = QStringLiteral("[TMR^]") + note + QStringLiteral("[TMR_]");
    }
    if (handled >= 2) {
        // After a note of several citations the next never reads "Ibid.".
        m_lastGroupNote = plain;
        m_lastNoteSource = 0;
    } else {
        m_lastGroupNote.clear();
    }
    return note;
}

QString CRepCitationNotes::FormatCitationLabel(int dataItemCode) const
{
    QString text = m_settings.labelText;
    text.replace(QStringLiteral("[CR]"), m_settings.lineBreak);
    text.replace(QStringLiteral("[TAB]"), QStringLiteral("\t"));
    // Replaced last, so a "[CR]" or "[TAB]" inside the label itself is not expanded.
    text.replace(QStringLiteral("[LABEL]"), CEventsSet::GetItemLabel(dataItemCode));
    return text;
}

QString CRepCitationNotes::WrapCitationRefs(const QList<qint32>& ids, bool defer)
{
    QString list;
    for (const qint32 id : ids) {
        // No group is written in this mode, so ExpandGroup will not see the ids; they are recorded
        // as cited here instead.
        if (m_settings.mode <= 0) {
            m_citedCitations.append(id);
            continue;
        }
        if (m_settings.onePerCitation)
            list += QStringLiteral("[TMR+]");
        list += QString::number(id);
        list += QLatin1Char(';');
        if (m_settings.onePerCitation)
            list += QStringLiteral("[TMR-]");
    }
    if (list.isEmpty())
        return {};
    // Ids 12 and 15 give "[TMR$]12;15;[TMR%]" when deferred and "[TMR+]12;15;[TMR-]" otherwise.
    // With one note per citation each id already has its own "[TMR+]" pair, which stays inside the
    // deferred marks.
    if (defer)
        return QStringLiteral("[TMR$]") + list + QStringLiteral("[TMR%]");
    if (m_settings.onePerCitation)
        return list;
    return QStringLiteral("[TMR+]") + list + QStringLiteral("[TMR-]");
}

QStringList BuildSourcesList(CRepCitationSource& source, const QList<qint32>& citedCitations,
    const RepCitationSettings& settings, const QString& lineEnd)
{
    constexpr unsigned kBibliography = 3, kBriefBibliography = 11, kNoLayout = 0x10, kRepeatedAuthorDash = 0x100000;
    unsigned style = settings.mode == 2 ? kBriefBibliography : kBibliography;
    if (settings.switchB)
        style |= 0x10000;
    if (settings.switchA)
        style |= 0x20000;
    if (settings.switchC)
        style |= 0x40000;
    // Sorted by the plain text of the entry; an equal text is the same
    // entry.
    QStringList sorted;
    QList<qint32> ids;
    for (const qint32 id : citedCitations) {
        RepCitationRow row;
        if (!source.ReadCitation(id, row))
            continue;
        QStringList values;
        const QString text = source.FormatCitation(id, style | kNoLayout, QString(), values);
        // The list is kept sorted as it grows, so this finds either the equal text or the place to
        // insert. Of several citations with an equal text the first one cited is kept.
        const auto at = std::lower_bound(sorted.begin(), sorted.end(), text,
                                         [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
        if (at != sorted.end() && *at == text)
            continue;
        // Taken as an index before the insertion, which may invalidate the iterator; using it for
        // both lists keeps each id beside its text.
        const qsizetype index = at - sorted.begin();
        sorted.insert(index, text);
        ids.insert(index, id);
    }
    QStringList entries;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        QStringList values;
        // Formatted again in the final order, now with layout: the dash for a repeated author
        // depends on the entry before, so the first entry is never offered it.
        entries.append(source.FormatCitation(ids.at(i), i == 0 ? style : style | kRepeatedAuthorDash, QString(), values) + lineEnd);
    }
    return entries;
}
