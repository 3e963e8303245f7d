/*
 * Turns a citation template and the records it cites into finished RTF or HTML text. Format sets
 * the options in Begin, runs the template through RunPass and, unless a brief text is wanted, runs
 * the wrapper, whose [...] field stands for the first result; the clean-up rounds come last.
 * Within a pass ScanTemplate dispatches on each character, groups in angle brackets keep or drop
 * alternatives by cutting the output back, and fields are parsed, evaluated and written in turn.
 * The records, the options and the per-field flags are members that last for both passes.
 * ScanUsage takes the same path without records and collects usage bits instead of text.
 */
#include "sources/CitationFormatter.h"

#include "eventtags/SentenceContext.h"
#include "eventtags/SentenceFormatter.h"
#include "eventtags/SentencePreview.h"
#include "eventtags/SentenceRefs.h"
#include "foundation/DateFormatter.h"
#include "foundation/RtfPlainTextReader.h"
#include "foundation/InlineMarkup.h"
#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/ContactsSet.h"
#include "model/IndividualsSet.h"
#include "model/NotesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "platform/db/DbDatabase.h"
#include "sources/CitationKeptRows.h"

#include <QRegularExpression>

namespace {

// Ids of string resources. The first two are read when the formatter is built, the three lists at
// the first Begin, the others when a value needs them.
constexpr int kStrStructureOpen = 1903;
constexpr int kStrSurplusCloser = 1904;
constexpr int kStrHeldBy = 480;
constexpr int kStrAuthorTypes = 41532;
constexpr int kStrUnknownAuthor = 41619;
constexpr int kStrAnonymousAuthor = 41620;
constexpr int kStrNameSuffixes = 41623;
constexpr int kStrPluralAuthorTypes = 41627;

// Indexes into m_errorTexts, which the constructor fills in this order.
enum ErrorText : int { kErrorSurplus = 0, kErrorOpen = 1 };

// A field text longer than this, brackets included, is not a field.
constexpr int kMaxFieldText = 32;
// Texts whose fields are kept at most (every template and wrapper a report
// uses, and a source's own texts); beyond, they are read again.
constexpr qsizetype kMostParsedTexts = 512;
// The word "and" of the data language's sentence words.
constexpr int kSentenceWordAnd = 6;
// Name orders of authors: the surname first, the surname alone.
constexpr int kOrderSurnameFirst = CIndividualsSet::kNameSurnameFirst;
constexpr int kOrderSurnameOnly = CIndividualsSet::kNameSurnameOnly;
// Repository kinds of [Repository Type].
constexpr int kRepositoryIndividual = 0;
// A repository of neither kind is handled as a researcher: its contacts are looked up under "R"
// instead of "I".
constexpr int kRepositoryPlaceName = 34;
// [Citations].[Flags] bits that keep a text of the citation out of its
// citation text.
constexpr int kCitationNoExcerpt = 0x2;
constexpr int kCitationNoAnnotation = 0x4;
constexpr int kCitationNoLeadText = 0x8;

// The characters that end a run of plain text in ScanTemplate. Each has its own case in the switch
// there; one added here without a case would start a text run of its own.
const QString kDelimiters = QStringLiteral("{}[]<>|\\.: ");
const QChar kOpenQuote(0x201C);
const QChar kCloseQuote(0x201D);

// ASCII digits only. ParseField computes the number by subtracting '0', which would give nonsense
// for the other digits Unicode knows.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

QString TrimTrailing(QString text)
{
    // Blanks at the front stay, and tabs or line ends at the back go too, as isSpace covers them.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

// ---- The clean-up rounds -------------------------------------------------------

// Removes the blanks before index (not one escaped by a backslash); the new
// index of the character.
qsizetype DropBlanksBefore(QString& text, qsizetype at)
{
    // The escape is looked for only when two characters stand before index; with one there is no
    // room for a backslash. In "a  ," the comma moves from 3 to 1.
    while (at > 0 && text.at(at - 1) == u' ' && !(at > 1 && text.at(at - 2) == u'\\')) {
        text.remove(at - 1, 1);
        --at;
    }
    return at;
}

// One pass of a separator rule: blanks before each separator go, and the
// separator goes where it is not wanted.
bool TidySeparator(QString& text, QChar separator, QStringView droppedAfter, QStringView droppedBefore,
    bool droppedBeforeBlankParen)
{
    bool changed = false;
    // The separators are found by the vector scan for one character: the
    // rule looks at nothing else.
    for (qsizetype at = text.indexOf(separator); at >= 0; at = text.indexOf(separator, at + 1)) {
        // The blanks go first, so that the tests below see the real neighbour. "Smith , (1900)"
        // becomes "Smith, (1900)" and then, for a comma, "Smith (1900)" by the
        // blank-and-parenthesis rule.
        const qsizetype moved = DropBlanksBefore(text, at);
        changed = changed || moved != at;
        at = moved;
        const bool after = at > 0 && droppedAfter.contains(text.at(at - 1));
        // A separator that ends the text has nothing to separate and is dropped whatever stands
        // before it.
        const bool atEnd = at + 1 >= text.size();
        const bool before = !atEnd && droppedBefore.contains(text.at(at + 1));
        const bool blankParen = droppedBeforeBlankParen && at + 2 < text.size() && text.at(at + 1) == u' '
            && text.at(at + 2) == u'(';
        if (after || atEnd || before || blankParen) {
            // Stepping back makes the search resume at the character that moved into the gap. In
            // "a,,b" the first comma is removed and the second is then looked at in its place. At
            // index 0 the step gives -1, and the search starts at 0 again.
            text.remove(at, 1);
            --at;
            changed = true;
        }
    }
    return changed;
}

// A closing quotation mark followed by a comma or full stop: the mark goes
// inside, or is dropped after a mark that ends the quotation already.
bool TidyQuotedMark(QString& text, QChar mark, QStringView dropAfter)
{
    bool changed = false;
    // After a swap the search finds the same closing quote again, one place further on, so a
    // second mark behind it is handled in the same pass.
    for (qsizetype at = text.indexOf(kCloseQuote); at >= 0 && at + 1 < text.size();
         at = text.indexOf(kCloseQuote, at + 1)) {
        if (text.at(at + 1) != mark)
            continue;
        // For a comma, a title ending in ! before the quote loses the comma, and one ending in a
        // letter has the comma moved inside the quote.
        if (at > 0 && dropAfter.contains(text.at(at - 1))) {
            text.remove(at + 1, 1);
        } else {
            text[at] = mark;
            text[at + 1] = kCloseQuote;
        }
        changed = true;
    }
    return changed;
}

// Strips what cannot open a text: blanks, separators and line ends, then one empty pair of quotes
// or parentheses left by fields without a value. Further pairs are taken in later rounds of
// CleanUp.
bool TidyStart(QString& text)
{
    const qsizetype before = text.size();
    qsizetype lead = 0;
    while (lead < text.size() && QStringView(u" ;:,.\r\n").contains(text.at(lead)))
        ++lead;
    text.remove(0, lead);
    if (text.startsWith(QLatin1String("\"\"")) || text.startsWith(QLatin1String("()"))
        || text.startsWith(QStringView(u"\u201C\u201D")))
        text.remove(0, 2);
    else if (text.startsWith(QLatin1String("( )")))
        text.remove(0, 3);
    // Text is only ever removed here, so a different size is the same as a change.
    return text.size() != before;
}

} // namespace

// ---- Construction ------------------------------------------------------------

CCitationFormatter::CCitationFormatter()
{
    m_errorTexts[kErrorSurplus] = ResMessageWord(kStrSurplusCloser);
    m_errorTexts[kErrorOpen] = ResMessageWord(kStrStructureOpen);
    m_groups.reserve(8);
}

CCitationFormatter::~CCitationFormatter() = default;

void CCitationFormatter::SetFallbackTexts(const QString& publisher, const QString& date, const QString& place)
{
    m_noPublisher = publisher;
    m_noPubDate = date;
    m_noPubPlace = place;
}

// The database of the first record set that has one, in the order listed. The contacts are not
// asked, and without records the answer is null, as it is during ScanUsage.
DbDatabase* CCitationFormatter::Database() const
{
    for (const CIDNameSet* set : std::initializer_list<const CIDNameSet*>{m_records.citation, m_records.document,
             m_records.source, m_records.templates, m_records.places, m_records.repository}) {
        if (set && set->GetDatabase())
            return set->GetDatabase();
    }
    return nullptr;
}

// Built on demand and rebuilt when the records come from another database, so it is never left on
// the previous one. Unlike Notes, it is made even when there is no database, since names must be
// formatted then too.
CIndividualsSet* CCitationFormatter::Individuals()
{
    DbDatabase* db = Database();
    if (!m_pIndividuals || m_pIndividuals->GetDatabase() != db)
        m_pIndividuals = std::make_unique<CIndividualsSet>(db);
    return m_pIndividuals.get();
}

CNotesSet* CCitationFormatter::Notes()
{
    DbDatabase* db = Database();
    if (!db)
        return nullptr;
    // The database is remembered beside the set, and a change of it replaces the set; notes of the
    // old database are not read for the new records.
    if (!m_pNotes || m_pNotesDatabase != db) {
        m_pNotes = std::make_unique<CNotesSet>(db);
        m_pNotesDatabase = db;
    }
    return m_pNotes.get();
}

// ---- Format ----------------------------------------------------------------

void CCitationFormatter::Begin(unsigned flags, const CitationRecords& records)
{
    m_records = records;
    // The low three bits hold the style, and a number beyond the last known style falls back to
    // the footnote style.
    m_style = int(flags & 7);
    if (m_style > kStyleDefaultName)
        m_style = kStyleFootnote;
    m_brief = flags & kBrief;
    m_noLayout = flags & kNoLayout;
    m_dash = flags & kBibliographyDash;
    m_noPlaceholders = flags & kNoPlaceholders;
    m_expandTexts = flags & kExpandTexts;
    m_html = flags & kHtmlOutput;
    m_nameOption = (flags & kNameInitials) ? CIndividualsSet::kNameInitialsToo : 0;
    m_dateOption = (flags & kShortDates) ? 16 : 0;
    m_placeOption = (flags & kPlaceOption) ? 2 : 0x10000;
    // May still be turned off while values are read: an annotation holding [NOSEP] does so, and
    // Format looks at it only after the last pass.
    m_tidySeparators = m_style != kStyleDefaultName;
    m_severalAuthors = false;
    m_usageMask = 0;
    m_firstPass.clear();
    // Cleared here and not in RunPass, so the marks on fields hold across both passes: a field
    // written or suppressed in the template is known as such in the wrapper.
    m_fieldFlags.fill(0);
    SetOutputMode(m_html ? kOutputHtml : kOutputRtf);
    // Loaded once and kept. The two type lists keep their empty entries because an author type is
    // used directly as the index; the suffix list is only searched. Names are compared with it in
    // lower case, hence the lower-case loading.
    if (m_authorTypes.isEmpty()) {
        LoadResStringList(m_authorTypes, kStrAuthorTypes, kListLower | kListKeepEmpty);
        LoadResStringList(m_pluralAuthorTypes, kStrPluralAuthorTypes, kListLower | kListKeepEmpty);
        LoadResStringList(m_nameSuffixes, kStrNameSuffixes, kListLower);
    }
}

QString CCitationFormatter::RunPass(const QString& text)
{
    // The result is thrown away: the call empties the output left by an earlier pass. What follows
    // resets the rest of the scanning state, with the first letter due for a capital.
    TakeOutput();
    m_groups.clear();
    m_keepDepth = 0;
    ClearSkipDepth();
    RestoreDestination(kDestNormal);
    RestoreLastChar(QChar());
    SetOutputOff(false);
    SetCapitalizeNext(true);
    // The whole cache is dropped when full, not its oldest entry. A text already in it adds
    // nothing and does not cause that.
    if (m_parsedTexts.size() >= kMostParsedTexts && !m_parsedTexts.contains(text))
        m_parsedTexts.clear();
    // Points into the cache until the end of the pass, so m_parsedTexts must not be cleared or
    // added to in between.
    m_passFields = &m_parsedTexts[text];
    // The added blank comes after the text, so the field positions cached for the text itself
    // still fit.
    SetSource(text + QLatin1Char(' '));
    ScanTemplate();
    m_passFields = nullptr;
    SetOutputOff(false);
    return TakeOutput();
}

// Writes the finished text to out and returns out. The text is built in a local and assigned at
// the end, so out may be the same string as one of the inputs. The scan flag is reset first
// because FormatAuthor and EvaluateField behave differently while scanning.
QString& CCitationFormatter::Format(QString& out, unsigned flags, const QString& templateText,
    const QString& wrapperText, const QString& detail, const CitationRecords& records)
{
    m_scanning = false;
    Begin(flags, records);
    m_detail = detail;
    QString text = RunPass(templateText);
    // An empty wrapper leaves the first pass as the result. With one, m_firstPass must be set
    // before the second pass, as FieldValue returns it for [...].
    if (!m_brief && !wrapperText.isEmpty()) {
        m_firstPass = text;
        text = RunPass(wrapperText);
    }
    while (!text.isEmpty() && text.front() == u' ')
        text.remove(0, 1);
    // The order counts: CleanUp looks for the curly closing quote, so straight quotes have to be
    // curled before it runs.
    TidySentencePunctuation(text, m_tidySeparators ? 0u : unsigned(kTidyStripOnly));
    CurlQuotes(text);
    CleanUp(text);
    out = text;
    // The record sets belong to the caller and may be gone by the next call, so no pointer to them
    // is kept.
    m_records = CitationRecords();
    return out;
}

// Finds which records a template needs. No records are given, so many values are empty and
// alternatives fail, yet fields in skipped alternatives are counted too, because EvaluateField
// counts before it tests for skipping. The text produced is discarded. At level 1 source fields
// count, at other levels document fields, and repository fields at both.
int CCitationFormatter::ScanUsage(unsigned flags, int level, const QString& templateText)
{
    m_scanning = true;
    Begin(flags, CitationRecords());
    m_scanLevel = level;
    m_detail.clear();
    RunPass(templateText);
    m_scanning = false;
    return m_usageMask;
}

void CCitationFormatter::CleanUp(QString& text) const
{
    // One rule can make work for another, so the rounds go on until none changes anything.
    // "();Title" loses its parentheses in the first round and its semicolon in the second. Each
    // call stands before the ||, so each rule runs in every round. The rounds end because a change
    // either shortens the text or moves a mark inside a quote.
    for (bool changed = true; changed;) {
        changed = TidyStart(text);
        changed = TidySeparator(text, u',', u"(:;", u"(),.:;", true) || changed;
        changed = TidyQuotedMark(text, u',', u"!,?") || changed;
        changed = TidyQuotedMark(text, u'.', u"!,.?") || changed;
        changed = TidySeparator(text, u';', u"(:", u").:;", false) || changed;
        changed = TidySeparator(text, u':', u"(", u").;", false) || changed;
    }
}

// ---- Scanning ----------------------------------------------------------------

bool CCitationFormatter::IsKeeping() const
{
    // m_keepDepth is the depth of the group that a placeholder froze, counted from 1; zero means
    // none.
    return m_keepDepth > 0;
}

void CCitationFormatter::WriteError(int messageIndex, const QString& what)
{
    // Errors show up in the formatted text itself, for instance as the word between asterisks
    // followed by ">". They are added straight to the output, even while it is switched off.
    MutableOutput() += QString::asprintf("**%s: %s **", qUtf8Printable(m_errorTexts[messageIndex]), qUtf8Printable(what));
}

// Reads the source once from front to back. A status other than kStatusOk ends the loop, so the
// text after an error is not written. Most cases move the position before calling a handler,
// because a handler may read on from there.
int CCitationFormatter::ScanTemplate()
{
    const QString& source = Source();
    const qsizetype n = source.size();
    int status = kStatusOk;
    while (status == kStatusOk && Position() < n) {
        const qsizetype at = Position();
        const QChar c = source.at(at);
        // Within a skipped destination just the control words are still looked at, since they are
        // what can end it; other characters are passed one at a time.
        if (SkipDepth() > 0 && c != u'\\') {
            SetPosition(at + 1);
            continue;
        }
        switch (c.unicode()) {
        case u'<':
            SetPosition(at + 1);
            OpenGroup();
            break;
        case u'>':
            SetPosition(at + 1);
            // A ">" with no open group is fatal, which also keeps the closing of groups below from
            // running.
            if (m_groups.empty()) {
                WriteError(kErrorSurplus, QStringLiteral(">"));
                status = kStatusFatal;
            } else {
                status = CloseGroup();
            }
            break;
        case u'[':
            status = ReadField();
            break;
        case u']':
            SetPosition(at + 1);
            WriteError(kErrorSurplus, QStringLiteral("]"));
            // Ends the scan as well, but open groups are still closed below.
            status = kStatusUnterminated;
            break;
        case u'\\': {
            // Control words of a skipped alternative are read past, not written.
            const bool off = IsOutputOff();
            if (IsSkipping())
                SetOutputOff(true);
            ReadControlWord();
            SetOutputOff(off);
            break;
        }
        // Braces are passed on as RTF structure, not as text to be escaped or capitalized.
        case u'{':
        case u'}':
            SetPosition(at + 1);
            if (!IsOutputOff() && !IsSkipping())
                AppendChar(c, false);
            break;
        case u'|':
            SetPosition(at + 1);
            // Outside a group there is nothing to choose between, so the bar is plain text.
            if (m_groups.empty())
                PutChar(c, true);
            else
                NextAlternative();
            break;
        case u'.':
            SetPosition(at + 1);
            PutChar(c, true);
            if (!IsSkipping() && !IsOutputOff()) {
                const QChar next = at + 1 < n ? source.at(at + 1) : QChar();
                // A capital follows a full stop only at the end of a sentence. In "1.5" a digit
                // follows and in "e.g" a letter, so nothing is set; characters beyond ASCII count
                // as part of a word.
                const bool wordFollows = next.isLetterOrNumber() || next.unicode() > 127;
                if (!wordFollows && !EndsWithAbbreviation(Output()))
                    SetCapitalizeNext(true);
            }
            break;
        case u':':
        case u' ':
            SetPosition(at + 1);
            PutChar(c, true);
            break;
        default: {
            qsizetype end = at + 1;
            while (end < n && !kDelimiters.contains(source.at(end)))
                ++end;
            SetPosition(end);
            // A colon right behind the run makes it a label: in "note: text" the word "note" keeps
            // its small letter.
            WriteTextRun(QStringView(source).mid(at, end - at), end < n && source.at(end) == u':');
            break;
        }
        }
    }
    // Groups still open are closed from the inside out, so their alternatives are settled as usual
    // before the error is added behind them.
    if ((status == kStatusOk || status == kStatusUnterminated) && !m_groups.empty()) {
        while (!m_groups.empty())
            CloseGroup();
        WriteError(kErrorOpen, QStringLiteral(">"));
        status = kStatusUnterminated;
    }
    m_groups.clear();
    return status;
}

// Writes plain text, giving its first letter a capital when one is due. The flag is used up by the
// first character that is neither blank nor punctuation, whether or not it has an upper case:
// "(smith" becomes "(Smith", and in "1st" only the flag goes.
void CCitationFormatter::WriteTextRun(QStringView run, bool colonFollows)
{
    if (IsSkipping() || IsOutputOff() || run.isEmpty())
        return;
    // A label before a colon keeps its case.
    if (colonFollows)
        SetCapitalizeNext(false);
    QString text = run.toString();
    // After " U.S." the run keeps its case and the flag stays set, because that full stop need not
    // end a sentence.
    if (CapitalizeNext() && !Output().endsWith(QLatin1String(" U.S."))) {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // A comma or semicolon ahead of the first letter shows that the sentence goes on, so
            // the capital is dropped.
            if (c == u',' || c == u';') {
                SetCapitalizeNext(false);
                break;
            }
            if (c.isSpace() || c.isPunct())
                continue;
            text[i] = c.toUpper();
            SetCapitalizeNext(false);
            break;
        }
    }
    PutText(text);
}

