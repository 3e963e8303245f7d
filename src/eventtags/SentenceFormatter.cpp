#include "eventtags/SentenceFormatter.h"

#include "database/TamrixDoc.h"
#include "foundation/InlineMarkup.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"
#include "platform/AppServices.h"
#include "reportdefs/ReportKinds.h"

#include <QHash>

#include <array>
#include <exception>
#include <string_view>
#include <optional>

namespace {

constexpr int kStrStructureOpen = 1903;
constexpr int kStrSurplusCloser = 1904;
constexpr int kStrLoopReference = 1911;
constexpr int kStrUnknownCode = 1917;
constexpr int kStrWordList = 41595;

enum ErrorText : int { kErrorSurplus = 0, kErrorOpen = 1, kErrorUnknown = 2, kErrorLoop = 3 };

// A code text longer than this (brackets included) is not a code.
constexpr int kMaxCodeText = 32;
constexpr int kMaxNameLength = 7;
constexpr int kMaxDigits = 9;

// The characters that end a word of a template (all ASCII).
constexpr char kDelimiters[] = "{}[]<>|\\,;:.?! \r\n";

bool IsDelimiter(QChar c)
{
    static const auto table = [] {
        std::array<bool, 128> delimiters{};
        for (const char d : std::string_view(kDelimiters))
            delimiters[size_t(d)] = true;
        return delimiters;
    }();
    return c.unicode() < 128 && table[c.unicode()];
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The options a report without options document has.
const SentenceReportOptions& DefaultOptions()
{
    static const SentenceReportOptions options;
    return options;
}

// So many texts a thread keeps read at most: a run's templates are few,
// but notes with codes are each their own text.
constexpr qsizetype kMaxKeptTexts = 2048;

} // namespace

struct CSentenceFormatter::KeptCode
{
    qsizetype end = 0; // just after the "]"
    Code code;         // as read, its modifiers taken off
    const SentenceCodeEntry* entry = nullptr;
};

struct CSentenceFormatter::ReadTemplate
{
    explicit ReadTemplate(const QString& scanned)
        : text(scanned)
        , codeAt(size_t(scanned.size()), 0)
        , wordAt(size_t(scanned.size()))
    {
    }
    // A word of the text as read: where it ends (0 when not read yet) and
    // whether it is one of knownWords.
    struct Word
    {
        qsizetype end = 0;
        bool known = false;
    };
    QString text;
    // By position of a "[": 1 + the index of its code in codes, 0 when not
    // read yet (or not a code that reads the same each time).
    std::vector<int> codeAt;
    // A deque: a code being expanded stays where it is while a nested
    // expansion of the same text reads more codes.
    std::deque<KeptCode> codes;
    // By position of a word's first character.
    std::vector<Word> wordAt;
    // The known-word list the words were looked up in: a reader with
    // another list looks its words up itself.
    QString knownWords;

    // Takes the reader's list for the words read from now on.
    void UseKnownWords(const QString& words)
    {
        if (SameText(knownWords, words))
            return;
        if (knownWords != words)
            std::fill(wordAt.begin(), wordAt.end(), Word());
        knownWords = words;
    }
    // The very text (shared, so unchanged while this keeps it).
    static bool SameText(const QString& kept, const QString& other)
    {
        return kept.constData() == other.constData() && kept.size() == other.size();
    }
};

struct CSentenceFormatter::KeptTexts
{
    struct Applied
    {
        // The template read with its periods applied and no articles.
        std::shared_ptr<ReadTemplate> read;
        bool typeCode = false; // holds " [ET]": articles depend on the event
    };
    // By template.
    QHash<QString, Applied> applied;
    // By scanned text, for templates whose articles agree with an event.
    QHash<QString, std::shared_ptr<ReadTemplate>> withArticles;

    // The templates looked up last, by the very text: a report passes the
    // same few texts again and again, and comparing where their characters
    // lie is cheaper than hashing them. Only texts of their own storage
    // (held here, so unchanged) are remembered so.
    struct Recent
    {
        QString text;
        Applied applied;
    };
    std::array<Recent, 8> recent;
    size_t nextRecent = 0;

