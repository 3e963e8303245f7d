// The export driver and the structures every record shares: header and
// submitters, date lines, change dates, notes, addresses and citations.
#include "gedcom/export/GEDCOMExporter.h"

#include "database/FamilyGraph.h"
#include "database/LineageStruct.h"
#include "database/OutputRun.h"
#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/EncodedTextFile.h"
#include "foundation/RichText.h"
#include "foundation/SortDate.h"
#include "foundation/StringLoader.h"
#include "foundation/TextEncoding.h"
#include "gedcom/GEDCOMRecordsets.h"
#include "gedcom/export/GEDCOMExportDates.h"
#include "gedcom/export/GEDCOMExportKeys.h"
#include "gedcom/export/GEDCOMExportMessages.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "gedcom/format/GEDCOMCharsets.h"
#include "gedcom/format/GEDCOMTags.h"
#include "model/EventsSet.h"
#include "model/NoteMarkup.h"
#include "model/NotesSet.h"
#include "model/SourcesSet.h"
#include "platform/AppServices.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbDateTime.h"
#include "foundation/NullValues.h"
#include "prefs/OptionsDoc.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// The kinds of [Contact Links].[Address Type] (0 is none).
constexpr int kAddressHome = 1;
constexpr int kAddressSchool = 2;
constexpr int kAddressWork = 3;

std::function<QDateTime()>& Clock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

QString& ProgramVersion()
{
    static QString version;
    return version;
}

QDateTime Now()
{
    return Clock() ? Clock()() : QDateTime::currentDateTime();
}

const QStringList kMonths = {QStringLiteral("JAN"), QStringLiteral("FEB"), QStringLiteral("MAR"), QStringLiteral("APR"),
    QStringLiteral("MAY"), QStringLiteral("JUN"), QStringLiteral("JUL"), QStringLiteral("AUG"), QStringLiteral("SEP"),
    QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DEC")};

// "05 MAR 2024": the day in two digits, the English month, the whole year.
QString GedcomDay(const QDate& date)
{
    return QString::asprintf("%02d ", date.day()) + kMonths.at(date.month() - 1) + u' ' + QString::number(date.year());
}

// The note kinds' type words; kinds 0 and 1 have none.
const QStringList kNoteKindWords = {QString(), QString(), QStringLiteral("Research"), QStringLiteral("Evidence"),
    QStringLiteral("Transcript"), QStringLiteral("Extract"), QStringLiteral("Abstract"), QStringLiteral("Definition"),
    QStringLiteral("Comment"), QStringLiteral("Findings"), QStringLiteral("Caption"), QStringLiteral("Annotation"),
    QStringLiteral("Excerpt"), QStringLiteral("Leadtext"), QStringLiteral("Locater"), QStringLiteral("Content")};

const QStringList kAuthorTypes = QStringLiteral(
    "Author;Agency;Abstractor;Artist;Compiler;Editor;Photographer;Transcriber;Translator").split(u';');

// The two words the importer reads back from a citation's FLAGS line.
const QString kExcludeWord = QStringLiteral("Exclude");
const QString kRecentWord = QStringLiteral("Recent");

// The maker's postal address in the header.
const QStringList kMakerAddress = {QStringLiteral("Quillfern Works"), QStringLiteral("PO Box 1700"),
    QStringLiteral("Hobart TAS 7001, Australia")};

constexpr int kRepositoryIsPlaceName = 34;

// The key prefix of the header's stand-in submitter (researchers are "SM").
constexpr QStringView kStandInSubmitter = u"SUBM";
constexpr int kSourceFlagBibliography = 4;
constexpr int kSourceFlagCitation = 8;
constexpr int kSourceFlagSecondary = 16;

} // namespace

void CGEDCOMExporter::SetClock(std::function<QDateTime()> clock)
{
    Clock() = std::move(clock);
}

void CGEDCOMExporter::SetProgramVersion(const QString& version)
{
    ProgramVersion() = version;
}

QString CGEDCOMExporter::GedcomDateValue(int sortDate, const QString& dateText)
{
    if (DateTextHasPhrase(dateText)) {
        // A phrase kept with the program's own mark: the grammar's phrase
        // form, the date it stands for at its head, qualifier and all, as
        // "INT 1800 (BEF 1800 by the register)".
        const DateTextFlags block = ReadDateTextFlags(dateText);
        const qsizetype marker = dateText.indexOf(u'S', 1);
        QString phrase = dateText.mid(marker + 1, block.end - marker - 1) + u' '
            + (block.closed ? dateText.mid(block.end + 1) : QString());
        phrase.remove(u'(');
        phrase.remove(u')');
        phrase = phrase.simplified();
        if (sortDate == 0 || sortDate == NO_VALUE)
            return phrase.isEmpty() ? QString() : u'(' + phrase + u')';
        const int qualifier = GetSortDateQualifier(sortDate, DQ_EXACT);
        const QString exact = FormatDate(SetSortDateQualifier(sortDate, DQ_EXACT), QString(), kDateGedcom).simplified();
        QString head = FormatDate(sortDate, QString(), kDateGedcom).simplified();
        if (qualifier == DQ_EXACT || qualifier == DQ_INTERPRETED)
            head.clear();
        const QString value = QStringLiteral("INT ") + exact + QStringLiteral(" (")
            + (head + u' ' + phrase).simplified() + u')';
        if (IsGedcomDateValue(value))
            return value;
    }
    // A date before, after or about another with a comment of its own
    // ("AFT 840 (or '92)"): the grammar has no form for both, and an
    // interpreted date would hide the qualifier from every other reader.
    // It goes out as written, when it reads back as stored.
    const int qualifier = GetSortDateQualifier(sortDate, DQ_EXACT);
    const QString comment = dateText.trimmed();
    if (sortDate != 0 && sortDate != NO_VALUE
        && (qualifier == DQ_BEFORE || qualifier == DQ_AFTER || qualifier == DQ_ABOUT || qualifier == DQ_ESTIMATED
            || qualifier == DQ_CALCULATED)
        && comment.size() > 2 && comment.front() == u'(' && comment.back() == u')'
        && comment.count(u'(') == 1 && comment.count(u')') == 1) {
        const QString value = FormatDate(sortDate, QString(), kDateGedcom).simplified() + u' ' + comment;
        if (ReadsBackAs(value, sortDate, dateText))
            return value;
    }
    return GedcomGrammarDate(FormatDate(sortDate, dateText, kDateGedcom), dateText);
}

bool CGEDCOMExporter::ReadsBackAs(const QString& value, int sortDate, const QString& dateText)
{
    QString read = value;
    return ParseDate(read, kParseSilent | kParseGedcom) == sortDate && read == dateText;
}