// ---- Groups and alternatives ---------------------------------------------------

void CCitationFormatter::OpenGroup()
{
    // Remembers where the output stood, its last character and the pending capital, so that a
    // failed alternative can be undone. A group inside a skipped alternative is pushed as well;
    // otherwise its ">" would close the group around it.
    Group group;
    group.start = Output().size();
    group.alternativeStart = group.start;
    group.lastChar = LastChar();
    group.capitalize = CapitalizeNext();
    group.skippedWhole = IsSkipping();
    m_groups.push_back(group);
}

// Credits the innermost group only. The groups around it learn of it when CloseGroup passes on the
// significant flag, which does not make their own alternative succeed.
void CCitationFormatter::MarkSucceeded()
{
    if (!m_groups.empty())
        m_groups.back().alternativeFlags |= kSucceeded | kSignificant;
}

// One empty field fails the whole alternative, even when fields before it had values, so the flags
// are cleared. Text already written stays until the next bar or the closing bracket cuts it off.
// Outside a group an empty field just writes nothing.
void CCitationFormatter::FailAlternative()
{
    if (m_groups.empty())
        return;
    m_groups.back().alternativeFlags = 0;
    SetDestination(kDestSkip);
}

// Settles the alternative that ends at a bar. In <[DOC AUTHOR]|no author> an empty author has
// switched to skipping, so the output is cut back and "no author" is read normally. With an
// author, the group is marked as taken and the rest is skipped. Must be called with a group open.
void CCitationFormatter::NextAlternative()
{
    Group& group = m_groups.back();
    // Nothing is chosen in a group that was skipped as a whole or that a placeholder keeps as it
    // stands.
    if (group.skippedWhole || (IsKeeping() && int(m_groups.size()) >= m_keepDepth))
        return;
    QString& out = MutableOutput();
    if (IsSkipping()) {
        if (group.groupFlags & kSucceeded)
            return; // an earlier alternative was taken: the rest are read past
        // The failed alternative leaves no text; the next one starts where it
        // started, with its case.
        out.truncate(qMin(group.alternativeStart, out.size()));
        RestoreDestination(kDestNormal);
        RestoreLastChar(group.lastChar);
        SetCapitalizeNext(group.capitalize);
    } else if (group.alternativeFlags & kSucceeded) {
        // Taken: earlier alternatives of plain text give way to it.
        out.remove(group.start, group.alternativeStart - group.start);
        // The success moves from the alternative to the group, which is how later bars and
        // CloseGroup know that the text is to stay.
        group.groupFlags |= kSucceeded | (group.alternativeFlags & kSignificant);
        SetDestination(kDestSkip);
        return;
    }
    // A literal-only alternative stays until the group closes.
    group.alternativeFlags = 0;
    // The next alternative starts behind the text kept so far, and this is the point a failure
    // returns to.
    group.alternativeStart = out.size();
    group.lastChar = LastChar();
    group.capitalize = CapitalizeNext();
}

