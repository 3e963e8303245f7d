// Note cells of list reports: a record's note as the report tells it, its
// private passages left out, its field codes and person references told
// for the row's individual, and the sentence closed.
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include "reports/GenRepDoc.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/ReportSentenceRefs.h"

#include "eventtags/SentenceContext.h"
#include "eventtags/SentenceFormatter.h"
#include "foundation/Languages.h"
#include "model/NoteMarkup.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"

void CListSection::ExpandNoteText(QString& text, int style, qint64 personId, qint64 eventId)
{
    // The cell keeps the table's font: the note's paragraph style has no
    // place inside a table cell.
    Q_UNUSED(style);
    if (text.isEmpty())
        return;
    const bool keepPrivate = const_cast<CRepOptionsDoc&>(options()).ContentSwitch(1) != 0;
    text = FilterBracedText(text, keepPrivate ? kBracesKeepPassages : 0);

    CNarrativeRefs refs;
    refs.report = &m_report;
    const int language = ResolveOutputLanguage();
    refs.language = language > 0 ? language : LANG_ENGLISH_US;
    int subject = -1;
    if (personId > 0) {
        if (CRepIndividual* person = m_report.GetIndividual(int(personId)))
            subject = refs.MarkPerson(CNarrativeRefs::kPrincipal, person, -1);
    }
    if (eventId > 0) {
        // The event's other people as the person sees them: the other party
        // and the partner (the event's principal when the person holds that
        // column).
        const QVariantList event = Rows(QStringLiteral("SELECT [Primary], [Spouse], [Other] FROM [Events] WHERE [ID] = ?"),
                                        {eventId}).value(0);
        const qint64 primary = event.value(0).toLongLong(), spouse = event.value(1).toLongLong(),
                     other = event.value(2).toLongLong();
        const qint64 otherParty = other == personId ? primary : other;
        if (otherParty > 0) {
            if (CRepIndividual* p = m_report.GetIndividual(int(otherParty)))
                refs.MarkPerson(CNarrativeRefs::kOtherParty, p, subject);
        }
        const qint64 partner = spouse == personId ? primary : spouse;
        if (partner > 0) {
            if (CRepIndividual* p = m_report.GetIndividual(int(partner)))
                refs.MarkPerson(CNarrativeRefs::kPartner, p, subject);
        }
    }

    SentenceContext context;
    context.sentenceTemplate = text;
    CReportSentenceRefs engineRefs(refs);
    engineRefs.Mirror(subject);
    engineRefs.StartSentence();
    CSentenceFormatter formatter;
    formatter.SetDatabase(&db());
    QString expanded;
    formatter.Format(expanded, context, &engineRefs, nullptr, CSentenceFormatter::kFromReport);
    if (expanded == QLatin1String("[TMR*]") || expanded.trimmed().isEmpty()) {
        text.clear();
        return;
    }
    // The note ends as a sentence: a stop unless it has its own.
    refs.inSentence = 1;
    refs.AppendPunctuation(expanded, 0, QString(), 0);
    m_report.ApplyMarkupCodes(expanded);
    while (expanded.endsWith(u' '))
        expanded.chop(1);
    text = expanded;
}

void ListSetNote(CListSection& section, ListCellRecord& cell, const char* refType, qint64 id, const char* noteType)
{
    const QList<QVariantList> rows = section.Rows(QStringLiteral(
        "SELECT [Note] FROM [Notes] WHERE [Ref Type] = ? AND [Ref] = ? AND [Note Type] = ? ORDER BY [ID] LIMIT 1"),
        {QString::fromLatin1(refType), id, QString::fromLatin1(noteType)});
    cell.flags |= 0x2;
    if (rows.isEmpty())
        return;
    // The notes of an individual's own records are told for the row's
    // individual; an event's note also names the event's other people.
    const char letter = refType[0];
    const bool ofPerson = section.options().m_ReportType == ReportType::kIndividualsList
        && (letter == 'I' || letter == 'N' || letter == 'C' || letter == 'F' || letter == 'E');
    cell.text = rows.first().value(0).toString();
    section.ExpandNoteText(cell.text, noteType[0] == 'R' ? 18 : 17, ofPerson ? section.m_rowId : -1,
                           letter == 'E' ? id : 0);
}