namespace {

bool IsPlainTextDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool IsPlainTextHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Plain text with Unicode escapes ("\u233\'e9", "\u8220?") and paragraph
// and line marks only, read without the rich-text reader: what the reader
// gives for such text, its trailing blanks and breaks dropped. A database
// that came from a file keeps most of its accented letters so, and every
// export reads each of its notes twice (the character-set count, then the
// note). False, out untouched, for anything else: another control word, a
// brace, an escaped character, a raw line break or control character, an
// escape of a character outside the ordinary plane.
bool ReadEscapedPlainText(const QString& stored, QString& out)
{
    const qsizetype n = stored.size();
    QString text;
    text.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const QChar c = stored[i];
        if (c != u'\\') {
            if (c == u'{' || c == u'}' || c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate()
                || (c.unicode() >= 0xE000 && c.unicode() <= 0xE003))
                return false;
            text += c;
            ++i;
            continue;
        }
        const QStringView rest = QStringView(stored).mid(i);
        if (rest.startsWith(u"\\par ")) {
            text += u'\n';
            i += 5;
            continue;
        }
        if (rest.startsWith(u"\\line ")) {
            text += u'\n';
            i += 6;
            continue;
        }
        if (!rest.startsWith(u"\\u"))
            return false;
        qsizetype at = i + 2;
        const bool negative = at < n && stored[at] == u'-';
        if (negative)
            ++at;
        const qsizetype digitsFrom = at;
        while (at < n && IsPlainTextDigit(stored[at]) && at - digitsFrom < 6)
            ++at;
        if (at == digitsFrom || (at < n && IsPlainTextDigit(stored[at])))
            return false;
        int value = QStringView(stored).mid(digitsFrom, at - digitsFrom).toInt();
        if (negative)
            value = -value;
        if (value < 0)
            value += 65536;
        if (value < 0x20 || value > 0xD7FF || (value >= 0x7F && value < 0xA0))
            return false;
        if (at < n && stored[at] == u' ')
            ++at;
        // The one replacement character the escape is followed by.
        if (at + 3 < n && stored[at] == u'\\' && stored[at + 1] == u'\'' && IsPlainTextHexDigit(stored[at + 2])
            && IsPlainTextHexDigit(stored[at + 3])) {
            at += 4;
        } else if (at < n && stored[at] != u'\\' && stored[at] != u'{' && stored[at] != u'}'
                   && stored[at].unicode() >= 0x20 && !stored[at].isSurrogate()) {
            ++at;
        } else {
            return false;
        }
        text += QChar(char16_t(value));
        i = at;
    }
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    out = std::move(text);
    return true;
}

} // namespace

QString CGEDCOMExporter::PlainText(const QString& stored)
{
    if (QString quick; stored.contains(QLatin1String("\\u")) && ReadEscapedPlainText(stored, quick))
        return quick;

    // Most notes are plain, or plain with paragraph and line marks only:
    // those need no reader.
    QString simple = stored;
    if (simple.contains(u'\\')) {
        simple.replace(QStringLiteral("\\par "), QStringLiteral("\n"));
        simple.replace(QStringLiteral("\\line "), QStringLiteral("\n"));
    }
    if (!simple.contains(u'\\') && !simple.contains(u'{') && !simple.contains(u'}')) {
        QString text = simple;
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(u'\r', u'\n');
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        return text;
    }
    // The private-passage markers survive the conversion as characters of
    // the private-use area and come back as markers for the long-text
    // writer, which gives them the receiving program's form.
    // A brace the user typed is kept as "\\\{" (an escaped backslash before
    // the escaped brace): it leaves as the brace alone.
    constexpr QChar kOpen(0xE000);
    constexpr QChar kClose(0xE001);
    constexpr QChar kLiteralOpen(0xE002);
    constexpr QChar kLiteralClose(0xE003);
    const auto isBrace = [&stored](qsizetype at) {
        return at < stored.size() && (stored[at] == u'{' || stored[at] == u'}');
    };
    QString work;
    work.reserve(stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        if (stored[i] != u'\\' || i + 1 >= stored.size()) {
            work += stored[i];
        } else if (stored[i + 1] == u'\\') {
            if (i + 3 < stored.size() && stored[i + 2] == u'\\' && isBrace(i + 3)) {
                work += stored[i + 3] == u'{' ? kLiteralOpen : kLiteralClose;
                i += 3;
            } else {
                work += QStringLiteral("\\\\");
                ++i;
            }
        } else if (isBrace(i + 1)) {
            work += stored[i + 1] == u'{' ? kOpen : kClose;
            ++i;
        } else {
            work += stored[i];
        }
    }
    RtfToPlain(work);
    work.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    work.replace(u'\r', u'\n');
    work.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    work.replace(kOpen, QStringLiteral("\\{"));
    work.replace(kClose, QStringLiteral("\\}"));
    work.replace(kLiteralOpen, u'{');
    work.replace(kLiteralClose, u'}');
    return work;
}

bool CGEDCOMExporter::Cancelled()
{
    if (!m_cancelled && (AppServices::pumpMessages() != 0 || AppServices::progress().IsCancelled()))
        m_cancelled = true;
    m_sincePump.start();
    m_recordsSincePump = 0;
    return m_cancelled;
}

bool CGEDCOMExporter::CancelSeen()
{
    if (!m_cancelled && AppServices::progress().IsCancelled())
        m_cancelled = true;
    return m_cancelled;
}

void CGEDCOMExporter::StartPass(int count, int messageId)
{
    CProgressWnd& progress = AppServices::progress();
    progress.Reset();
    progress.SetRange(count);
    progress.SetMessage(ResString(messageId));
    // The bar moves by about a 256th of the pass: a record is written far
    // quicker than the bar is redrawn.
    m_stepChunk = std::max(1, count / 256);
    m_pendingSteps = 0;
    // The first record of a pass looks at the events.
    m_sincePump.invalidate();
}

bool CGEDCOMExporter::NextRecord()
{
    if (m_cancelled)
        return false;
    if (!m_sincePump.isValid() || ++m_recordsSincePump >= kPumpRecords || m_sincePump.hasExpired(kPumpMs)) {
        if (Cancelled())
            return false;
    } else if (AppServices::progress().IsCancelled()) {
        m_cancelled = true;
        return false;
    }
    if (++m_pendingSteps >= m_stepChunk) {
        AppServices::progress().StepIt(m_pendingSteps);
        m_pendingSteps = 0;
    }
    return true;
}