// Settles the last alternative and passes its significance to the group around it. The group is
// copied before it is popped, as a reference would dangle.
int CCitationFormatter::CloseGroup()
{
    const Group group = m_groups.back();
    const int depth = int(m_groups.size());
    m_groups.pop_back();
    QString& out = MutableOutput();
    // The output may have become shorter than it was when the group opened, so the start is held
    // within it.
    const qsizetype start = qMin(group.start, out.size());
    if (m_keepDepth > 0 && depth == m_keepDepth) {
        // A preview's placeholder: the group shows as it was written.
        m_keepDepth = 0;
        SetOutputOff(false);
        out.insert(start, u'<');
        AppendChar(u'>', true);
        if (!m_groups.empty())
            m_groups.back().alternativeFlags |= kSignificant;
        return kStatusOk;
    }
    // A group nested in a kept one only leaves the stack; the outer closing bracket ends the
    // keeping.
    if (m_keepDepth > 0 && depth > m_keepDepth)
        return kStatusOk;
    if (group.skippedWhole)
        return kStatusOk;
    bool significant = false;
    if (IsSkipping()) {
        if (!(group.groupFlags & kSucceeded)) {
            out.truncate(qMin(group.alternativeStart, out.size()));
            RestoreLastChar(group.lastChar);
            SetCapitalizeNext(group.capitalize);
        }
        significant = group.groupFlags & kSignificant;
        RestoreDestination(kDestNormal);
    } else {
        out.remove(start, qBound(start, group.alternativeStart, out.size()) - start);
        significant = (group.alternativeFlags | group.groupFlags) & kSignificant;
    }
    if (significant && !m_groups.empty())
        m_groups.back().alternativeFlags |= kSignificant;
    return kStatusOk;
}