    qsizetype Count() const { return applied.size() + withArticles.size(); }
    void Clear()
    {
        applied.clear();
        withArticles.clear();
        recent.fill(Recent());
        nextRecent = 0;
    }
    void MakeRoom()
    {
        if (Count() >= kMaxKeptTexts)
            Clear();
    }
    const Applied* FindRecent(const QString& text) const
    {
        for (const Recent& entry : recent) {
            if (entry.applied.read && ReadTemplate::SameText(entry.text, text))
                return &entry.applied;
        }
        return nullptr;
    }
    void Remember(const QString& text, const Applied& found)
    {
        if (!text.data_ptr().isMutable())
            return; // literal or raw data: not held by a copy
        recent[nextRecent] = Recent{text, found};
        nextRecent = (nextRecent + 1) % recent.size();
    }
};

CSentenceFormatter::KeptTexts& CSentenceFormatter::Kept()
{
    // Per thread: what is kept is a function of the text alone, and a
    // formatter never shares it with another thread.
    thread_local KeptTexts kept;
    return kept;
}

int CSentenceFormatter::KeptTemplateCount()
{
    return int(Kept().Count());
}

void CSentenceFormatter::ForgetKeptTemplates()
{
    Kept().Clear();
}

std::shared_ptr<CSentenceFormatter::ReadTemplate> CSentenceFormatter::KeptReading(const QString& sentenceTemplate)
{
    KeptTexts& kept = Kept();
    KeptTexts::Applied found;
    if (const KeptTexts::Applied* recent = kept.FindRecent(sentenceTemplate)) {
        found = *recent;
    } else {
        auto at = kept.applied.constFind(sentenceTemplate);
        if (at == kept.applied.cend()) {
            kept.MakeRoom();
            QString scanned = sentenceTemplate + QLatin1Char(' ');
            KeptTexts::Applied applied;
            applied.typeCode = scanned.contains(QLatin1String(" [ET]"));
            ApplyPeriods(scanned);
            applied.read = std::make_shared<ReadTemplate>(scanned);
            // The key keeps characters of its own: a text over its caller's
            // buffer would change under it.
            QString key = sentenceTemplate;
            if (!key.data_ptr().isMutable())
                key = QString(key.constData(), key.size());
            at = kept.applied.insert(key, applied);
        }
        found = at.value();
        kept.Remember(sentenceTemplate, found);
    }
    const CEventsSet* event = m_narrative ? m_narrative->CurrentEvent() : nullptr;
    if (!(found.typeCode && event && !event->m_Type.isEmpty()))
        return found.read;
    // The article agrees with this event's type word.
    QString input = sentenceTemplate;
    input += QLatin1Char(' ');
    ApplyArticles(input);
    auto read = kept.withArticles.constFind(input);
    if (read == kept.withArticles.cend()) {
        kept.MakeRoom();
        read = kept.withArticles.insert(input, std::make_shared<ReadTemplate>(input));
    }
    return read.value();
}

QString CSentenceFormatter::LoopText()
{
    return QStringLiteral("** ") + ResMessageWord(kStrLoopReference) + QStringLiteral(" **");
}

namespace {

// The known words as the formatter matches them: lower case, each between
// semicolons. A report makes a formatter for every sentence, and the list
// changes only with the language's strings, so the last one is kept.
QString KnownWordList()
{
    thread_local QString loaded, list;
    const QString words = ResString(kStrWordList);
    if (words == loaded)
        return list;
    list = words.toLower();
    if (!list.isEmpty()) {
        if (!list.startsWith(QLatin1Char(';')))
            list.prepend(QLatin1Char(';'));
        if (!list.endsWith(QLatin1Char(';')))
            list.append(QLatin1Char(';'));
    }
    loaded = words;
    return list;
}

// The words of the error texts, read when an error is written: most
// sentences have none.
QString ErrorWord(int messageIndex)
{
    switch (messageIndex) {
    case kErrorSurplus:
        return ResMessageWord(kStrSurplusCloser);
    case kErrorOpen:
        return ResMessageWord(kStrStructureOpen);
    case kErrorUnknown:
        return ResMessageWord(kStrUnknownCode);
    default:
        return CSentenceFormatter::LoopText();
    }
}

} // namespace

CSentenceFormatter::CSentenceFormatter()
    : m_wordList(KnownWordList())
{
    m_groups.reserve(8);
}

CSentenceFormatter::~CSentenceFormatter() = default;

DbDatabase* CSentenceFormatter::Database()
{
    if (m_database)
        return m_database;
    CTamrixDoc* document = AppServices::activeDatabase();
    return document ? document->GetDatabase() : nullptr;
}

int CSentenceFormatter::Language() const
{
    return m_language;
}

void CSentenceFormatter::Reset()
{
    ClearState();
    m_language = m_dataLanguage != 0 ? m_dataLanguage : ResolveOutputLanguage();
}

void CSentenceFormatter::ClearState()
{
    while (Depth() > 0)
        PopGroup();
    SetSource(QString());
    ClearSkipDepth();
    m_codeUses = nullptr;
    m_wordListCleared = true;
    SetKnownWords(m_wordList);
    m_codeFlags.fill(0);
    m_groups.clear();
    TakeOutput();
    RestoreDestination(kDestNormal);
    RestoreLastChar(QChar());
    SetCapitalizeNext(false);
    SetOutputOff(false);
    m_significant = false;
    m_roleUsed.fill(false);
    m_placeUsed = m_dateUsed = m_witnessUsed = false;
}

// ---- Format ------------------------------------------------------------------

QString& CSentenceFormatter::Format(QString& out, const SentenceContext& context, CSentenceRefs* narrative,
    SentenceReportDocument* report, unsigned flags)
{
    ClearState();
    m_context = &context;
    m_options = context.reportOptions ? context.reportOptions : &DefaultOptions();
    m_narrative = narrative ? narrative : &m_ownNarrative;
    m_report = report;
    m_flags = flags;
    // The data language first, then the narrative's; the output language
    // is looked up only when neither is set.
    if (m_dataLanguage != 0)
        m_language = m_dataLanguage;
    else if (m_narrative->Language() != 0)
        m_language = m_narrative->Language();
    else
        m_language = ResolveOutputLanguage();
    SetModeFlags(flags & (kSourceTagging | kKeepCodes));

    // A sentence that starts fresh starts with a capital, whatever its
    // references tell the tracker on the way.
    const bool fresh = m_narrative->IsFreshSentence();
    const int trackerDepth = m_narrative->StateDepth();
    m_read = KeptReading(context.sentenceTemplate);
    m_read->UseKnownWords(KnownWords());
    SetSource(m_read->text);
    // The text is written in many short pieces: room for the template with
    // its phrases is made once.
    MutableOutput().reserve(m_read->text.size() + context.datePhrase.size() + context.placePhrase.size()
                            + context.description.size() + 64);
    try {
        ScanTemplate();
    } catch (const std::exception& error) {
        // An engine failure inside a code: the text so far stays, with the
        // failure in it, and the caller goes on with the next sentence.
        while (Depth() > 0)
            PopGroup();
        RestoreDestination(kDestNormal);
        WriteError(kErrorUnknown, QString::fromLocal8Bit(error.what()), true);
    }
    while (m_narrative->StateDepth() > trackerDepth)
        m_narrative->PopState(false);
    QString& text = MutableOutput();
    if (fresh)
        CapitaliseFirstLetter(text);
    if (flags & kFinishSentence) {
        TidySentencePunctuation(text, kTidyAsCodes);
    } else {
        while (!text.isEmpty() && text.back() == QLatin1Char(' '))
            text.chop(1);
    }
    m_narrative->TextWritten();
    if ((flags & kFinishSentence) && !text.isEmpty())
        TerminateSentence(text, QStringLiteral("[TMR#]"), context.sentenceEnd);
    if ((flags & kSuppressEmpty) && !m_significant
        && !(ReportKindHas(m_options->ReportType(), ReportKindFlag::kFactPerLine) && m_options->ReportSubType() == 0))
        text.clear();
    out = TakeOutput();
    m_context = nullptr;
    m_read.reset();
    return out;
}

int CSentenceFormatter::CollectCodes(const QString& text, const SentenceReportOptions* options,
    SentenceCodeUseList* list)
{
    Reset();
    m_context = &m_emptyContext;
    m_options = options ? options : &DefaultOptions();
    m_narrative = &m_ownNarrative;
    m_report = nullptr;
    m_flags = 0;
    SetModeFlags(0);
    m_codeUses = list;
    SetOutputOff(true);
    SetSource(text + QLatin1Char(' '));
    const int status = ScanTemplate();
    TakeOutput();
    m_codeUses = nullptr;
    m_context = nullptr;
    return status;
}

// Articles before the event type and the period codes, before scanning: the
// article must agree with the type word the sentence will show, and a full
// stop of the template must survive into the report as a code that the
// report's punctuation rules can merge.
void CSentenceFormatter::ApplyArticles(QString& text)
{
    const CEventsSet* event = m_narrative ? m_narrative->CurrentEvent() : nullptr;
    if (event && !event->m_Type.isEmpty() && text.contains(QLatin1String(" [ET]"))) {
        // The template's own article now agrees with the type word, so the
        // code writes the word alone ("[ET]" alone would add a second one).
        const bool vowel = QStringLiteral("aeiouAEIOU").contains(event->m_Type.at(0));
        const QString code = (m_flags & kKeepCodes) ? QStringLiteral("[ET]") : QStringLiteral("[1ET]");
        const QString article = (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + code;
        for (const QString& from : {QStringLiteral("an [ET]"), QStringLiteral("a [ET]")}) {
            qsizetype at = 0;
            while ((at = text.indexOf(from, at)) >= 0) {
                // Only the word "a"/"an", not the end of a longer word.
                if (at > 0 && text.at(at - 1).isLetterOrNumber()) {
                    at += from.size();
                    continue;
                }
                text.replace(at, from.size(), article);
                at += article.size();
            }
        }
    }
    ApplyPeriods(text);
}

void CSentenceFormatter::ApplyPeriods(QString& text)
{
    text.replace(QLatin1String("..."), QLatin1String("[TMRe]"));
    qsizetype at = 0;
    while ((at = text.indexOf(QLatin1Char('.'), at)) >= 0) {
        if (IsEscapedCharAt(text, int(at)) && at > 0 && text.at(at - 1) == QLatin1Char('\\')) {
            text.replace(at - 1, 2, QLatin1String("[TMRb]"));
            at += 5;
        } else {
            text.replace(at, 1, QLatin1String("[TMRf]"));
            at += 6;
        }
    }
}

// ---- Scanning ----------------------------------------------------------------

int CSentenceFormatter::ScanTemplate()
{
    const QString& source = Source();
    const qsizetype n = source.size();
    const bool collecting = m_codeUses != nullptr;
    ReadTemplate* read = m_read && ReadTemplate::SameText(m_read->text, source) ? m_read.get() : nullptr;
    int status = kStatusOk;
    while (status == kStatusOk && Position() < n) {
        const qsizetype at = Position();
        const QChar c = source.at(at);
        if (SkipDepth() > 0 && c != QLatin1Char('\\')) {
            SetPosition(at + 1);
            continue;
        }
        switch (c.unicode()) {
        case u'!':
        case u'.':
        case u'?':
            SetPosition(at + 1);
            if (collecting)
                break;
            PutChar(c, true);
            if (!IsSkipping()) {
                m_narrative->StartSentence();
                m_wordListCleared = true;
            }
            break;
        case u'<':
            // The reader stands on the bracket while the group opens and
            // closes, so that source tagging quotes the group whole.
            status = OpenGroup();
            SetPosition(at + 1);
            break;
        case u'>':
            if (Depth() == 0) {
                WriteError(kErrorSurplus, QStringLiteral(">"), true);
                status = kStatusFatal;
            } else {
                status = CloseGroup();
            }
            SetPosition(at + 1);
            break;
        case u'[':
            status = ReadCode();
            break;
        case u'\\':
            status = ReadControlWord();
            break;
        case u'{':
        case u'}':
            SetPosition(at + 1);
            if (!IsOutputOff() && Destination() == kDestNormal)
                AppendChar(c, false);
            break;
        case u'|':
            SetPosition(at + 1);
            if (Depth() == 0)
                PutChar(c, true);
            else if (m_flags & kKeepCodes)
                AppendChar(c, true);
            else
                NextAlternative();
            break;
        case u'\r':
        case u'\n':
            SetPosition(at + 1);
            break;
        case u' ':
        case u',':
        case u';':
        case u':':
            SetPosition(at + 1);
            PutChar(c, true);
            break;
        default: {
            // A word: where it ends and whether it is a known word are the
            // same at every reading of a kept text.
            ReadTemplate::Word* word = read && ReadTemplate::SameText(read->knownWords, KnownWords())
                ? &read->wordAt[size_t(at)]
                : nullptr;
            ReadTemplate::Word found = word ? *word : ReadTemplate::Word();
            if (found.end == 0) {
                qsizetype end = at + 1;
                while (end < n && !IsDelimiter(source.at(end)))
                    ++end;
                found = {end, IsKnownWordIn(KnownWords(), QStringView(source).mid(at, end - at))};
                if (word)
                    *word = found;
            }
            const qsizetype end = found.end;
            const bool known = found.known;
            SetPosition(end);
            if (!IsOutputOff() && Destination() == kDestNormal) {
                PutKnownText(QStringView(source).mid(at, end - at), known);
                m_wordListCleared = false;
                if (!collecting)
                    m_narrative->TextWritten();
            }
            break;
        }
        }
    }
    if (status == kStatusOk || status == kStatusUnterminated) {
        if (Depth() > 0) {
            while (Depth() > 0)
                CloseGroup();
            WriteError(kErrorOpen, QStringLiteral(">"), true);
            status = kStatusUnterminated;
        } else if (SkipDepth() > 0) {
            WriteError(kErrorOpen, QStringLiteral("\\}"), true);
            status = kStatusUnterminated;
        }
    }
    while (Depth() > 0)
        PopGroup();
    m_groups.clear();
    return status;
}

// ---- Groups and alternatives ---------------------------------------------------

int CSentenceFormatter::OpenGroup()
{
    const int status = PushGroup();
    if (status != kOk)
        return status;
    Group group;
    group.start = Output().size();
    group.alternativeStart = group.start;
    group.lastChar = LastChar();
    group.skippedWhole = IsSkipping();
    group.wordListCleared = m_wordListCleared;
    group.knownWord = IsKnownWord();
    m_groups.push_back(group);
    m_narrative->PushState();
    return kStatusOk;
}

void CSentenceFormatter::FailAlternative()
{
    if (m_groups.empty())
        return;
    Group& group = m_groups.back();
    group.alternativeFlags = 0;
    group.groupFlags &= ~(kSucceeded | kSignificant);
    SetDestination(kDestSkip);
}

void CSentenceFormatter::NextAlternative()
{
    Group& group = m_groups.back();
    if (group.skippedWhole)
        return; // inside an alternative that failed: every alternative fails
    QString& out = MutableOutput();
    const qsizetype start = qMin(group.start, out.size());
    const qsizetype alternativeStart = qBound(start, group.alternativeStart, out.size());
    if (IsSkipping()) {
        out.truncate(alternativeStart);
        if (!(group.groupFlags & kSucceeded))
            RestoreDestination(kDestNormal);
        RestoreLastChar(out.size() > start ? out.back() : group.lastChar);
        RestoreWordBefore(group);
        m_narrative->PopState(true);
    } else if (group.alternativeFlags & kSucceeded) {
        out.remove(start, alternativeStart - start);
        group.groupFlags |= kSucceeded | (group.alternativeFlags & kSignificant);
        SetDestination(kDestSkip);
        m_narrative->PopState(false);
    } else {
        out.remove(start, alternativeStart - start);
        RestoreWordBefore(group);
        m_narrative->PopState(false);
    }
    m_narrative->PushState();
    group.alternativeFlags &= ~kSucceeded;
    group.alternativeStart = out.size();
}

void CSentenceFormatter::RestoreWordBefore(const Group& group)
{
    m_wordListCleared = group.wordListCleared;
    SetKnownWord(group.knownWord);
}

int CSentenceFormatter::CloseGroup()
{
    const Group group = m_groups.back();
    m_groups.pop_back();
    const bool significant = ((group.groupFlags | group.alternativeFlags) & kSignificant) != 0;
    if (!(m_flags & kKeepCodes)) {
        QString& out = MutableOutput();
        const qsizetype start = qMin(group.start, out.size());
        const qsizetype alternativeStart = qBound(start, group.alternativeStart, out.size());
        // The base cuts a failed alternative back (restoring the last
        // character of the group start), or removes the text of earlier
        // literal-only alternatives.
        SetCutPosition(alternativeStart);
        SetSavedCutPosition(0);
        const qsizetype kept = IsSkipping() ? alternativeStart - start : out.size() - alternativeStart;
        if (kept == 0 && Depth() == 1)
            SetVerbatimStarted(false); // nothing to tag: the base drops the group's tag
    }
    const bool failed = IsSkipping();
    m_narrative->PopState(failed && !group.skippedWhole);
    const int status = PopGroup();
    if (failed && !(m_flags & kKeepCodes)) {
        // The text now ends where the failed alternative began.
        const QString& out = Output();
        RestoreLastChar(out.size() > group.start ? out.back() : group.lastChar);
        RestoreWordBefore(group);
    }
    if (significant && !IsSkipping()) {
        if (!m_groups.empty())
            m_groups.back().alternativeFlags |= kSignificant;
        else
            m_significant = true;
    }
    return status;
}

// ---- Reading a code --------------------------------------------------------------

void CSentenceFormatter::WriteError(int messageIndex, const QString& what, bool always)
{
    if (!always && (IsOutputOff() || IsSkipping()))
        return;
    MutableOutput() += QString::asprintf("**%s: %s **", qUtf8Printable(ErrorWord(messageIndex)), qUtf8Printable(what));
}

int CSentenceFormatter::ReadCode()
{
    const QString& source = Source();
    const qsizetype open = Position();
    ReadTemplate* read = m_read && m_read->text.constData() == source.constData()
            && m_read->text.size() == source.size() ? m_read.get() : nullptr;
    if (read && read->codeAt[size_t(open)] > 0) {
        const KeptCode& kept = read->codes[size_t(read->codeAt[size_t(open)] - 1)];
        SetPosition(kept.end);
        const int status = ExpandPreparedCode(kept.code, kept.entry);
        if (status == kStatusUnresolved) {
            WriteError(kErrorUnknown, kept.code.text, false);
            return kStatusOk;
        }
        return status;
    }
    const qsizetype n = source.size();
    qsizetype close = source.indexOf(QLatin1Char(']'), open + 1);
    const bool bracketName = open + 2 < n && source.at(open + 1) == QLatin1Char(']') && source.at(open + 2) == QLatin1Char(']');
    if (bracketName)
        close = open + 2;
    if (close < 0 || close - open + 1 > kMaxCodeText) {
        SetPosition(open + 1);
        PutChar(QLatin1Char('['), true);
        return kStatusOk;
    }
    Code code;
    code.text = source.mid(open, close - open + 1);
    qsizetype i = open + 1;
    if (bracketName) {
        i = close;
    } else {
        while (i < close) {
            const QChar c = source.at(i);
            if (c == QLatin1Char(':'))
                break;
            if (IsDigit(c)) {
                if (i + 1 < close && QStringView(u"DEL").contains(source.at(i + 1))) {
                    i += 2;
                    continue;
                }
                break;
            }
            ++i;
        }
    }
    const QString name = bracketName ? QStringLiteral("]") : source.mid(open + 1, i - open - 1);
    if (name.size() > kMaxNameLength) {
        SetPosition(open + 1);
        PutChar(QLatin1Char('['), true);
        return kStatusOk;
    }
    int digits = 0;
    int number = 0;
    const qsizetype digitsStart = i;
    while (i < close && IsDigit(source.at(i))) {
        if (digits == kMaxDigits) {
            WriteError(kErrorUnknown, code.text, false);
            SetPosition(i + 1);
            return kStatusOk;
        }
        number = number * 10 + (source.at(i).unicode() - u'0');
        ++digits;
        ++i;
    }
    code.writtenName = name;
    code.writtenOptions = source.mid(i, close - i);
    Q_UNUSED(digitsStart);
    SetPosition(close + 1);
    m_code = code;
    const SentenceCodeEntry* entry = PrepareCode(name, code.writtenOptions, number, digits > 0);
    if (read) {
        read->codes.push_back(KeptCode{close + 1, m_code, entry});
        read->codeAt[size_t(open)] = int(read->codes.size());
    }
    const int status = ExpandPreparedCode(m_code, entry);
    if (status == kStatusUnresolved) {
        WriteError(kErrorUnknown, m_code.text, false);
        return kStatusOk;
    }
    return status;
}

// Prefix and suffix modifiers, taken off the name before the look-up.
void CSentenceFormatter::ReadModifiers(Code& code)
{
    QString& name = code.name;
    QString& options = code.options;
    if (name.startsWith(QLatin1Char('(')) && (name.endsWith(QLatin1Char(')')) || options.endsWith(QLatin1Char(')')))) {
        code.test = true;
        name.remove(0, 1);
        if (name.endsWith(QLatin1Char(')')))
            name.chop(1);
        else
            options.chop(1);
    }
    while (!name.isEmpty() && (name.front() == QLatin1Char('!') || name.front() == QLatin1Char('?'))) {
        if (name.front() == QLatin1Char('!'))
            code.suppressBefore = true;
        else
            code.onlyOnce = true;
        name.remove(0, 1);
    }
    const auto takeTrailing = [&code](QString& text, bool fromEnd) {
        while (!text.isEmpty()) {
            const QChar c = fromEnd ? text.back() : text.front();
            if (c == QLatin1Char('!'))
                code.suppressAfter = true;
            else if (c == QLatin1Char('?'))
                code.onlyOnce = true;
            else
                break;
            if (fromEnd)
                text.chop(1);
            else
                text.remove(0, 1);
        }
    };
    if (name.size() > 1)
        takeTrailing(name, true);
    takeTrailing(options, false);
    takeTrailing(options, true);
    if (name.size() >= 2 && IsDigit(name.at(0)) && QStringView(u"LED").contains(name.at(1))) {
        code.leading = name.at(0).unicode() - u'0';
        name.remove(0, 1);
    }
    if (name.isEmpty())
        return;
    const QChar first = name.at(0).toUpper();
    const auto appendOptions = [&] {
        if (!options.isEmpty() && options.front() != QLatin1Char(':') && name.size() + options.size() < 30) {
            name += options;
            options.clear();
        }
    };
    if (QStringView(u"PSOWIL").contains(first)) {
        appendOptions();
        const bool place = first == QLatin1Char('L');
        while (name.size() > 1) {
            const QChar c = name.back();
            if (first == QLatin1Char('W') && c == QLatin1Char('\''))
                code.witnessCount = 1;
            else if (first == QLatin1Char('W') && c == QLatin1Char('"'))
                code.witnessCount = 2;
            else if (c == QLatin1Char('%'))
                code.subjectOnly = true;
            else if (c == QLatin1Char('+'))
                code.plus = true, code.mode = CSentenceRefs::kModeShortName, code.request |= CSentenceRefs::kRequestAvoidPronoun;
            else if (c == QLatin1Char('~'))
                code.tilde = true, code.mode = CSentenceRefs::kModeGivenName, code.request |= CSentenceRefs::kRequestAvoidPronoun;
            else if (c == QLatin1Char('='))
                code.equals = true, code.mode = CSentenceRefs::kModePronoun, code.request |= CSentenceRefs::kRequestForcePronoun;
            else if (c == QLatin1Char('-'))
                code.minus = true, code.request |= CSentenceRefs::kRequestAvoidPronoun;
            else if (c == QLatin1Char('/'))
                code.request |= CSentenceRefs::kRequestDropPronoun;
            else if (!place && QStringView(u"fmuo").contains(c))
                code.gender = c;
            else if (!place && QStringView(u"NPIDX").contains(c))
                code.nameForm = int(QStringView(u"NPIDX").indexOf(c)) + 1;
            else
                break;
            name.chop(1);
        }
    } else if (first == QLatin1Char('G') || first == QLatin1Char('R')) {
        appendOptions();
        if (name.size() >= 2 && QStringView(u"PSOWEILN").contains(name.at(1).toUpper())) {
            QChar letter = name.at(1).toUpper();
            if (letter == QLatin1Char('L') && name.size() >= 3 && name.at(2).toUpper() == QLatin1Char('N'))
                letter = QLatin1Char('Q');
            code.recordLetter = letter;
            name.truncate(1);
        }
    }
    if (name.size() > 1 && name.at(0).toUpper() == QLatin1Char('S') && options.isEmpty() && code.number > 0) {
        bool letters = true;
        for (qsizetype k = 1; k < name.size(); ++k)
            letters = letters && name.at(k).isLetter();
        if (letters) {
            options = name.mid(1);
            name.truncate(1);
        }
    }
}

int CSentenceFormatter::ExpandCode(QString name, QString options, int number, bool hasNumber)
{
    const SentenceCodeEntry* entry = PrepareCode(std::move(name), std::move(options), number, hasNumber);
    return ExpandPreparedCode(m_code, entry);
}

const SentenceCodeEntry* CSentenceFormatter::PrepareCode(QString name, QString options, int number, bool hasNumber)
{
    Code& code = m_code;
    code.name = std::move(name);
    code.options = std::move(options);
    code.number = number;
    code.hasNumber = hasNumber;
    ReadModifiers(code);
    return FindSentenceCode(code.name);
}

int CSentenceFormatter::ExpandPreparedCode(const Code& code, const SentenceCodeEntry* entry)
{
    const int number = code.number;
    const bool hasNumber = code.hasNumber;
    if (m_codeUses) {
        if (entry && entry->kind == kCodeKindField)
            CollectCode(code, *entry);
        return kStatusOk;
    }
    if (code.name.isEmpty() && !entry) {
        PutText(code.text);
        return kStatusOk;
    }
    if (!entry) {
        if (code.writtenName.startsWith(QLatin1String("TMR")) || code.name.startsWith(QLatin1String("TMR"))) {
            if (!IsSkipping() && !IsOutputOff())
                WriteNow(code.text, code.text.back());
        } else {
            PutText(code.text);
        }
        return kStatusOk;
    }
    if (IsSkipping())
        return kStatusOk;
    switch (entry->kind) {
    case kCodeKindCharacter:
        PutChar(QChar(entry->code), true);
        return kStatusOk;
    case kCodeKindDestination:
        return SetDestination(entry->code);
    case kCodeKindFormat: {
        static const char* const kWords[] = {"\\b", "\\i", "\\ul"};
        if (entry->code < 0 || entry->code > 2) {
            MutableOutput() += QLatin1String("*BAD TABLE 5*");
            return kStatusBadTable;
        }
        const int value = hasNumber ? number : entry->defaultNumber;
        QString word = QString::fromLatin1(kWords[entry->code]);
        if (hasNumber)
            word += QString::number(number);
        word += QLatin1Char(' ');
        MutableOutput() += word;
        return ApplyProperty(entry->code, value);
    }
    case kCodeKindField:
        return ExpandField(code, *entry);
    default:
        MutableOutput() += QLatin1String("*BAD TABLE 5*");
        return kStatusBadTable;
    }
}

void CSentenceFormatter::CollectCode(const Code& code, const SentenceCodeEntry& entry)
{
    SentenceCodeUse use;
    use.number = code.hasNumber ? code.number : entry.defaultNumber;
    use.options = code.options;
    use.referenceMode = code.mode;
    use.referenceFlags = code.request;
    use.genderFilter = code.gender;
    use.nameForm = code.nameForm;
    use.recordLetter = code.recordLetter;
    use.leadingNumber = code.leading;
    use.suppressBefore = code.suppressBefore;
    use.suppressAfter = code.suppressAfter;
    use.onlyOnce = code.onlyOnce;
    use.witnessCount = code.witnessCount;
    use.test = code.test;
    use.subjectOnly = code.subjectOnly;
    if (entry.code != kCodeDL) {
        use.code = entry.code;
        m_codeUses->append(use);
        return;
    }
    const int setting = m_options->DatePlaceOrder();
    const bool dateFirst = use.number > 0 ? use.number == 1 : (setting == 0 || setting == 2);
    SentenceCodeUse date = use;
    date.code = kCodeD;
    SentenceCodeUse place = use;
    place.code = kCodeL;
    m_codeUses->append(dateFirst ? date : place);
    m_codeUses->append(dateFirst ? place : date);
}

// ---- Field codes: the rules common to all --------------------------------------

int CSentenceFormatter::RequestFlags(const Code& code) const
{
    int request = code.request;
    if (m_groups.empty())
        request |= CSentenceRefs::kRequestKeepUnknown;
    if (!m_wordListCleared && IsKnownWord())
        request |= CSentenceRefs::kRequestAvoidPronoun;
    if (code.test || (m_flags & kKeepNarrative))
        request |= CSentenceRefs::kRequestKeepState;
    return request;
}

int CSentenceFormatter::ExpandField(const Code& code, const SentenceCodeEntry& entry)
{
    const int codeNumber = entry.code;
    const int number = code.hasNumber ? code.number : entry.defaultNumber;
    quint32& codeFlags = m_codeFlags[size_t(codeNumber)];
    if (code.suppressBefore && number == 0)
        codeFlags |= kCodeSuppressed;
    const bool silenced = (code.onlyOnce && (codeFlags & kCodeWritten)) || (codeFlags & kCodeSuppressed);
    QString value;
    bool immediate = false;
    m_referenceUnderstood = false;
    if (m_flags & kKeepCodes) {
        if (codeNumber == kCodeS && number > 0 && m_report)
            m_report->AddCitedCitation(number);
        value = RenumberCode(code, codeNumber);
    } else if (!silenced) {
        const int status = EvaluateField(code, codeNumber, number, value, immediate);
        if (status != kStatusOk)
            return status;
    }
    if (m_referenceUnderstood && !code.test) {
        // The subject understood after a clause's opening ("..., son of
        // Thomas, worked") is told as nothing: its alternative holds.
        m_referenceUnderstood = false;
        if (!m_groups.empty())
            m_groups.back().alternativeFlags |= kSucceeded;
    } else if (!immediate) {
        WriteValue(code, codeNumber, value, !(codeNumber == kCodeP && number == 0));
    }
    if (code.suppressAfter && number == 0)
        codeFlags |= kCodeSuppressed;
    return kStatusOk;
}

void CSentenceFormatter::WriteNow(QStringView text, QChar last)
{
    MutableOutput() += text;
    if (!last.isNull())
        RestoreLastChar(last);
}

void CSentenceFormatter::WriteValue(const Code& code, int codeNumber, const QString& fullValue, bool significant)
{
    // The value as written: a view, for most values lose only a blank.
    QStringView value = fullValue;
    if (!code.test && !value.isEmpty()) {
        if (LastChar() == QLatin1Char(' ')) {
            qsizetype blanks = 0;
            while (blanks < value.size() && value.at(blanks) == QLatin1Char(' '))
                ++blanks;
            value = value.mid(blanks);
        }
        while (!value.isEmpty() && value.back() == QLatin1Char(' '))
            value.chop(1);
    }
    if (value.isEmpty()) {
        if (!m_groups.empty())
            FailAlternative();
        return;
    }
    if (!code.test) {
        if (codeNumber != kCodeWW && codeNumber != kCodeWWR)
            m_codeFlags[size_t(codeNumber)] |= kCodeWritten;
        m_narrative->TextWritten();
    }
    if (!m_groups.empty()) {
        m_groups.back().alternativeFlags |= kSucceeded | (significant ? kSignificant : 0);
    } else if (significant) {
        m_significant = true;
    }
    if (code.test)
        return;
    if ((m_flags & kSourceTagging) && m_groups.empty()) {
        bool tag = true;
        if (code.hasNumber && (codeNumber == kCodeI || codeNumber == kCodeAI) && m_report)
            tag = m_report->TagsIndividual(code.number);
        if (code.hasNumber && (codeNumber == kCodeL || codeNumber == kCodeLN) && m_report)
            tag = m_report->TagsPlaces();
        if (tag) {
            QString& out = MutableOutput();
            out += QLatin1String("[TDBV]");
            out += value;
            out += QLatin1String("[TDBC]");
            out += code.text;
            out += QLatin1String("[TDBE]");
            if (!value.back().isNull())
                RestoreLastChar(value.back());
            return;
        }
    }
    WriteNow(value, value.back());
}

// Rebuilt from the parts the code was read in, so that only the number
// changes (replacing the old number's digits anywhere in the text would
// also change a leading number or an option that holds the same digits).
QString CSentenceFormatter::RenumberCode(const Code& code, int codeNumber)
{
    if (!m_report || !code.hasNumber || code.number <= 0)
        return code.text;
    std::optional<SentenceRecordKind> kind;
    switch (codeNumber) {
    case kCodeI:
    case kCodeAI:
        kind = SentenceRecordKind::Individual;
        break;
    case kCodeN:
        kind = SentenceRecordKind::IndividualName;
        break;
    case kCodeL:
        kind = SentenceRecordKind::Place;
        break;
    case kCodeLN:
        kind = SentenceRecordKind::PlaceName;
        break;
    case kCodeS:
        kind = SentenceRecordKind::Citation;
        break;
    case kCodeG:
    case kCodeR:
        switch (code.recordLetter.isNull() ? u'E' : code.recordLetter.unicode()) {
        case u'E': kind = SentenceRecordKind::Event; break;
        case u'I': kind = SentenceRecordKind::Individual; break;
        case u'L': kind = SentenceRecordKind::Place; break;
        case u'N': kind = SentenceRecordKind::IndividualName; break;
        case u'Q': kind = SentenceRecordKind::PlaceName; break;
        case u'S': kind = SentenceRecordKind::Citation; break;
        default: break;
        }
        break;
    default:
        break;
    }
    if (!kind)
        return code.text;
    const int translated = m_report->TranslateRecordNumber(*kind, code.number);
    if (translated <= 0)
        return code.text;
    return QLatin1Char('[') + code.writtenName + QString::number(translated) + code.writtenOptions + QLatin1Char(']');
}