CGEDCOMExporter::Result CGEDCOMExporter::Run(CEncodedTextFile& file, const QString& outputPath)
{
    m_outputFolder = QFileInfo(outputPath).absolutePath();
    CProgressWnd& progress = AppServices::progress();
    progress.SetCaption(ResString(kMsgExportCaption) + QStringLiteral("..."));

    // The chosen individuals and families, marked by the selection walk.
    if (!m_options.GetSelection().m_Members.isEmpty()) {
        COutputRun& run = m_database.FamilyGraph().Run();
        if (!run.CollectSelection(&m_options.GetSelection(), false, false, 0, false))
            return progress.IsCancelled() ? Result::Cancelled : Result::SelectionFailed;
        if (!run.CollectLineage())
            return Result::Cancelled;
        m_database.FamilyGraph().ForEachIndividual([this](CIndividualNode& node) {
            if (node.m_ID > 0 && node.HasMarks(CIndividualNode::kInScope) && !node.HasMarks(CIndividualNode::kWalkMade))
                m_chosenIndividuals.insert(node.m_ID, (node.m_DateFlags & CIndividualNode::kLiving) != 0);
        });
        m_database.FamilyGraph().ForEachFamily([this](CFamilyNode& node) {
            if (node.m_ID > 0 && node.HasFlags(CFamilyNode::kInScope) && !node.HasFlags(CFamilyNode::kWalkMade))
                m_chosenFamilies.insert(node.m_ID);
        });
    }

    progress.SetMessage(ResString(kMsgExportPreparing) + QStringLiteral("..."));
    progress.SetRange(100);
    progress.Show();
    m_destination = SourceProgramCode(m_options.m_strDestination);
    m_placeFlags = GetOptionsDoc().PlaceCommas ? 0x40031 : 0x40030;
    m_nextRepository = 1;
    m_repositories.clear();
    m_referencedSources.clear();
    m_extraSubmitters.clear();
    LoadSnapshot();
    m_dayValues.Probe([](int sortDate) { return GedcomDateValue(sortDate, QString()); });
    // The individuals chosen and read are final here.
    MarkWrittenIndividuals();

    GedcomTextOptions& text = m_writer.TextOptions();
    text.lineWidth = std::clamp(m_options.m_nLineWidth, 20, int(CGEDCOMLineWriter::kMaxLineLength));
    text.citationMarkers = m_options.m_bCitationMarkers != 0;
    text.form = m_options.m_nForm;
    text.splitMode = m_options.m_nSplitMode;
    text.privateText = m_options.m_bPrivateText != 0;
    text.destinationProgram = m_destination;
    // A marker's suffix is the level of the cited passage.
    m_writer.SetCitationWriter([this](int level, int kind, int id, int number, int suffix) {
        WriteCitations(level, kind, id, number, suffix);
    });
    // Field codes are read for the record the text belongs to.
    m_writer.SetFieldCodeExpander([this](const QString& text, int kind, int id, unsigned flags) {
        return ExpandFieldCodes(text, kind, id, flags);
    });
    m_writer.SetFile(&file);
    m_writer.SetBuffered(true);

    WriteHeader(QFileInfo(outputPath).fileName());
    if (!m_chosenIndividuals.isEmpty() || !m_chosenFamilies.isEmpty()) {
        WriteIndividuals();
        WriteFamilies();
    }
    WriteMediaRecords();
    WritePlaces();
    WriteCorrespondence();
    WriteResearchTargets();
    WriteProjectObjectives();
    WriteSources();
    WriteRepositories();
    WriteLists();
    WriteEventTemplates();
    WriteSourceTemplates();
    WriteIdentifierTypes();
    WriteFlagDefinitions();
    WriteSubmitters();
    m_writer.WriteTagOrTextLine(0, u"TRLR", QString());
    m_writer.Flush();
    return m_cancelled || progress.IsCancelled() ? Result::Cancelled : Result::Done;
}

QString CGEDCOMExporter::ExpandFieldCodes(const QString& text, int kind, int id, unsigned flags)
{
    const CNotesSet::FootnoteBuilder builder = CNotesSet::InstalledFootnoteBuilder();
    if (!builder)
        return text;
    // The person (and event) the codes speak of.
    int person = 0;
    CEventsSet* events = nullptr;
    switch (kind) {
    case 1:
    case 2: person = id; break;
    case 4:
    case 5:
        if (const Name* name = FindName(id))
            person = name->individual;
        break;
    case 17:
    case 18:
        if (m_sets.m_pEvents && m_sets.m_pEvents->FindByID(id)) {
            events = m_sets.m_pEvents.get();
            person = events->m_Primary;
            if (person <= 0 || events->m_Tag == QLatin1String("BIRT"))
                person = events->m_Other;
        }
        break;
    default: break;
    }
    int options = kFootnoteNoSection;
    if (flags & kExpandKeepPrivate)
        options |= kFootnoteKeepPrivate;
    DbDatabase* db = m_database.GetDatabase();
    // What the sentence formatter gives is a report's fragment: its
    // punctuation codes and rich text become the plain text a file holds.
    const auto build = [builder](const QString& piece, int person, CEventsSet* events, int options, DbDatabase* db) {
        if (piece.isEmpty())
            return QString();
        static const struct
        {
            const char* code;
            const char* shown;
        } kMarks[] = {{"[TMRf]", "."}, {"[TMRb]", "."}, {"[TMR*]", "."}, {"[TMRe]", "..."}, {"[TMR,]", ","},
            {"[TMRQ]", "?"}, {"[TMRX]", "!"}, {"[TMR?]", "?"}, {"[TMR!]", "!"}, {"[TMR-]", ""}, {"[TMR+]", ""},
            {"[TMRc]", "\r\n"}, {"[TMRt]", " "}};
        // The blanks around a piece are the text's own: the formatter trims
        // a sentence, the pieces between fields are no sentences.
        qsizetype lead = 0;
        while (lead < piece.size() && piece[lead] == u' ')
            ++lead;
        qsizetype trail = 0;
        while (trail < piece.size() - lead && piece[piece.size() - 1 - trail] == u' ')
            ++trail;
        const QString core = piece.mid(lead, piece.size() - lead - trail);
        QString text = core.isEmpty() ? QString() : builder(core, person, events, options, db);
        for (const auto& mark : kMarks)
            text.replace(QLatin1String(mark.code), QLatin1String(mark.shown));
        return QString(lead, u' ') + PlainText(text) + QString(trail, u' ');
    };
    // Only the program's own field codes are expanded, each on its own: the
    // text around them is the user's and goes out as it was typed, with its
    // "<", ">", blanks and letter case (a sentence formatter would read
    // them as markup and rewrite them). A citation marker is no field; with
    // field markers each value stands between the markers the long-text
    // writer turns into a value line and a code line.
    const bool markFields = (flags & kExpandMarkFields) != 0;
    QString out;
    qsizetype done = 0;
    for (qsizetype open = text.indexOf(u'['); open >= 0; open = text.indexOf(u'[', open + 1)) {
        if (open < done || IsBackslashEscaped(text, open))
            continue;
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0)
            break;
        const QString code = text.mid(open, close - open + 1);
        if (code.size() > 2 && code[1] == u'S' && code[2].isDigit())
            continue;
        const QString value = build(code, person, events, options | kFootnoteNoSection, db);
        if (value == code)
            continue;
        out += QStringView(text).mid(done, open - done);
        if (markFields)
            out += QStringLiteral("[TDBV]") + value + QStringLiteral("[TDBC]") + code + QStringLiteral("[TDBE]");
        else
            out += value;
        done = close + 1;
    }
    if (done == 0)
        return text;
    out += QStringView(text).mid(done);
    return out;
}