// ---- Fields --------------------------------------------------------------------

CCitationFormatter::FieldCode CCitationFormatter::ParseField(const QString& source, qsizetype open)
{
    // Reads one bracketed field without evaluating it: a name, an optional signed number and the
    // marks around the name. It depends on the text alone, not on records or options, which is
    // what lets FieldAt keep the result.
    FieldCode field;
    const qsizetype n = source.size();
    qsizetype i = open + 1;
    QString name;
    // In "[]]" the first closing bracket is the name, giving the field that writes a bracket.
    if (i + 1 < n && source.at(i) == u']' && source.at(i + 1) == u']') {
        name = QStringLiteral("]");
        i += 1;
    } else {
        // A digit or hyphen ends the name, so neither can be part of a field name.
        while (i < n && source.at(i) != u']' && source.at(i) != u'-' && !IsDigit(source.at(i)))
            ++i;
        name = source.mid(open + 1, i - open - 1);
    }
    if (i - open + 1 > kMaxFieldText) {
        // Too long for a field: a bracket of the text.
        field.outcome = FieldCode::kTooLong;
        // Only the opening bracket counts as text; the scan goes on right behind it, and fields
        // further on are still found.
        field.next = open + 1;
        return field;
    }
    const qsizetype numberStart = i;
    if (i < n && source.at(i) == u'-')
        ++i;
    int number = 0;
    bool hasNumber = false;
    while (i < n && IsDigit(source.at(i)) && i - open < kMaxFieldText) {
        number = number * 10 + (source.at(i).unicode() - u'0');
        hasNumber = true;
        ++i;
    }
    // Kept as typed, with sign and leading zeros, because RTF output repeats it behind the control
    // word.
    field.numberText = source.mid(numberStart, i - numberStart);
    if (hasNumber && field.numberText.startsWith(u'-'))
        number = -number;
    if (i >= n || source.at(i) != u']') {
        field.outcome = FieldCode::kUnterminated;
        field.next = qMin(i + 1, n);
        return field;
    }
    field.next = i + 1;
    field.number = number;
    field.hasNumber = hasNumber;
    // Put together before the marks are stripped, so an unknown field can be shown with them.
    field.codeText = QLatin1Char('[') + name + field.numberText + QLatin1Char(']');
    // A name in parentheses is a test: it makes its alternative succeed or fail but writes
    // nothing.
    if (name.size() > 1 && name.startsWith(u'(') && name.endsWith(u')')) {
        field.test = true;
        name = name.mid(1, name.size() - 2);
    }
    // A mark before the name and one behind it differ for "!": in front it silences this use and
    // later ones, behind it only the later ones. "?" means write once on either side. The loop
    // lets them be combined, as in [?DOC TITLE!], which is written if it has not been yet and is
    // silent from then on.
    while (!name.isEmpty() && (name.front() == u'!' || name.front() == u'?')) {
        (name.front() == u'!' ? field.suppressBefore : field.onlyOnce) = true;
        name.remove(0, 1);
    }
    while (name.size() > 1 && (name.back() == u'!' || name.back() == u'?')) {
        (name.back() == u'!' ? field.suppressAfter : field.onlyOnce) = true;
        name.chop(1);
    }
    field.entry = FindCitationField(name);
    return field;
}

// Gives the parsed field at an opening bracket, whose position is the key within the current text.
// Outside a pass the result is m_lastField, which the next call overwrites.
const CCitationFormatter::FieldCode& CCitationFormatter::FieldAt(qsizetype open)
{
    // The fields of a text are read once for as long as the text is kept:
    // only the text decides them.
    if (m_passFields) {
        auto found = m_passFields->find(open);
        if (found == m_passFields->end())
            found = m_passFields->insert(open, ParseField(Source(), open));
        return *found;
    }
    m_lastField = ParseField(Source(), open);
    return m_lastField;
}

int CCitationFormatter::ReadField()
{
    const FieldCode& field = FieldAt(Position());
    // The position moves on before the field is looked at, so the scan advances whatever the
    // outcome.
    SetPosition(field.next);
    switch (field.outcome) {
    case FieldCode::kTooLong:
        WriteTextRun(u"[", false);
        return kStatusOk;
    case FieldCode::kUnterminated:
        // In a skipped alternative the message is withheld, but the status still ends the scan.
        if (!IsSkipping())
            WriteError(kErrorOpen, QStringLiteral("]"));
        return kStatusUnterminated;
    default:
        return EvaluateField(field);
    }
}

// Carries out one parsed field: it counts usage, then writes a character, a format word or a
// value. Unknown names are written as they were typed.
int CCitationFormatter::EvaluateField(const FieldCode& field)
{
    const CitationFieldEntry* entry = field.entry;
    const QString& codeText = field.codeText;
    const QString& numberText = field.numberText;
    const bool test = field.test;
    const bool suppressBefore = field.suppressBefore;
    const bool suppressAfter = field.suppressAfter;
    const bool onlyOnce = field.onlyOnce;
    const bool hasNumber = field.hasNumber;
    int number = field.number;
    if (m_scanning && entry && entry->kind == kFieldKindValue) {
        const bool counts = entry->usageScope == kUsageAny
            || (entry->usageScope == kUsageSource && m_scanLevel == 1)
            || (entry->usageScope == kUsageDocument && m_scanLevel != 1);
        if (counts)
            m_usageMask |= entry->usageBit;
    }
    // Comes after the counting, so that ScanUsage sees fields in alternatives that are not chosen.
    if (IsSkipping() || IsKeeping())
        return kStatusOk;
    if (!entry) {
        WriteTextRun(codeText, false);
        return kStatusOk;
    }
    if (!hasNumber)
        number = entry->defaultNumber;
    switch (entry->kind) {
    case kFieldKindCharacter:
        PutChar(QChar(entry->code), true);
        return kStatusOk;
    case kFieldKindDestination:
        return SetDestination(entry->code);
    case kFieldKindFormat: {
        if (m_noLayout)
            return kStatusOk;
        if (m_html) {
            static const char* const kTags[] = {"b", "i", "u"};
            // Only an explicit zero closes the tag: [BOLD] gives <b> and [BOLD0] gives </b>.
            const bool off = hasNumber && number == 0;
            MutableOutput() += QLatin1String(off ? "</" : "<") + QLatin1String(kTags[entry->code]) + QLatin1Char('>');
        } else {
            static const char* const kWords[] = {"\\b", "\\i", "\\ul"};
            // The number is repeated as typed, so [BOLD0] gives \b0 and [BOLD] gives \b. The blank
            // ends the control word; without it the following letters would be read as part of it.
            MutableOutput() += QLatin1String(kWords[entry->code]) + numberText + QLatin1Char(' ');
        }
        return ApplyProperty(entry->code, number);
    }
    case kFieldKindValue:
        break;
    default:
        MutableOutput() += QLatin1String("*BAD TABLE 5*");
        return kStatusBadTable;
    }
    const int code = entry->code;
    // One word per field code, so different names with the same code, such as CD and CITATION
    // DETAIL, share their marks.
    quint32& flags = m_fieldFlags[size_t(code)];
    if (suppressBefore)
        flags |= kFieldSuppressed;
    // A silenced field keeps an empty value, which WriteValue treats like a missing one: in a
    // group it makes the alternative fail.
    const bool silenced = (onlyOnce && (flags & kFieldWritten)) || (flags & kFieldSuppressed);
    QString value;
    if (!silenced) {
        switch (code) {
        case kFieldCarriageReturn:
        case kFieldTab:
            // Written at once: layout, not a value of the citation.
            if (!m_noLayout)
                MutableOutput() += code == kFieldCarriageReturn ? QStringLiteral("\\line ") : QStringLiteral("\\tab ");
            return kStatusOk;
        case kFieldAnnotation:
        case kFieldLeadText:
        case kFieldCitationDetail:
        case kFieldExcerpt:
        case kFieldCitationId:
        case kFieldRationale: {
            bool placeholder = false;
            value = CitationLevelValue(code, placeholder);
            if (placeholder) {
                WriteValue(value, false, code);
                // The name has just been written for the missing value. Output is then switched
                // off until the group closes, and CloseGroup puts the angle brackets back around
                // it.
                if (!m_groups.empty()) {
                    m_keepDepth = int(m_groups.size());
                    SetOutputOff(true);
                }
                return kStatusOk;
            }
            // With a citation the field counts as written whatever it holds.
            if (m_records.citation)
                flags |= kFieldWritten;
            // In a report the citation's own texts tell of what it cites.
            if (m_expandTexts && m_records.citation
                && (code == kFieldAnnotation || code == kFieldLeadText || code == kFieldRationale)
                && (value.contains(QLatin1Char('[')) || value.contains(QLatin1Char('\\'))))
                value = ExpandCitedText(value);
            break;
        }
        default:
            value = FieldValue(code, number);
            break;
        }
    }
    WriteValue(value, test, code);
    // Set after the value was written, so this use still shows and later ones do not.
    if (suppressAfter)
        flags |= kFieldSuppressed;
    return kStatusOk;
}

// Puts a value into the output and settles what it means for its alternative: an empty one fails
// it, another makes it succeed. While skipping or with the output off it does neither.
void CCitationFormatter::WriteValue(QString value, bool test, int code)
{
    if (IsSkipping() || IsOutputOff())
        return;
    // Leading blanks are dropped only where the output already ends in one, trailing blanks in any
    // case. A test is not trimmed, so a value of blanks alone counts as present.
    if (!test) {
        if (LastChar() == u' ') {
            qsizetype blanks = 0;
            while (blanks < value.size() && value.at(blanks) == u' ')
                ++blanks;
            value.remove(0, blanks);
        }
        while (!value.isEmpty() && value.back() == u' ')
            value.chop(1);
    }
    if (value.isEmpty()) {
        FailAlternative();
        return;
    }
    MarkSucceeded();
    if (test)
        return;
    // Not reached by a test, so testing a field does not use up its single permitted writing.
    m_fieldFlags[size_t(code)] |= kFieldWritten;
    if (CapitalizeNext()) {
        const qsizetype colon = value.indexOf(u':');
        const qsizetype blank = value.indexOf(u' ');
        // A colon ahead of the first blank marks a label or a web address, which keeps its small
        // letter. The pending capital is used up all the same.
        const bool label = colon >= 0 && (blank < 0 || colon < blank);
        // A value that starts in capitals already is not copied to be
        // given one.
        const QChar upper = value.at(0).toUpper();
        if (!label && upper != value.at(0))
            value[0] = upper;
        SetCapitalizeNext(false);
    }
    MutableOutput() += value;
    // The value went straight into the output, so the last character has to be brought up to date
    // by hand; blanks and later values depend on it.
    RestoreLastChar(value.back());
}

// ---- Values --------------------------------------------------------------------

QString CCitationFormatter::NoteOf(const QString& refType, int id, const QString& noteType)
{
    QString text;
    // Ids that name no record give an empty note without touching the database.
    if (id <= 0 || (id == NO_VALUE))
        return text;
    CNotesSet* notes = Notes();
    if (!notes)
        return text;
    // Kept notes are used only when they belong to the database the records come from; otherwise
    // the note is read anew.
    if (m_kept && m_kept->Keeping() && m_kept->Database() == notes->GetDatabase())
        return m_kept->NoteText(*notes, refType, id, noteType);
    notes->GetNoteText(refType, id, noteType, text);
    return text;
}