// ---------------------------------------------------------------------------
// Header and submitters

void CGEDCOMExporter::WriteHeader(const QString& fileName)
{
    QSet<int> researchers(m_researcherOrder.cbegin(), m_researcherOrder.cend());
    m_headerSubmitter = 0;
    if (researchers.contains(m_options.m_nSubmitter) && m_options.m_nSubmitter > 0)
        m_headerSubmitter = m_options.m_nSubmitter;
    else
        m_headerSubmitter = std::max(0, m_database.LoadCurrentResearcher());
    if (!researchers.contains(m_headerSubmitter))
        m_headerSubmitter = 0;
    m_writer.SetResearcherExport(m_options.m_bResearchers != 0, m_headerSubmitter,
        [researchers](int id) { return researchers.contains(id); });
    // The grammar asks every header for its submitter: the database's
    // first researcher when none is chosen. Records still point to him as
    // to any other researcher: the reader takes only a chosen one as the
    // author of every record that names nobody.
    if (m_headerSubmitter == 0 && !m_researcherOrder.isEmpty())
        m_headerSubmitter = m_researcherOrder.front();

    const QDateTime now = Now();
    m_writer.WriteTagOrTextLine(0, u"HEAD", QString());
    m_writer.WriteGEDCOMLine(1, u"SOUR", QStringLiteral("TAMRIX"));
    m_writer.WriteGEDCOMLine(2, u"VERS", ProgramVersion());
    m_writer.WriteGEDCOMLine(2, u"NAME", QStringLiteral("Tamrix Family History"));
    m_writer.WriteGEDCOMLine(2, u"CORP", kMakerAddress.at(0));
    m_writer.WriteGEDCOMLine(3, u"ADDR", kMakerAddress.at(1));
    m_writer.WriteGEDCOMLine(4, u"CONT", kMakerAddress.at(2));
    m_writer.WriteGEDCOMLine(1, u"DEST", m_options.m_strDestination);
    m_writer.WriteGEDCOMLine(1, u"DATE", GedcomDay(now.date()));
    m_writer.WriteGEDCOMLine(2, u"TIME", now.time().toString(QStringLiteral("HH:mm:ss")));
    // A database without researchers names a stand-in, written with the
    // submitters.
    if (m_headerSubmitter > 0)
        m_writer.WritePointerLine(1, u"SUBM", u"SM", m_headerSubmitter);
    else
        m_writer.WritePointerLine(1, u"SUBM", kStandInSubmitter, 1);
    m_writer.WriteGEDCOMLine(1, u"FILE", fileName);
    m_writer.WriteGEDCOMLine(1, u"COPR", m_options.m_strCopr);
    m_writer.WriteTagOrTextLine(1, u"GEDC", QString());
    // The lines written are those of version 5.5.1 (UTF-8, coordinates,
    // WWW), which the header says.
    m_writer.WriteGEDCOMLine(2, u"VERS", QStringLiteral("5.5.1"));
    m_writer.WriteGEDCOMLine(2, u"FORM", QStringLiteral("LINEAGE-LINKED"));
    m_writer.WriteGEDCOMLine(1, u"CHAR", ExportCharSetWord(m_options.m_nCharSet));
    m_writer.WriteLongText(1, u"NOTE", FilteredText(m_options.m_strHeaderNote, true));
}

void CGEDCOMExporter::WriteSubmitters()
{
    if (Cancelled())
        return;
    QList<int> ids;
    if (m_options.m_bResearchers && !m_options.m_bReferencedResearchersOnly) {
        ids = m_researcherOrder;
    } else {
        const QHash<int, int>& written = m_writer.SubmittersWritten();
        QSet<int> pointed(m_extraSubmitters);
        for (auto it = written.cbegin(); it != written.cend(); ++it)
            pointed.insert(it.key());
        if (m_headerSubmitter > 0)
            pointed.insert(m_headerSubmitter);
        ids = QList<int>(pointed.cbegin(), pointed.cend());
        std::sort(ids.begin(), ids.end());
    }
    if (m_headerSubmitter <= 0) {
        m_writer.WriteRecordHead(u"SUBM", kStandInSubmitter, 1);
        m_writer.WriteGEDCOMLine(1, u"NAME", ResString(kMsgExportNoSubmitter));
    }
    if (ids.isEmpty())
        return;
    StartPass(int(ids.size()), kMsgExportResearchers);
    for (int id : std::as_const(ids)) {
        if (!NextRecord())
            return;
        WriteSubmitter(id);
    }
}

void CGEDCOMExporter::WriteSubmitter(int researcherId)
{
    DbDatabase& db = *m_database.GetDatabase();
    const QList<QVariantList> rows = db.Query(
        QStringLiteral("SELECT [Name], [Languages], [RFN], [Change Date] FROM [Researchers] WHERE [ID] = ?"),
        {researcherId});
    if (rows.isEmpty())
        return;
    const QVariantList& row = rows.front();
    m_writer.WriteRecordHead(u"SUBM", u"SM", researcherId);
    m_writer.WriteGEDCOMLine(1, u"NAME", row[0].toString());
    // GEDCOM 5.5 asks every submitter for an address; a researcher without
    // a contact still gets none rather than an invented one.
    WriteAddresses(1, true, u'R', researcherId, true);
    WriteMediaLinks(1, u'R', researcherId);
    m_writer.WriteLongText(1, u"LANG", row[1].toString());
    m_writer.WriteGEDCOMLine(1, u"RFN", row[2].toString());
    WriteChangeDate(1, row[3].isNull() ? 0.0 : row[3].toDouble());
}

// ---------------------------------------------------------------------------
// Dates, change dates and notes

bool CGEDCOMExporter::IsChangeDateWanted(double changed) const
{
    return m_options.m_bChangeDates && changed != 0.0 && std::isfinite(changed);
}