QString CCitationFormatter::DateValue(int sortDate, const QString& dateText) const
{
    // A sort date without a value hides the date text too, while a sort date of 0 with some text
    // is still formatted.
    if ((sortDate == NO_VALUE) || (sortDate == 0 && dateText.isEmpty()))
        return QString();
    return FormatDate(sortDate, dateText, unsigned(m_dateOption + 1));
}

QString CCitationFormatter::PlaceValue(CSourcesSet* set, int code)
{
    // Besides a place id, the places set is needed; without it place fields are empty.
    if (!set || !m_records.places || set->m_Place <= 0 || (set->m_Place == NO_VALUE))
        return QString();
    const int place = set->m_Place;
    const int flags = m_placeOption + 4;
    switch (code) {
    case kFieldDocPlace:
    case kFieldPubPlace:
        // The document's place and the publication place differ in one option: only the first is
        // asked for with the added 4.
        return m_records.places->GetFullName(place, -1, code == kFieldDocPlace ? flags : m_placeOption);
    case kFieldDocPlaceInv:
    case kFieldPubPlaceInv: {
        // Turned round at ", ": "Paris, Seine, France" becomes "France, Seine, Paris".
        QStringList parts = m_records.places->GetFullName(place, -1, flags).split(QStringLiteral(", "));
        std::reverse(parts.begin(), parts.end());
        return parts.join(QStringLiteral(", "));
    }
    case kFieldDocLocalSite:
        return m_records.places->GetLevelName(place, 6, 0);
    default:
        // Relies on the codes from country to city being consecutive: country gives level 1 and
        // city, four codes on, level 5. The local site has a code outside that run and so its own
        // case.
        return m_records.places->GetLevelName(place, code - kFieldDocCountry + 1, 0);
    }
}

QString CCitationFormatter::RepositoryValue(int code)
{
    CIDNameSet* repository = m_records.repository;
    if (!repository)
        return QString();
    // The type decides what the row is cast to, without a check, so repositoryType and repository
    // must be set together.
    if (m_records.repositoryType == kRepositoryPlaceName) {
        auto* place = static_cast<CPlacesNamesSet*>(repository);
        const int id = place->m_ID;
        switch (code) {
        case kFieldRepository:
            return place->m_Name;
        case kFieldRepositoryPlace:
            return place->GetFullName(id, -1, m_placeOption + 4);
        case kFieldRepositoryPlaceInv: {
            QStringList parts = place->GetFullName(id, -1, m_placeOption + 4).split(QStringLiteral(", "));
            std::reverse(parts.begin(), parts.end());
            return parts.join(QStringLiteral(", "));
        }
        case kFieldRepositoryNotes: {
            // The row is a place name, but notes belong to the place, so the place's id is looked
            // up first.
            const QVariant placeId = place->GetDatabase()->QueryValue(
                QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {id});
            return NoteOf(QStringLiteral("P"), placeId.toInt(), QStringLiteral("G"));
        }
        case kFieldRepositoryLocalSite:
            return place->GetLevelName(id, 6, 0);
        case kFieldRepositoryCountry:
        case kFieldRepositoryState:
        case kFieldRepositoryCounty:
        case kFieldRepositoryTownship:
        case kFieldRepositoryCity:
            // As for document places, the codes from country to city must stay consecutive to give
            // levels 1 to 5.
            return place->GetLevelName(id, code - kFieldRepositoryCountry + 1, 0);
        default:
            return QString(); // the contact's address, web link and e-mail
        }
    }
    // An individual or a researcher: the mailing label of the preferred
    // contact, the parts each field asks for; without contacts the name.
    const QString name = m_records.repositoryType == kRepositoryIndividual
        ? FormatPersonalName(repository->m_Name, m_nameOption)
        : repository->GetDisplayName();
    const QString refType = m_records.repositoryType == kRepositoryIndividual ? QStringLiteral("I") : QStringLiteral("R");
    const auto label = [&](int flags, const QString& separator) {
        return m_records.contacts ? m_records.contacts->FormatMailingLabel(repository->m_ID, refType, flags, separator)
                                  : QString();
    };
    const QString parts = QStringLiteral("; ");
    switch (code) {
    case kFieldRepository: {
        const QString text = label(0x21, parts);
        return text.isEmpty() ? name : text;
    }
    case kFieldRepositoryPlace:
    case kFieldRepositoryPlaceInv: {
        QString text = label(0x27, QStringLiteral(" ("));
        if (text.isEmpty())
            text = name;
        // The words for "held by" are added only when there is something to follow them.
        return text.isEmpty() ? QString() : ResString(kStrHeldBy) + QLatin1Char(' ') + text;
    }
    case kFieldRepositoryAddress: return label(0x26, parts);
    case kFieldRepositoryUrl: return label(0x80, parts);
    case kFieldRepositoryEmail: return label(0x40, parts);
    case kFieldRepositoryCountry: return label(0x2000, parts);
    case kFieldRepositoryState: return label(0x1000, parts);
    case kFieldRepositoryCounty: return label(0x800, parts);
    case kFieldRepositoryTownship: return label(0x400, parts);
    case kFieldRepositoryCity: return label(0x200, parts);
    case kFieldRepositoryLocalSite: return label(0x100, parts);
    default:
        return QString();
    }
}

// Runs a citation's own text through the sentence formatter, so that fields in it can speak of the
// event or person cited, and returns plain text. Without a citation or database the text comes
// back unchanged.
QString CCitationFormatter::ExpandCitedText(const QString& text) const
{
    CCitationsSet* citation = m_records.citation;
    DbDatabase* db = citation ? citation->GetDatabase() : nullptr;
    if (!db)
        return text;
    // The record cited: an event (its persons, date and place), a person,
    // a child's link (the child) or a family (the husband, else the wife).
    const int item = citation->m_DataItemCode;
    const int ref = citation->m_DataItemRef;
    CSentenceRefs narrative;
    SentenceContext context;
    CEventSentenceSource source(db, 0);
    CEventsSet event(db);
    int person = 0;
    if (item >= kItemEvent && item <= kItemNameVariation) {
        event.Open();
        if (event.FindByID(ref)) {
            // The event is told from its primary person, or from the other one when there is no
            // primary.
            const int principal = event.m_Primary > 0 ? event.m_Primary : event.m_Other;
            source.Prepare(event, principal, narrative, context);
        }
    } else if (item >= kItemIndividual && item <= kItemIndividualNoteR) {
        person = ref;
    } else if (item >= kItemChildLink && item <= kItemChildLinkLast) {
        person = db->QueryValue(QStringLiteral("SELECT [Child Ref] FROM [Child to Family Links] WHERE [ID] = ?"), {ref})
                     .toInt();
    } else if (item >= kItemFamily && item <= kItemFamilyChildren) {
        person = db->QueryValue(QStringLiteral("SELECT CASE WHEN [Father] > 0 THEN [Father] ELSE [Mother] END "
                                               "FROM [Families] WHERE [ID] = ?"),
                                {ref})
                     .toInt();
    }
    // With no person found the text is still formatted, just without anyone to refer to.
    if (person > 0)
        source.AddIndividual(narrative, person);
    // Set after Prepare, so that the citation's text is the template used, whatever Prepare put
    // into the context.
    context.sentenceTemplate = text;
    CSentenceFormatter formatter;
    formatter.SetDatabase(db);
    QString out;
    formatter.Format(out, context, &narrative, nullptr, 0);
    // The formatter marks a sentence's full stop for a report to place;
    // here it stands where it was written, and no other mark is left.
    out.replace(QLatin1String("[TMRf]"), QLatin1String("."));
    static const QRegularExpression marks(QStringLiteral("\\[TMR.\\]"));
    out.remove(marks);
    return CRtfPlainTextReader::ToPlainText(out).trimmed();
}

QString CCitationFormatter::CitationLevelValue(int code, bool& placeholder)
{
    placeholder = false;
    CCitationsSet* citation = m_records.citation;
    // No citation means a template is being previewed: the field's name is returned as a
    // placeholder, unless placeholders are switched off.
    if (!citation) {
        if (m_noPlaceholders)
            return QString();
        placeholder = true;
        // Searched by code, so the first name in the table is shown even if the template used
        // another one with the same code.
        for (const CitationFieldEntry& entry : CitationFieldTable) {
            if (entry.kind == kFieldKindValue && entry.code == code)
                return QLatin1Char('[') + QString::fromUtf16(entry.name) + QLatin1Char(']');
        }
        return QString();
    }
    switch (code) {
    case kFieldAnnotation: {
        if (citation->m_Flags & kCitationNoAnnotation)
            return QString();
        const QString note = NoteOf(QStringLiteral("T"), citation->m_ID, QStringLiteral("G"));
        // This mark in an annotation turns off the tidying of separators for the whole text, not
        // just the note, and is itself removed.
        if (note.contains(QLatin1String("[NOSEP]"))) {
            m_tidySeparators = false;
            return QString(note).remove(QLatin1String("[NOSEP]"));
        }
        return note;
    }
    case kFieldLeadText:
        return (citation->m_Flags & kCitationNoLeadText) ? QString() : citation->m_LeadText;
    case kFieldCitationDetail:
        return m_detail;
    case kFieldExcerpt:
        // The citation's excerpts, joined and quoted.
        if (citation->m_Flags & kCitationNoExcerpt)
            return QString();
        // When the kept rows already show that there are no excerpts, the query is saved.
        if (m_kept && m_kept->Keeping() && m_kept->Database() == citation->GetDatabase()
            && !m_kept->MayHaveExcerpts(citation->m_ID))
            return QString();
        return citation->GetExcerptText(true);
    case kFieldCitationId:
        return QString::number(citation->m_ID);
    case kFieldRationale:
        return citation->m_Rationale;
    default:
        return QString();
    }
}

QString CCitationFormatter::AuthorTypeWord(int type)
{
    // The plural depends on an author formatted earlier in the same text, so the author field has
    // to come before the type field to have an effect.
    const QStringList& words = m_severalAuthors ? m_pluralAuthorTypes : m_authorTypes;
    // Types below 2 have no word, and a type beyond the loaded list gives none either.
    if (type < 2 || (type == NO_VALUE) || type >= words.size())
        return QString();
    return words.at(type);
}

QString CCitationFormatter::FieldValue(int code, int number)
{
    Q_UNUSED(number);
    CSourcesSet* doc = m_records.document;
    CSourcesSet* src = m_records.source;
    const bool shortStyle = m_style == kStyleShort || m_style == kStyleSubsequent;
    switch (code) {
    case kFieldDocTitle:
        return doc ? doc->m_Title : QString();
    case kFieldDocShortTitle:
    case kFieldSourceShortTitle: {
        CSourcesSet* set = code == kFieldDocShortTitle ? doc : src;
        if (!set)
            return QString();
        QString shortTitle = set->m_ShortName;
        // A source without a short title gets one derived from its title.
        if (shortTitle.isEmpty())
            ShortenTitle(shortTitle, set->m_Title);
        // In a footnote a short title that equals the full one counts as missing, which lets a
        // group move on to its next alternative.
        if (m_style == kStyleFootnote && shortTitle == set->m_Title)
            return QString();
        return shortTitle;
    }
    case kFieldDocPlace:
    case kFieldDocPlaceInv:
    case kFieldDocCountry:
    case kFieldDocState:
    case kFieldDocCounty:
    case kFieldDocTownship:
    case kFieldDocCity:
    case kFieldDocLocalSite:
        return PlaceValue(doc, code);
    case kFieldDocAuthor:
        return doc ? FormatAuthor(doc->m_Author, doc->m_AuthorType, -1) : QString();
    case kFieldSourceAuthor:
        return src ? FormatAuthor(src->m_Author, src->m_AuthorType, -1) : QString();
    case kFieldDocAuthorType:
        return doc ? AuthorTypeWord(doc->m_AuthorType) : QString();
    case kFieldSourceAuthorType:
        return src ? AuthorTypeWord(src->m_AuthorType) : QString();
    case kFieldDocSubject:
        // Footnotes and short notes fix the natural name order for the subject; for the other
        // styles -1 leaves the choice to FormatAuthor.
        return doc ? FormatAuthor(doc->m_Publisher, 0,
                         m_style == kStyleFootnote || m_style == kStyleShort ? 0 : -1)
                   : QString();
    case kFieldDocDate:
        return doc ? DateValue(doc->m_SortDate, doc->m_Date) : QString();
    case kFieldDocOriginalDate:
        return doc ? DateValue(doc->m_PubOriginalSortDate, doc->m_PubOriginalDate) : QString();
    case kFieldDocLocater:
        return doc ? doc->m_Locater : QString();
    case kFieldDocQualifier:
        if (!doc)
            return QString();
        if (shortStyle) {
            QString shortForm;
            return ShortenTitle(shortForm, doc->m_Qualifier);
        }
        return doc->m_Qualifier;
    case kFieldDocNotes:
        // Notes and source texts are left out of brief texts, so a field for them is then empty.
        return doc && !m_brief ? NoteOf(QStringLiteral("S"), doc->m_ID, QStringLiteral("G")) : QString();
    case kFieldDocText:
        return doc && !m_brief ? doc->m_SourceText : QString();
    case kFieldNewLine:
        return m_noLayout ? QString() : QStringLiteral("\r\n");
    case kFieldSourceTitle:
        return src ? src->m_Title : QString();
    case kFieldSourceLocater:
        return src ? src->m_Locater : QString();
    case kFieldSourceQualifier:
        return src ? src->m_Qualifier : QString();
    case kFieldSourceNotes:
        return src && !m_brief ? NoteOf(QStringLiteral("S"), src->m_ID, QStringLiteral("G")) : QString();
    case kFieldSourceText:
        return src && !m_brief ? src->m_SourceText : QString();
    case kFieldTemplate:
        return m_records.templates ? m_records.templates->ShortTemplateName() : QString();
    case kFieldPublisher:
        if (!src)
            return QString();
        return src->m_Publisher.isEmpty() ? m_noPublisher : src->m_Publisher;
    case kFieldPubDate: {
        if (!src)
            return QString();
        const QString date = DateValue(src->m_SortDate, src->m_Date);
        return date.isEmpty() ? m_noPubDate : date;
    }
    case kFieldPubOriginalDate:
        return src ? DateValue(src->m_PubOriginalSortDate, src->m_PubOriginalDate) : QString();
    case kFieldPubPlace: {
        if (!src)
            return QString();
        const QString place = PlaceValue(src, code);
        return place.isEmpty() ? m_noPubPlace : place;
    }
    case kFieldPubPlaceInv:
        return PlaceValue(src, code);
    case kFieldRepository:
    case kFieldRepositoryPlace:
    case kFieldRepositoryPlaceInv:
    case kFieldRepositoryAddress:
    case kFieldRepositoryUrl:
    case kFieldRepositoryEmail:
    case kFieldRepositoryCountry:
    case kFieldRepositoryState:
    case kFieldRepositoryCounty:
    case kFieldRepositoryTownship:
    case kFieldRepositoryCity:
    case kFieldRepositoryLocalSite:
    case kFieldRepositoryNotes:
        return RepositoryValue(code);
    case kFieldFirstPass:
        // Empty during the first pass, since Format fills it only between the two.
        return m_firstPass;
    case kFieldDocId:
        return doc ? QString::number(doc->m_ID) : QString();
    case kFieldSourceId:
        return src ? QString::number(src->m_ID) : QString();
    case kFieldSic:
        return QStringLiteral("[sic]");
    default:
        return QString(); // [*] and [COMMENT]
    }
}