void CGEDCOMExporter::WriteChangeDate(int level, double changed)
{
    if (!IsChangeDateWanted(changed))
        return;
    auto text = m_changeStamps.constFind(changed);
    if (text == m_changeStamps.cend()) {
        ChangeStampText made;
        if (const QDateTime stamp = DbDateTime(changed).ToDateTime(); stamp.isValid()) {
            made.date = GedcomDay(stamp.date());
            made.time = stamp.time().toString(QStringLiteral("HH:mm:ss"));
            if (made.time == QLatin1String("00:00:00"))
                made.time.clear();
        }
        // Past this many distinct stamps the rest are made where they are
        // written; the table stays small.
        constexpr qsizetype kKeptStamps = 4096;
        if (m_changeStamps.size() >= kKeptStamps) {
            WriteChangeStamp(level, made);
            return;
        }
        text = m_changeStamps.insert(changed, made);
    }
    WriteChangeStamp(level, *text);
}

void CGEDCOMExporter::WriteChangeStamp(int level, const ChangeStampText& text)
{
    if (text.date.isEmpty())
        return;
    m_writer.WriteTagOrTextLine(level, u"CHAN", QString());
    m_writer.WriteGEDCOMLine(level + 1, u"DATE", text.date);
    if (!text.time.isEmpty())
        m_writer.WriteGEDCOMLine(level + 2, u"TIME", text.time);
}

bool CGEDCOMExporter::WriteDateLine(int level, const QString& tag, int sortDate, const QString& date)
{
    // A date without text is its sort date alone: one value per day.
    QString value;
    if (date.isEmpty()) {
        // An exact day is made as cheaply as it is looked up; the other
        // values are kept.
        value = m_dayValues.Value(sortDate);
        if (value.isEmpty()) {
            auto cached = m_dateValues.constFind(sortDate);
            if (cached == m_dateValues.cend())
                cached = m_dateValues.insert(sortDate, GedcomDateValue(sortDate, date));
            value = *cached;
        }
    } else {
        value = GedcomDateValue(sortDate, date);
    }
    if (value.isEmpty())
        return false;
    m_writer.WriteDateValueLine(level, tag, value);
    // The sort date alone follows a phrase, unless it is interpreted: the
    // DATE line's "INT" then says all of it, and a second phrase made up
    // for the grammar would be read back into the text.
    // A value that reads back as stored needs no sort date: read after it,
    // the sort date would be taken into the text a second time.
    if (DateTextHasPhrase(date) && sortDate != 0 && GetSortDateQualifier(sortDate, DQ_EXACT) != DQ_INTERPRETED
        && !ReadsBackAs(value, sortDate, date)) {
        const QString sortValue = GedcomGrammarDate(FormatDate(sortDate, QString(), kDateGedcom), QString());
        m_writer.WriteDateValueLine(level + 1, u"_SORTDATE", sortValue);
    }
    return true;
}

QString CGEDCOMExporter::FilteredText(const QString& text, bool plain) const
{
    if (text.isEmpty())
        return text;
    QString work = text;
    // Private passages stay home unless the user sends them.
    // Rich text keeps its typed braces escaped for PlainText, which knows
    // them from the private-passage marks.
    if (!m_options.m_bPrivateText)
        work = FilterBracedText(work, plain ? kBracesPlainText : kBracesKeepLiterals);
    return plain ? work : PlainText(work);
}

bool CGEDCOMExporter::WriteNote(int level, const QString& text, int kind, int referenceCode, int id, int researcher)
{
    if (text.isEmpty())
        return false;
    QString type = kind >= 2 && kind < kNoteKindWords.size() ? kNoteKindWords.at(kind) : QString();
    QString tag = QStringLiteral("NOTE");
    unsigned flags = CGEDCOMLineWriter::kTextRichNote;
    switch (kind) {
    case 1:
        if (!m_options.m_bGeneralNotes)
            return false;
        flags |= CGEDCOMLineWriter::kTextFieldCodes;
        break;
    case 2:
        if (!m_options.m_bResearchNotes)
            return false;
        flags |= CGEDCOMLineWriter::kTextFieldCodes;
        type.clear();
        tag = QStringLiteral("NOTE-RES");
        break;
    case 3:
        tag = QStringLiteral("TEXT");
        type.clear();
        break;
    case 4:
    case 5:
    case 6:
    case 12:
        tag = QStringLiteral("TEXT");
        break;
    case 15:
        type.clear();
        break;
    default:
        break;
    }
    const QString plain = FilteredText(text, false);
    if (!m_writer.WriteLongText(level, tag, plain, referenceCode, id, flags))
        return false;
    m_writer.WriteGEDCOMLine(level + 1, u"_TYPE", type);
    m_writer.WriteSubmitterPointer(level + 1, researcher, true);
    return true;
}

bool CGEDCOMExporter::WriteStoredNote(int level, QChar refType, int id, QChar noteType, int kind, int referenceCode)
{
    if (!m_notedItems.Maybe(NoteMarkKind(refType, noteType), id))
        return false;
    const auto found = m_notes.constFind(NoteKey(refType, id, noteType));
    if (found == m_notes.cend())
        return false;
    return WriteNote(level, found->text, kind, referenceCode, id, found->researcher);
}

bool CGEDCOMExporter::WriteCutValue(int level, QStringView tag, const QString& text, int limit)
{
    // The grammar gives these values one line of limited length: line
    // breaks become blanks, and a longer value is cut inside a word, the
    // rest following in a note, so that the two read together give the
    // whole text.
    QString value = text;
    value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    value.replace(u'\r', u' ');
    value.replace(u'\n', u' ');
    if (value.trimmed().isEmpty())
        return false;
    // The line's own limit may be the shorter: level, tag, blanks, line
    // end, and every "@" doubled.
    const int room = std::min(limit,
        int(CGEDCOMLineWriter::kMaxLineLength) - int(QString::number(level).size() + tag.size() + 4) - int(value.count(u'@')));
    if (value.size() <= room) {
        m_writer.WriteGEDCOMLine(level, tag, value);
        return true;
    }
    qsizetype cut = room;
    // Not beside a blank, and a surrogate pair stays whole.
    while (cut > room / 2 && (value[cut] == u' ' || value[cut - 1] == u' ' || value[cut].isLowSurrogate()))
        --cut;
    if (cut <= room / 2) {
        cut = room;
        if (value[cut].isLowSurrogate())
            --cut;
    }
    m_writer.WriteGEDCOMLine(level, tag, value.left(cut));
    m_writer.WriteLongText(level, u"NOTE", value.mid(cut));
    return true;
}

// ---------------------------------------------------------------------------
// Addresses