// ---- Authors and personal names ------------------------------------------------

QString CCitationFormatter::FormatAuthor(const QString& author, int authorType, int nameOrder)
{
    // Type 1 is taken as written: no name order, no shortening, and it leaves the remembered
    // author alone.
    if (authorType == 1)
        return author;
    QString text = author.trimmed();
    if (text.isEmpty()) {
        // An entry without an author ends a run of one author's entries.
        if (Output().isEmpty() && !m_scanning)
            (m_records.templates ? m_records.templates->m_RememberedAuthor : m_rememberedAuthor).clear();
        return text;
    }
    const bool bracketed = text.size() > 1 && text.startsWith(u'[') && text.endsWith(u']');
    if (bracketed) {
        text = text.mid(1, text.size() - 2);
        // Outside footnotes a bracketed "unknown" or "anonymous" gives no author, so a group can
        // fall back to its next alternative.
        if (m_style != kStyleFootnote
            && (text.compare(ResString(kStrUnknownAuthor), Qt::CaseInsensitive) == 0
                || text.compare(ResString(kStrAnonymousAuthor), Qt::CaseInsensitive) == 0))
            return QString();
    }
    if (m_style != kStyleFootnote && text.endsWith(u')')) {
        const qsizetype open = text.lastIndexOf(u'(');
        // Drops a closing remark in parentheses if enough name stands before it and it is longer
        // than four characters. In "John Smith (editor)" the parenthesis is at 11 and the remark
        // has 8 characters, so "John Smith" is left; "(Jr)" would stay.
        if (open >= 8 && text.size() - open > 4)
            text = TrimTrailing(text.left(open));
    }
    if (m_andWord.isEmpty()) {
        GetSentenceWord(m_andWord, kSentenceWordAnd, 0, 2);
        if (m_andWord.trimmed().isEmpty())
            m_andWord = QStringLiteral(" and ");
    }
    const QString& andWord = m_andWord;
    // The search starts at 1, so there is some text before the word and the first author is not
    // empty.
    const qsizetype andAt = text.indexOf(andWord, 1, Qt::CaseInsensitive);
    QString first = text;
    QString second;
    if (andAt > 0) {
        // Noted in every style for the plural type word, though footnotes leave the authors' text
        // in one piece.
        m_severalAuthors = true;
        if (m_style != kStyleFootnote) {
            first = text.left(andAt);
            second = text.mid(andAt + andWord.size());
        }
    }
    const QString& output = Output();
    if (nameOrder < 0) {
        // In short styles only the surname is given, except within a quotation still open in the
        // output. A bibliography puts the surname first only when the author opens the entry.
        if (m_style == kStyleShort || m_style == kStyleSubsequent)
            nameOrder = output.count(kOpenQuote) > output.count(kCloseQuote) ? 0 : kOrderSurnameOnly;
        else if (m_style == kStyleBibliography)
            nameOrder = output.isEmpty() ? kOrderSurnameFirst : 0;
        else
            nameOrder = 0;
    }
    QString result = FormatPersonalName(first, nameOrder | m_nameOption);
    if (!second.isEmpty()) {
        // Only the first author of a bibliography entry is turned round: "John Smith and Mary
        // Jones" has its second name in natural order.
        const int secondOrder = m_style == kStyleBibliography ? 0 : nameOrder;
        result += QStringLiteral(" and ") + FormatPersonalName(second, secondOrder | m_nameOption);
    }
    if (bracketed)
        result = QLatin1Char('[') + result + QLatin1Char(']');
    // Only an author that opens the output is remembered, as it is the one an entry is sorted by.
    // The memory lasts beyond this text, so the order in which entries are formatted matters.
    if (output.isEmpty() && !m_scanning) {
        QString& remembered = m_records.templates ? m_records.templates->m_RememberedAuthor : m_rememberedAuthor;
        const bool repeated = !remembered.isEmpty() && remembered == result;
        const bool unknown = author.compare(QLatin1String("Unknown"), Qt::CaseInsensitive) == 0
            || author.compare(QLatin1String("Anonymous"), Qt::CaseInsensitive) == 0
            || author.compare(QLatin1String("Anon"), Qt::CaseInsensitive) == 0;
        // Replaced after the comparison above. An unknown author is not remembered, so two such
        // entries in a row are not taken for the same person.
        remembered = unknown ? QString() : result;
        if (m_dash && m_style == kStyleBibliography && repeated)
            return QString(3, QChar(0x2014));
    }
    return result;
}

// Orders and shortens a name by way of the individuals set, which needs the surname between
// slashes. Where they are missing, the surname is guessed from the position of the words.
QString CCitationFormatter::FormatPersonalName(const QString& name, int flags)
{
    const bool marked = FindNameSlash(name) >= 0;
    // With nothing to change the name is returned as it is, untrimmed.
    if (!marked && flags == 0)
        return name;
    QString text = name.trimmed();
    if (!marked) {
        QString suffix;
        // What follows the last comma is set aside and put back behind the surname: "John Smith,
        // Jr." becomes "John /Smith/, Jr.".
        const qsizetype comma = text.lastIndexOf(u',');
        if (comma >= 0) {
            suffix = text.mid(comma);
            text = TrimTrailing(text.left(comma));
        }
        qsizetype lastBlank = text.lastIndexOf(u' ');
        // A known suffix without a comma would otherwise be taken for the surname, so it joins the
        // part set aside.
        if (lastBlank > 0 && m_nameSuffixes.contains(text.mid(lastBlank + 1).toLower())) {
            suffix.prepend(QLatin1Char(' ') + text.mid(lastBlank + 1));
            text = TrimTrailing(text.left(lastBlank));
            lastBlank = text.lastIndexOf(u' ');
        }
        if (text.isEmpty())
            return name;
        // The last word is the surname; a single word is surname altogether, so "Smith" becomes
        // "/Smith/".
        text = lastBlank > 0 ? text.left(lastBlank + 1) + u'/' + text.mid(lastBlank + 1) + u'/'
                             : u'/' + text + u'/';
        text += suffix;
    }
    CIndividualsSet* individuals = Individuals();
    if (!individuals)
        return text;
    return individuals->FormatName(flags, CIndividualsSet::kStylePrefsMask, text, 0);
}