void CGEDCOMExporter::WriteAddresses(int level, bool addrForm, QChar refType, int id, bool linkDetails)
{
    const auto links = m_contactLinks.constFind(RefKey(refType, id));
    if (links == m_contactLinks.cend())
        return;
    for (const ContactLink& link : *links) {
        const auto contact = m_contacts.constFind(link.contact);
        if (contact != m_contacts.cend())
            WriteAddress(level, addrForm, *contact, linkDetails ? &link : nullptr);
    }
}

void CGEDCOMExporter::WriteAddress(int level, bool addrForm, const Contact& contact, const ContactLink* link)
{
    // Which addresses go: the option filters by the link's kind; an event's
    // contact has no link and passes every filter but "none".
    const int filter = m_options.m_nAddresses;
    if (filter <= 0)
        return;
    // A link's [Address Type] is 0 none, 1 home, 2 school, 3 work; the
    // choices 3 to 6 are home, work, school and the others.
    if (link) {
        if ((filter == 2 && !link->preferred) || (filter == 3 && link->addressType != kAddressHome)
            || (filter == 4 && link->addressType != kAddressWork) || (filter == 5 && link->addressType != kAddressSchool)
            || (filter == 6 && link->addressType >= kAddressHome && link->addressType <= kAddressWork))
            return;
    }
    const auto note = m_notes.constFind(NoteKey(u'X', contact.id, u'G'));
    const QString noteText = note != m_notes.cend() ? note->text : QString();

    QString address;
    auto addLine = [&address](const QString& line) {
        if (!line.isEmpty())
            address += line + QStringLiteral("\r\n");
    };
    if (link)
        addLine(link->mailingName);
    if (m_placeNames.contains(contact.localSite))
        addLine(m_placeNames.value(contact.localSite).name);
    addLine(contact.address1);
    addLine(contact.address2);
    const int place = m_placeNames.contains(contact.place) ? contact.place : 0;
    if (place > 0)
        addLine(FullPlaceName(place));
    addLine(contact.zip);
    if (address.size() > 2)
        address.chop(2);
    const bool anyContact = !contact.phone.isEmpty() || !contact.fax.isEmpty() || !contact.email.isEmpty()
        || !contact.web.isEmpty();
    if (address.isEmpty() && (!noteText.isEmpty() || link || (!addrForm && anyContact)))
        address = QStringLiteral("-");

    const int sub = level + 1;
    if (!address.isEmpty()) {
        m_writer.WriteLongText(level, addrForm ? u"ADDR" : u"_ADDR", address);
        if (link)
            m_writer.WriteGEDCOMLine(sub, u"_NAME", link->mailingName);
        m_writer.WriteGEDCOMLine(sub, u"ADR1", contact.address1);
        m_writer.WriteGEDCOMLine(sub, u"ADR2", contact.address2);
        if (place > 0) {
            m_writer.WriteGEDCOMLine(sub, u"CITY", LevelName(place, 5, 0));
            m_writer.WriteGEDCOMLine(sub, u"STAE", LevelName(place, 2, 0x20));
        }
        m_writer.WriteGEDCOMLine(sub, u"POST", contact.zip);
        if (place > 0) {
            m_writer.WriteGEDCOMLine(sub, u"CTRY", LevelName(place, 1, 0));
            // The whole place when the city alone does not say it: a reader
            // would otherwise make the one place twice.
            const QString full = FullPlaceName(place);
            if (full != LevelName(place, 5, 0))
                m_writer.WriteGEDCOMLine(sub, u"_PLACE", full);
        }
        if (m_placeNames.contains(contact.localSite))
            m_writer.WriteGEDCOMLine(sub, u"_AGNC", m_placeNames.value(contact.localSite).name);
        if (link) {
            // The tag table's words start at home: a link without a type
            // writes none.
            m_writer.WriteGEDCOMLine(sub, u"_TYPE", AddressKindWord(link->addressType - kAddressHome).toString());
            if (link->historical)
                m_writer.WriteGEDCOMLine(sub, u"_FLAG", QStringLiteral("historical"));
            if (link->preferred)
                m_writer.WriteGEDCOMLine(sub, u"_FLAG", QStringLiteral("preferred"));
            if (contact.group)
                m_writer.WriteGEDCOMLine(sub, u"_GROUP", contact.name);
        }
        m_writer.WriteSubmitterPointer(sub, contact.researcher, false);
    }
    const int phones = addrForm ? level : sub;
    if (!address.isEmpty() || addrForm) {
        m_writer.WriteGEDCOMLine(phones, u"PHON", contact.phone);
        m_writer.WriteGEDCOMLine(phones, u"FAX", contact.fax);
        m_writer.WriteGEDCOMLine(phones, u"EMAIL", contact.email);
        m_writer.WriteGEDCOMLine(phones, u"WWW", contact.web);
    }
    if (!address.isEmpty())
        WriteNote(sub, noteText, 1, -1, contact.id, note != m_notes.cend() ? note->researcher : 0);
}

// ---------------------------------------------------------------------------
// Citations, sources and repositories

bool CGEDCOMExporter::HasCitations(int code, int ref) const
{
    if (!m_options.m_bCitations || m_cancelled)
        return false;
    // Most items of most kinds are never cited: asked for each data item
    // of every event, the table is looked into only for the kinds cited.
    if (code >= 0 && code < 64 && !(m_citedCodes & (quint64(1) << code)))
        return false;
    if (!m_citedItems.Maybe(unsigned(code), ref))
        return false;
    const auto rows = m_citations.constFind(ItemKey(code, ref));
    if (rows == m_citations.cend())
        return false;
    // Only citations that will be written count: excluded ones stay home
    // unless asked for, and one whose source goes nowhere has no pointer.
    return std::any_of(rows->cbegin(), rows->cend(), [this](const Citation& citation) {
        return (!citation.exclude || m_options.m_bExcludedItems) && m_options.m_bSources
            && m_sourceIds.contains(citation.source);
    });
}

bool CGEDCOMExporter::WriteCitations(int level, int code, int ref, int citationId, int dataItemLevel)
{
    if (!m_options.m_bCitations || CancelSeen())
        return false;
    if (code >= 0 && code < 64 && !(m_citedCodes & (quint64(1) << code)))
        return false;
    if (!m_citedItems.Maybe(unsigned(code), ref))
        return false;
    const auto rows = m_citations.constFind(ItemKey(code, ref));
    if (rows == m_citations.cend())
        return false;
    // The item's level goes before its first SOUR line: a _SURETY line
    // without a citation after it would give its level to whatever
    // citation a reader meets next.
    const int itemLevel = dataItemLevel < 0 ? DataItemLevel(code, ref) : dataItemLevel;
    bool suretyDue = itemLevel >= 2;
    for (const Citation& citation : *rows) {
        if (citationId > 0 && citation.id != citationId)
            continue;
        if (citation.exclude && !m_options.m_bExcludedItems)
            continue;
        // A SOUR pointer always names a SOUR record of the file.
        if (!m_options.m_bSources || !m_sourceIds.contains(citation.source))
            continue;
        if (suretyDue)
            m_writer.WriteNumberLine(level, u"_SURETY", itemLevel - 2);
        suretyDue = false;
        m_writer.WritePointerLine(level, u"SOUR", u"S", citation.source);
        m_referencedSources.insert(citation.source);
        const int higher = m_higherSources.value(citation.source, 0);
        if (higher > 0 && m_sourceIds.contains(higher))
            m_referencedSources.insert(higher);
        const int sub = level + 1;
        WriteCutValue(sub, u"PAGE", FilteredText(citation.where, false), kPageLimit);
        const QString excerpt = FilteredText(citation.excerpt, false);
        if (!excerpt.isEmpty()) {
            m_writer.WriteTagOrTextLine(sub, u"DATA", QString());
            m_writer.WriteLongText(sub + 1, u"TEXT", excerpt, -1, 0, CGEDCOMLineWriter::kTextRichNote);
        }
        if (citation.support >= 2 && citation.support <= 254)
            m_writer.WriteNumberLine(sub, u"QUAY", std::min(citation.support - 2, 3));
        WriteStoredNote(sub, u'T', citation.id, u'G', 0, code);

        // The program's own details, under one _DETAIL line when any exists.
        bool detail = false;
        auto open = [&]() {
            if (!detail)
                m_writer.WriteTagOrTextLine(sub, u"_DETAIL", QString());
            detail = true;
        };
        const int d = sub + 1;
        if (const Name* name = FindName(citation.nameRef); name && !name->name.isEmpty()) {
            open();
            m_writer.WriteGEDCOMLine(d, u"NAME", name->name);
        }
        for (const auto& [person, nameRef] : {std::pair{citation.ind2, citation.name2}, std::pair{citation.ind3, citation.name3}}) {
            if (!IsWrittenIndividual(person) || IsLivingHidden(person))
                continue;
            open();
            m_writer.WritePointerLine(d, u"INDI", u"I", person);
            if (const Name* name = FindName(nameRef))
                m_writer.WriteGEDCOMLine(d + 1, u"NAME", name->name);
        }
        if (citation.sequence > 0) {
            open();
            m_writer.WriteNumberLine(d, u"SEQUENCE", citation.sequence);
        }
        if (m_writer.IsExportedRecord(citation.researcher)) {
            open();
            m_writer.WriteSubmitterPointer(d, citation.researcher, false);
        }
        const QString lead = FilteredText(citation.lead, false);
        if (!lead.isEmpty()) {
            open();
            WriteNote(d, citation.lead, 0, code, ref, 0);
        }
        if (citation.credibility >= 1 && citation.credibility <= 254) {
            open();
            m_writer.WriteNumberLine(d, u"_CREDIBILITY", citation.credibility);
        }
        QString words;
        if (citation.exclude)
            words += kExcludeWord + u' ';
        if (citation.flags & 1)
            words += kRecentWord + u' ';
        if (!words.trimmed().isEmpty()) {
            open();
            m_writer.WriteGEDCOMLine(d, u"FLAGS", words.trimmed());
        }
        if (IsChangeDateWanted(citation.changed)) {
            open();
            WriteChangeDate(d, citation.changed);
        }
    }
    return true;
}

int CGEDCOMExporter::RepositoryNumber(int placeNameId)
{
    auto found = m_repositories.constFind(placeNameId);
    if (found != m_repositories.cend())
        return *found;
    const int number = m_nextRepository++;
    m_repositories.insert(placeNameId, number);
    return number;
}

void CGEDCOMExporter::WriteSources()
{
    if (!m_options.m_bSources || Cancelled())
        return;
    QList<int> ids;
    if (m_options.m_bReferencedSourcesOnly) {
        ids = QList<int>(m_referencedSources.cbegin(), m_referencedSources.cend());
        std::sort(ids.begin(), ids.end());
    } else {
        ids = m_sourceOrder;
    }
    if (ids.isEmpty())
        return;
    StartPass(int(ids.size()), kMsgExportSources);
    for (int id : std::as_const(ids)) {
        if (!NextRecord())
            return;
        WriteSourceRecord(id);
    }
}

void CGEDCOMExporter::WriteSourceRecord(int sourceId)
{
    CSourcesSet& source = *m_sets.m_pSources;
    if (!source.FindByID(sourceId))
        return;
    m_writer.WriteRecordHead(u"SOUR", u"S", sourceId);
    const auto type = m_sourceTemplates.constFind(source.m_Type);
    if (type != m_sourceTemplates.cend())
        m_writer.WriteGEDCOMLine(1, u"_TYPE", type->first);
    m_writer.WritePositiveNumberLine(1, u"_LEVEL", source.m_Level);
    const QString title = source.m_Title.isEmpty() ? source.m_Name : FilteredText(source.m_Title, false);
    m_writer.WriteLongText(1, u"TITL", title);
    if (source.m_ShortName != title)
        m_writer.WriteGEDCOMLine(1, u"ABBR", source.m_ShortName);
    const QString name = source.m_Name;
    if (name != source.m_ShortName)
        m_writer.WriteGEDCOMLine(1, u"_NAME", name);

    // The source's contents: what it records, when and where.
    DbDatabase& db = *m_database.GetDatabase();
    const QList<QVariantList> contents = db.Query(
        QStringLiteral("SELECT [Event], [Sort Date], [Date], [Jurisdiction] FROM [Source Contents] "
                       "WHERE [Source Ref] = ? ORDER BY [Sequence], [ID]"),
        {sourceId});
    const auto contentsNote = m_notes.constFind(NoteKey(u'S', sourceId, u'C'));
    bool data = false;
    for (const QVariantList& row : contents) {
        if (!data)
            m_writer.WriteTagOrTextLine(1, u"DATA", QString());
        data = true;
        m_writer.WriteTagOrTextLine(2, u"EVEN", row[0].toString());
        WriteDateLine(3, QStringLiteral("DATE"), row[1].toInt(), row[2].toString());
        m_writer.WriteGEDCOMLine(3, u"PLAC", FullPlaceName(row[3].toInt()));
    }
    // The agency that holds the records, where GEDCOM keeps it.
    if (!source.m_Agency.isEmpty()) {
        if (!data)
            m_writer.WriteTagOrTextLine(1, u"DATA", QString());
        data = true;
        m_writer.WriteGEDCOMLine(2, u"AGNC", source.m_Agency);
    }
    if (contentsNote != m_notes.cend() && !contentsNote->text.isEmpty()) {
        if (!data)
            m_writer.WriteTagOrTextLine(1, u"DATA", QString());
        WriteNote(2, contentsNote->text, 0, -1, sourceId, contentsNote->researcher);
    }
    if (m_writer.WriteLongText(1, u"AUTH", FilteredText(source.m_Author, false)) && source.m_AuthorType >= 1)
        m_writer.WriteWordLine(2, u"_TYPE", kAuthorTypes, source.m_AuthorType);
    if (m_writer.WriteLongText(1, u"PUBL", source.FormatPublicationFacts(m_placeFlags))) {
        m_writer.WriteGEDCOMLine(2, u"_PUBPLACE", FullPlaceName(source.m_Place));
        m_writer.WriteTagOrTextLine(2, u"_PUBLISHER", FilteredText(source.m_Publisher, false));
        WriteDateLine(2, QStringLiteral("_PUBDATE"), source.m_SortDate, source.m_Date);
        WriteDateLine(2, QStringLiteral("_PUBORIGDATE"), source.m_PubOriginalSortDate, source.m_PubOriginalDate);
    }
    m_writer.WriteGEDCOMLine(1, u"REFN", source.m_ExternalStorage);
    m_writer.WriteGEDCOMLine(1, u"_QUAL", source.m_Qualifier);
    m_writer.WriteSubmitterPointer(1, source.m_Researcher, true);
    WriteNote(1, source.m_SourceText, 3 + source.GetTextKind(), -1, sourceId, 0);
    if (source.m_RepositoryRef > 0 && source.m_RepositoryRef != NO_VALUE && source.m_RepositoryType == kRepositoryIsPlaceName
        && m_placeNames.contains(source.m_RepositoryRef)) {
        m_writer.WritePointerLine(1, u"REPO", u"RP", RepositoryNumber(source.m_RepositoryRef));
        if (!WriteCutValue(2, u"CALN", source.m_Locater, kCallNumberLimit) && !source.m_MediaType.isEmpty())
            m_writer.WriteTagOrTextLine(2, u"CALN", QString());
        if (!source.m_MediaType.isEmpty() && !source.m_Locater.isEmpty())
            m_writer.WriteGEDCOMLine(3, u"MEDI", source.m_MediaType);
        else if (!source.m_MediaType.isEmpty())
            m_writer.WriteGEDCOMLine(3, u"MEDI", source.m_MediaType);
    } else {
        WriteNote(1, source.m_Locater, 14, -1, sourceId, 0);
        m_writer.WriteGEDCOMLine(1, u"_MEDI", source.m_MediaType);
    }
    // The higher source only when its own record is in the file.
    const int higher = LongOrZero(source.m_SourceRef);
    if (higher > 0 && m_sourceIds.contains(higher) && (!m_options.m_bReferencedSourcesOnly || m_referencedSources.contains(higher)))
        m_writer.WritePointerLine(1, u"_SOUR", u"S", higher);
    if (source.HasFlag(kSourceFlagBibliography | kSourceFlagCitation | kSourceFlagSecondary)) {
        m_writer.WriteTagOrTextLine(1, u"TEMPLATE", QString());
        if (source.HasFlag(kSourceFlagCitation))
            m_writer.WriteLongText(2, u"CITATION1", source.m_CitationText);
        if (source.HasFlag(kSourceFlagSecondary))
            m_writer.WriteLongText(2, u"CITATION2", source.m_SecondaryCitationText);
        if (source.HasFlag(kSourceFlagBibliography))
            m_writer.WriteLongText(2, u"BIBLIOGRAPHY", source.m_BibliographyText);
    }
    WriteMediaLinks(1, u'S', sourceId);
    WriteStoredNote(1, u'S', sourceId, u'G', 1, -1);
    WriteStoredNote(1, u'S', sourceId, u'R', 2, -1);
    WriteChangeDate(1, source.m_ChangeDate.GetStatus() == DbDateTime::Valid ? source.m_ChangeDate.GetDays() : 0.0);
}

void CGEDCOMExporter::WriteRepositories()
{
    if (Cancelled())
        return;
    // A repository no source or search names is still a record of the file
    // it came from: a local site without a place above it that nothing
    // else uses (no event, source, address or lower place) is written as
    // one, after those named, unless the place records carry it.
    if (!m_options.m_bPlaces) {
        for (const QVariantList& row : Rows(
                 "SELECT n.[ID] FROM [Place Names] n WHERE n.[Level] = 6 AND ifnull(n.[Parent ID], 0) = 0 "
                 "AND NOT EXISTS (SELECT 1 FROM [Events] e WHERE e.[Place] = n.[ID]) "
                 "AND NOT EXISTS (SELECT 1 FROM [Sources] s WHERE s.[Place] = n.[ID] "
                 "OR (s.[Repository Ref] = n.[ID] AND s.[Repository Type] = 34)) "
                 "AND NOT EXISTS (SELECT 1 FROM [Contacts] c WHERE c.[Place] = n.[ID] OR c.[Local Site] = n.[ID]) "
                 "AND NOT EXISTS (SELECT 1 FROM [Source Contents] j WHERE j.[Jurisdiction] = n.[ID]) "
                 "AND NOT EXISTS (SELECT 1 FROM [Place Names] k WHERE k.[Parent ID] = n.[ID]) "
                 "ORDER BY n.[ID]")) {
            const int id = row.value(0).toInt();
            if (m_placeNames.contains(id))
                RepositoryNumber(id);
        }
    }
    if (m_repositories.isEmpty())
        return;
    QList<QPair<int, int>> pairs;
    for (auto it = m_repositories.cbegin(); it != m_repositories.cend(); ++it)
        pairs.append({it.value(), it.key()});
    std::sort(pairs.begin(), pairs.end());
    StartPass(int(pairs.size()), kMsgExportRepositories);
    for (const auto& [number, placeNameId] : std::as_const(pairs)) {
        if (!NextRecord())
            return;
        m_writer.WriteRecordHead(u"REPO", u"RP", number);
        const auto name = m_placeNames.constFind(placeNameId);
        if (name == m_placeNames.cend())
            continue;
        m_writer.WriteGEDCOMLine(1, u"NAME", name->name);
        WriteAddresses(1, true, u'P', name->placeId, false);
        WriteStoredNote(1, u'P', name->placeId, u'G', 1, -1);
        WriteStoredNote(1, u'P', name->placeId, u'R', 2, -1);
        WriteChangeDate(1, name->changed);
    }
}
