/*
 * Finds, adds, edits, merges, deletes and lists the rows of [Sources], and completes rows that an
 * import left sparse. Work centres on the current row: the fields are members bound by
 * DoFieldExchange, and methods that take an id move the set to that row first. Some methods save
 * by themselves, while the flag, template and import helpers only change the fields and leave Edit
 * and Update to the caller. Delete and merge run inside RunAllOrNothing, so a failing step undoes
 * the earlier ones. Choosing among sources goes through one picker shared by the whole program,
 * and default names come from the source templates.
 */
#include "model/SourcesSet.h"

#include "foundation/CountStrings.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/RichText.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/EventTagsSet.h"
#include "model/NotesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/RecordDeletion.h"
#include "model/RecordKinds.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "model/ReferenceCatalogue.h"
#include "model/SourceTemplateSet.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <utility>

namespace {

// Bit of the flags of DeleteRecord: ask before deleting and report the number of rows afterwards.
// Without it the delete is silent.
constexpr int kSourceAskFirst = 0x01;
constexpr int kStrSourceLabel = 538;
constexpr int kStrResearchLabel = 470;
constexpr int kStrCitationLabel = 41495;
constexpr int kStrSourceTarget = 41752;
constexpr int kStrSearch = 33145;
constexpr int kStrDataItemWords = 41630;
constexpr int kStrPickOnlyPrompt = 1922;
constexpr int kStrNoSuchSource = 2430;
constexpr int kStrAddSource = 2431;
constexpr int kStrPickPrompt = 2432;
constexpr int kStrAskDeleteSource = 2667;
constexpr int kStrSourceDeleteCaption = 41659;
constexpr int kStrSourceRowsDeleted = 41835;
// A chain of unnamed parts is followed no further than this.
constexpr int kMaxHigherSources = 32;
// Research targets about a source.
constexpr int kResearchSource = 3;
// Date formatting of the publication facts.
constexpr unsigned kDateFactsFlags = 32;
// The full place name of the import's publisher test.
constexpr int kPlaceNameStyle = 48;
// The note letters TextOfLetter accepts: F, S and B have their own case there, E takes the default
// branch. A letter added here without a case would hand out the source text.
const QString kLetters = QStringLiteral("FSBE");

// Stands in until a real picker is installed. It answers 0, the value for nothing chosen, so a
// lookup that needs the user ends without a source instead of waiting for a window.
class HeadlessSourcePicker : public CSourcePicker
{
public:
    int Pick(const SourcePickRequest&) override { return 0; }
};

// Returns a reference to the owning pointer so that InstallSourcePicker can swap its content. The
// static is built on first use, already holding the headless picker, so callers never meet a null
// pointer.
std::unique_ptr<CSourcePicker>& InstalledSourcePicker()
{
    static std::unique_ptr<CSourcePicker> picker = std::make_unique<HeadlessSourcePicker>();
    return picker;
}

// Works on its own copy and cuts any run of the given characters from the end; the start is left
// alone. With " ,;." the text "Ames, 1850.; " becomes "Ames, 1850".
QString TrimEnd(QString text, QStringView characters)
{
    while (!text.isEmpty() && characters.contains(text.back()))
        text.chop(1);
    return text;
}

// Joins the merged text onto the kept one: nothing when the kept text holds
// it already.
QString JoinTexts(const QString& kept, const QString& merged, const QString& separator)
{
    // The test is by substring and case-sensitive: "Census of Ohio" joined with "Ohio" stays as it
    // is, with "ohio" it grows. MergeInto repeats this test to work out where excerpts land, so
    // the two must change together.
    if (merged.isEmpty() || (merged.size() <= kept.size() && kept.contains(merged)))
        return kept;
    // No separator is put in front when there was no kept text, so a merged text taken over whole
    // keeps its positions.
    return kept.isEmpty() ? merged : kept + separator + merged;
}

// ---- The date at the end of a text ---------------------------------------------

enum TokenFlag : int {
    // Each token is either a word or a separator. The space and list punctuation bits only refine
    // a separator, the year, month and day bits only a word.
    kDateTokenWord = 0x1,
    kDateTokenSeparator = 0x2,
    kDateTokenSpace = 0x4,
    kDateTokenListPunctuation = 0x8,
    kDateTokenYear = 0x10,
    kDateTokenMonth = 0x20,
    kDateTokenDay = 0x40,
};

// A stretch of the tokenized text, held as a position and not as a copy. It is only valid as long
// as that text is unchanged.
struct Token
{
    qsizetype start = 0;
    qsizetype length = 0;
    int flags = 0;
};

bool IsWordCharacter(QChar c)
{
    // These four marks would otherwise count as punctuation or symbols and break a word apart;
    // with them "O'Brien" stays one token.
    return QStringView(u"'^`~").contains(c) || !(c.isSpace() || c.isPunct() || c.isSymbol());
}

// Cuts the whole text into tokens without gaps. A run of word characters makes one token, but
// every separator character makes its own: "Ames, 1850" gives "Ames", ",", " " and "1850".
// SplitTrailingDate counts on this when it looks one, two or three tokens back.
QList<Token> Tokenize(const QString& text)
{
    QList<Token> tokens;
    for (qsizetype at = 0; at < text.size();) {
        Token token;
        token.start = at;
        if (IsWordCharacter(text.at(at))) {
            while (at < text.size() && IsWordCharacter(text.at(at)))
                ++at;
            token.flags = kDateTokenWord;
        } else {
            const QChar c = text.at(at++);
            token.flags = kDateTokenSeparator | (c.isSpace() ? kDateTokenSpace : 0)
                | (QStringView(u",;:.").contains(c) ? kDateTokenListPunctuation : 0);
        }
        token.length = at - token.start;
        tokens.append(token);
    }
    return tokens;
}

// The text from a token on, tried as a strict date; the sort date, 0 when none.
int TryDate(const QString& text, const Token& from, QString& dateText)
{
    // The candidate runs to the end of the text, not just over one token, so anything unreadable
    // behind the date makes the attempt fail. dateText is written only on success.
    QString candidate = text.mid(from.start);
    int error = 0;
    const int sortDate = ParseDate(candidate, 3, &error);
    if (sortDate == 0 || error != 0)
        return 0;
    dateText = candidate;
    return sortDate;
}

} // namespace

// The reference stays good only while this picker is installed or the pointer that
// InstallSourcePicker returned for it is kept.
CSourcePicker& GetSourcePicker()
{
    return *InstalledSourcePicker();
}

// Passing null brings the headless picker back, which keeps GetSourcePicker free of a null check.
// The caller becomes the owner of the previous picker and can reinstall it later.
std::unique_ptr<CSourcePicker> InstallSourcePicker(std::unique_ptr<CSourcePicker> picker)
{
    if (!picker)
        picker = std::make_unique<HeadlessSourcePicker>();
    return std::exchange(InstalledSourcePicker(), std::move(picker));
}

CSourcesSet::CSourcesSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindSource;
}

QString CSourcesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Sources]");
}

// Ties each column to the member that holds it. The null and dirty calls elsewhere in this class
// name a field by the address of its member, so they work only for members bound here.
void CSourcesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Level]"), m_Level);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Title]"), m_Title);
    fx.Text(QStringLiteral("[Short Name]"), m_ShortName);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Text(QStringLiteral("[Type Text]"), m_TypeText);
    fx.Text(QStringLiteral("[Agency]"), m_Agency);
    fx.Long(QStringLiteral("[Author Type]"), m_AuthorType);
    fx.Text(QStringLiteral("[Author]"), m_Author);
    fx.Text(QStringLiteral("[Qualifier]"), m_Qualifier);
    fx.Text(QStringLiteral("[Publisher]"), m_Publisher);
    fx.Long(QStringLiteral("[Place]"), m_Place);
    fx.Long(QStringLiteral("[Sort Date]"), m_SortDate);
    fx.Text(QStringLiteral("[Date]"), m_Date);
    fx.Long(QStringLiteral("[Pub Original Sort Date]"), m_PubOriginalSortDate);
    fx.Text(QStringLiteral("[Pub Original Date]"), m_PubOriginalDate);
    fx.Long(QStringLiteral("[Source Ref]"), m_SourceRef);
    fx.Long(QStringLiteral("[Repository Type]"), m_RepositoryType);
    fx.Long(QStringLiteral("[Repository Ref]"), m_RepositoryRef);
    fx.Text(QStringLiteral("[Locater]"), m_Locater);
    fx.Text(QStringLiteral("[Media Type]"), m_MediaType);
    fx.Text(QStringLiteral("[Source Text]"), m_SourceText);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[Citation Text]"), m_CitationText);
    fx.Text(QStringLiteral("[Secondary Citation Text]"), m_SecondaryCitationText);
    fx.Text(QStringLiteral("[Bibliography Text]"), m_BibliographyText);
    fx.Text(QStringLiteral("[External Storage]"), m_ExternalStorage);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

void CSourcesSet::AddNew()
{
    CIDNameSet::AddNew();
    // The base class can refuse to start a new row. The members then still belong to the current
    // row and must not be cleared; callers check the edit mode for the same reason.
    if (GetEditMode() != dbEditAdd)
        return;
    // Empty texts are stored as null; the two references as 0.
    for (QString* text : {&m_RefType, &m_Title, &m_ShortName, &m_TypeText, &m_Agency, &m_Author, &m_Qualifier,
             &m_Publisher, &m_Date, &m_PubOriginalDate, &m_Locater, &m_MediaType, &m_SourceText, &m_CitationText,
             &m_SecondaryCitationText, &m_BibliographyText, &m_ExternalStorage, &m_Name})
        text->clear();
    for (qint32* number : {&m_Level, &m_Type, &m_AuthorType, &m_Place, &m_SortDate, &m_PubOriginalSortDate, &m_Flags,
             &m_SourceRef, &m_RepositoryRef})
        *number = 0;
    // Set apart from the zeroed numbers, as a new row starts with this repository type rather than
    // 0.
    m_RepositoryType = kRepositoryPlaceName;
}

void CSourcesSet::Update()
{
    // Runs before the base class writes the row, so an unset reference is stored as 0. That gives
    // the queries and the checks on the higher source one value for "none".
    for (qint32* reference : {&m_SourceRef, &m_RepositoryRef}) {
        if (*reference == NO_VALUE || IsFieldNull(reference))
            SetFieldLong(*reference, 0);
    }
    CIDNameSet::Update();
}

// Gives the source's own name, or for an unnamed part one built from the sources above it. If
// source 7 has no name and lies in 5, also unnamed, which lies in 2 named "Parish book", the
// result is "Excerpt from Parish book". It reads by query, so this set keeps its position.
QString CSourcesSet::GetDisplayName()
{
    if (!m_Name.isEmpty() || m_SourceRef <= 0 || m_SourceRef == NO_VALUE)
        return m_Name;
    // Unnamed parts name themselves after the first named source above
    // them; a chain that comes back on itself names nothing.
    DbDatabase* db = GetDatabase();
    // Starts with the source itself, so a chain that leads back to it ends at once, as does one
    // that repeats a source further up. The step limit bounds long chains as well.
    QList<int> seen{m_ID};
    int higher = m_SourceRef;
    for (int step = 0; step < kMaxHigherSources && higher > 0 && !seen.contains(higher); ++step) {
        const QList<QVariantList> rows =
            db->Query(QStringLiteral("SELECT [Name], [Source Ref] FROM [Sources] WHERE [ID] = ?"), {higher});
        if (rows.isEmpty())
            return QString();
        const QString name = rows.first().value(0).toString();
        if (!name.isEmpty())
            return QStringLiteral("Excerpt from ") + name;
        seen.append(higher);
        higher = rows.first().value(1).toInt();
    }
    return QString();
}

// ---- Find or add by name -------------------------------------------------------

int CSourcesSet::FindOrAddByName(const QString& text, int options)
{
    return FindOrAddByName(text, options, 0);
}

// Turns typed text into a source id and leaves the set on that source. Empty text goes to the
// picker or gives 0, a plain number is taken as an id, and other text is looked up by name.
// Without a match the user is asked whether to add it. A result of 0 means nothing was chosen,
// found or added.
int CSourcesSet::FindOrAddByName(const QString& text, int options, int templateId)
{
    m_SearchText = text.trimmed();
    if (!IsOpen() && !OpenChecked())
        return 0;
    const QString typed = m_SearchText;
    // Captures options by reference, so the pick-only bit set further down still changes the
    // prompt and the permission to add.
    const auto pick = [&]() -> int {
        SourcePickRequest request;
        request.filter = typed;
        request.mayAdd = !(options & kFindPickOnly);
        request.prompt = (options & kFindPickOnly) ? ResString(kStrPickOnlyPrompt, 64) : ResString(kStrPickPrompt);
        // The picker may answer with a negative id. The row is sought by the absolute value, but
        // the sign is passed on to the caller.
        const int chosen = GetSourcePicker().Pick(request);
        if (chosen != 0 && FindByID(qAbs(chosen)))
            return chosen;
        return 0;
    };
    if (typed.isEmpty())
        return (options & kFindEmptyIsNone) ? 0 : pick();
    bool isNumber = false;
    const int number = typed.toInt(&isNumber);
    // Comparing with the number written out again keeps texts such as "007" or "+7" from being
    // read as ids; they are looked up as names. A number without a source is reported and never
    // offered as a new name.
    if (isNumber && number > 0 && QString::number(number) == typed) {
        if (FindByID(number))
            return number;
        ErrorBoxRes(kStrNoSuchSource, number);
        return 0;
    }
    if (!SetIndex(QStringLiteral("Name"), false))
        return 0;
    const QString key = typed.left(255);
    Seek(QStringLiteral(">="), {key});
    // The walk follows the index, which ignores case; a match is exact.
    for (; !IsEOF() && m_Name.startsWith(key, Qt::CaseInsensitive); MoveNext()) {
        // The walk covers every name that begins with the typed text, so longer names and names in
        // other case pass by here. For "Census" the rows "CENSUS" and "Census 1850" are skipped,
        // while "Census" with trailing blanks matches.
        if (TrimEnd(m_Name, u" ") != typed)
            continue;
        // Remembered before looking at the next row, since that look moves the set. Going back to
        // it makes the found source current again, as callers expect.
        const DbBookmark match = GetBookmarkSafe();
        const int id = m_ID;
        MoveNext();
        if (!IsEOF() && TrimEnd(m_Name, u" ") == typed)
            return pick(); // two sources of that name: the user chooses
        SetBookmarkSafe(match);
        return (options & kFindAlwaysPick) ? pick() : id;
    }
    // A set that cannot add only offers what exists.
    if ((options & kFindPickOnly) || !CanUpdate()) {
        options |= kFindPickOnly;
        return pick();
    }
    // Three ways out: Cancel gives up with 0, No opens the picker with the typed text as filter,
    // and Yes adds the source.
    const int answer = YesNoCancelBox(ResString(kStrAddSource), typed);
    if (answer == IDCANCEL)
        return 0;
    if (answer != IDYES)
        return pick();
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    // The typed text serves as both name and title. It must be in place before the template is
    // asked for a default name, because the formatter is handed this very set; if the formatter
    // gives nothing, the typed name stays.
    m_Name = typed;
    m_Title = typed;
    m_AuthorType = 0;
    m_Type = templateId;
    CSourceTemplateSet templates(GetDatabase());
    if (templateId > 0 && templates.OpenChecked() && templates.FindByID(templateId)) {
        // The level comes first because it belongs to the chosen template, as does the type set
        // above; a template that cannot be found leaves the level at 0.
        m_Level = templates.m_Level;
        const QString name = DefaultNameOf(templates);
        if (!name.isEmpty())
            m_Name = name;
        m_Qualifier = templates.m_QualifierDefault;
        m_AuthorType = templates.m_AuthorTypeDefault;
        m_Publisher = templates.m_SubjectDefault;
    }
    Update();
    // An edit mode still open after Update means the row was not saved. It is cancelled so that
    // the set does not stay in add mode.
    if (GetEditMode() != dbEditNone) {
        CancelUpdate();
        return 0;
    }
    // Moves onto the row just added, so that m_ID is the new id and the caller can go on with the
    // new source.
    SetBookmarkSafe(GetLastModifiedBookmark());
    return m_ID;
}

// The caller must have positioned the templates on the right row. At the work level this set is
// passed as the source, at other levels as the document, and the other argument is null. An empty
// template text is passed along with the default name style.
QString CSourcesSet::DefaultNameOf(CSourceTemplateSet& templates)
{
    return templates.FormatCitation(CSourceTemplateSet::kStyleDefaultName, nullptr, QString(),
        templates.m_Level == kLevelWork ? nullptr : this, templates.m_Level == kLevelWork ? this : nullptr, QString());
}

// ---- Flags and texts -------------------------------------------------------------

void CSourcesSet::SetFlag(int bits, bool on)
{
    // Only the given bits change: with flags 0x5, setting 0x2 gives 0x7 and clearing 0x4 gives
    // 0x1. The caller opens and saves the edit.
    SetFieldLong(m_Flags, on ? (LongOrZero(m_Flags) | bits) : (LongOrZero(m_Flags) & ~bits));
}

void CSourcesSet::SetTextKind(int kind)
{
    // Replaces the kind as a whole instead of adding to it. Bits of kind outside the mask are
    // dropped, so they cannot disturb the other flags.
    SetFieldLong(m_Flags, (kind & kTextKindMask) | (LongOrZero(m_Flags) & ~kTextKindMask));
}

// Looks at the first character only, and case counts. The pointer leads to a member of this set,
// so what it shows changes with the current row; null means the letter names no text.
QString* CSourcesSet::TextOfLetter(const QString& letter)
{
    if (letter.isEmpty() || !kLetters.contains(letter.at(0)))
        return nullptr;
    switch (letter.at(0).unicode()) {
    case u'F': return &m_CitationText;
    case u'S': return &m_SecondaryCitationText;
    case u'B': return &m_BibliographyText;
    default: return &m_SourceText;
    }
}

int CSourcesSet::SetTextByNoteType(int id, const QString& letter, const QString& text)
{
    if (!CanUpdate() || !TextOfLetter(letter))
        return 0;
    // The letter was checked before the set moves, so a bad letter changes neither the position
    // nor a row.
    if (FindByID(id)) {
        Edit();
        SetFieldText(*TextOfLetter(letter), text);
        Update();
    }
    return 1;
}

int CSourcesSet::GetTextByNoteType(int id, const QString& letter, QString& text)
{
    if (!TextOfLetter(letter))
        return 0;
    if (FindByID(id))
        text = *TextOfLetter(letter);
    return 1;
}

// Joins original date, place, publisher and date, where each part sets the separator for the one
// after it. With all four the result reads like "1850; reprint, Boston: Ames, 1900"; without the
// place it is "1850; reprint, Ames, 1900". Empty parts add neither text nor separator.
QString CSourcesSet::FormatPublicationFacts(int placeStyle)
{
    QString text;
    QString separator;
    const QString original = FormatDate(LongOrZero(m_PubOriginalSortDate), m_PubOriginalDate, kDateFactsFlags);
    if (!original.isEmpty()) {
        text = original + QStringLiteral("; reprint");
        separator = QStringLiteral(", ");
    }
    if (m_Place > 0 && m_Place != NO_VALUE) {
        CPlacesNamesSet places(GetDatabase());
        const QString place = places.GetFullName(m_Place, -1, placeStyle);
        if (!place.isEmpty()) {
            text += separator + place;
            separator = QStringLiteral(": ");
        }
    }
    if (!m_Publisher.isEmpty()) {
        text += separator + m_Publisher;
        separator = QStringLiteral(", ");
    }
    const QString date = FormatDate(LongOrZero(m_SortDate), m_Date, kDateFactsFlags);
    if (!date.isEmpty())
        text += separator + date;
    return text;
}

// Adds the current row of a set on another database to this one. References to places,
// repositories and templates are translated by the maps, as record numbers differ between
// databases. The new id is returned, 0 when the row was not added.
int CSourcesSet::CopyFromOtherDatabase(CSourcesSet& other, const QHash<int, int>& placeMap,
    const QHash<int, int>& repositoryMap, const QHash<int, int>& templateMap)
{
    if (!IsOpen() && !OpenChecked())
        return 0;
    try {
        // Calls the base recordset directly, past this class's own AddNew and its clearing of the
        // fields; the members are filled one by one instead.
        DbRecordset::AddNew();
        m_RefType = other.m_RefType;
        m_Level = other.m_Level;
        m_TypeText = other.m_TypeText;
        m_Title = other.m_Title;
        m_Author = other.m_Author;
        m_AuthorType = other.m_AuthorType;
        m_Qualifier = other.m_Qualifier;
        m_ExternalStorage = other.m_ExternalStorage;
        m_Agency = other.m_Agency;
        m_RepositoryType = other.m_RepositoryType;
        // No map is passed for sources, so the higher source is carried over with its number from
        // the other database. It is not yet a reference into this one.
        m_SourceRef = LongOrZero(other.m_SourceRef);
        m_Publisher = other.m_Publisher;
        m_SortDate = other.m_SortDate;
        m_Date = other.m_Date;
        m_PubOriginalSortDate = other.m_PubOriginalSortDate;
        m_PubOriginalDate = other.m_PubOriginalDate;
        m_Locater = other.m_Locater;
        m_Flags = other.m_Flags;
        m_SourceText = other.m_SourceText;
        m_CitationText = other.m_CitationText;
        m_SecondaryCitationText = other.m_SecondaryCitationText;
        m_BibliographyText = other.m_BibliographyText;
        m_MediaType = other.m_MediaType;
        m_ChangeDate = other.m_ChangeDate;
        m_Name = other.m_Name;
        m_ShortName = other.m_ShortName;
        // A reference that its map does not hold becomes 0, not a number that could hit an
        // unrelated row here.
        m_Type = templateMap.value(other.m_Type, 0);
        m_Place = placeMap.value(other.m_Place, 0);
        m_RepositoryRef = repositoryMap.value(other.m_RepositoryRef, 0);
        const int options = m_UpdateOptions;
        // Added for this one save, because the copied change date is to be kept. The previous
        // options are put back right after it.
        m_UpdateOptions |= kUpdateKeepStamps;
        Update();
        m_UpdateOptions = options;
    } catch (const DbException& e) {
        if (GetEditMode() != dbEditNone)
            DbRecordset::CancelUpdate();
        // Within a larger transaction the error must reach the outer code, which decides about all
        // the writes together. On its own the copy reports the error and returns 0.
        if (InsideTransaction())
            throw;
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return 0;
    }
    if (GetEditMode() != dbEditNone) {
        CancelUpdate();
        return 0;
    }
    SetBookmarkSafe(GetLastModifiedBookmark());
    return m_ID;
}

// Empties these fields whatever they hold, even text the user typed. ApplyTemplateChange is the
// careful counterpart, which removes only values equal to the old template's defaults.
void CSourcesSet::ClearTemplateDefaults()
{
    SetFieldText(m_Qualifier, QString());
    SetFieldText(m_Publisher, QString());
    SetFieldText(m_Title, QString());
    SetFieldLong(m_AuthorType, 0);
}

// Exchanges the defaults of one template for those of another without losing the user's own
// entries. First, fields still equal to the old defaults are emptied, then empty fields take the
// new ones: a qualifier equal to the old default is replaced, a typed one stays. The type and
// level are not changed here, and the caller saves.
void CSourcesSet::ApplyTemplateChange(CSourceTemplateSet& templates, int newTemplate, int oldTemplate)
{
    if (!templates.IsOpen() && !templates.OpenChecked())
        return;
    if (oldTemplate > 0 && templates.FindByID(oldTemplate)) {
        if (m_Qualifier == templates.m_QualifierDefault)
            m_Qualifier.clear();
        if (m_AuthorType == templates.m_AuthorTypeDefault)
            m_AuthorType = 0;
        if (m_Publisher == templates.m_SubjectDefault)
            m_Publisher.clear();
        if (m_Title == templates.m_TitleDefault)
            m_Title.clear();
        if (!m_Name.isEmpty() && m_Name.compare(DefaultNameOf(templates), Qt::CaseInsensitive) == 0)
            m_Name.clear();
    }
    if (newTemplate > 0 && templates.FindByID(newTemplate)) {
        if (m_Qualifier.isEmpty())
            m_Qualifier = templates.m_QualifierDefault;
        if (LongOrZero(m_AuthorType) == 0)
            m_AuthorType = templates.m_AuthorTypeDefault;
        if (m_Publisher.isEmpty())
            m_Publisher = templates.m_SubjectDefault;
        if (m_Title.isEmpty())
            m_Title = templates.m_TitleDefault;
        // Comes last, so that the formatter already sees the qualifier, author type, publisher and
        // title filled in above.
        if (m_Name.isEmpty())
            m_Name = DefaultNameOf(templates);
    }
    // The fields above were assigned directly, not through SetFieldText, so the recordset has to
    // be told that they hold values and need saving.
    for (QString* text : {&m_Qualifier, &m_Publisher, &m_Title, &m_Name}) {
        SetFieldNull(text, false);
        SetFieldDirty(text);
    }
    SetFieldNull(&m_AuthorType, false);
    SetFieldDirty(&m_AuthorType);
}

// ---- Delete, merge and the usage list ----------------------------------------------

int CSourcesSet::DeleteWithLinks(int id, int options)
{
    return DeleteRecord(id, options);
}

// Returns the number of rows removed, citations and other dependents included, or 0 when nothing
// was deleted. Id 0 stands for the current row. The question is asked before the transaction
// starts, so no transaction is held open while the user decides.
int CSourcesSet::DeleteRecord(int id, int flags)
{
    if (id == 0)
        id = (IsOpen() && !IsEOF() && !IsBOF()) ? m_ID : 0;
    if (id <= 0 || !FindByID(id) || !CanUpdate())
        return 0;
    if ((flags & kSourceAskFirst) && !WarnConfirmBox(ResString(kStrAskDeleteSource, 128), id, GetDisplayName()))
        return 0;
    DbDatabase* db = GetDatabase();
    int count = 0;
    const bool done = RunAllOrNothing(db, [&] {
        // The citations go through the citations' own delete, which also
        // takes back what they gave the cited items.
        QList<int> cited;
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT [ID] FROM [Citations] WHERE [Source Ref] = ? ORDER BY [ID]"), {id}))
            cited.append(row.value(0).toInt());
        if (!cited.isEmpty()) {
            CCitationsSet citations(db);
            const int deleted = citations.DeleteCitationRows(cited);
            // A negative number is a failure and abandons the whole delete; 0 is not.
            if (deleted < 0)
                return false;
            count += deleted;
        }
        // The rest the catalogue knows: contents, research targets, links,
        // notes; the parts, searches and settings lose the reference.
        const int rest = DeleteWithCatalogue(*this, id, 0, {kStrSourceLabel, kTypeSource});
        // The source row itself belongs to this count, so anything below 1 means it was not
        // deleted. The citations removed above are then brought back too.
        if (rest <= 0)
            return false;
        count += rest;
        return true;
    });
    if (!done)
        return 0;
    if (flags & kSourceAskFirst)
        MessageBoxRes(0, kStrSourceDeleteCaption, FormatText(ResCountString(kStrSourceRowsDeleted, {count}), count));
    return count;
}

// Folds the merged source into the kept one and leaves the set on the kept row. False means that
// the merge did not take place.
bool CSourcesSet::MergeSources(int keptId, int mergedId)
{
    if (keptId <= 0 || mergedId <= 0 || keptId == mergedId || !CanUpdate())
        return false;
    DbDatabase* db = GetDatabase();
    // Both rows must exist before anything is written. Equal ids were ruled out above, as a single
    // row would count as 1 here.
    if (db->QueryValue(QStringLiteral("SELECT count(*) FROM [Sources] WHERE [ID] IN (?, ?)"), {keptId, mergedId}).toInt()
        != 2)
        return false;
    int marked = 0;
    CRecordsetOwner* document = GetRecordsetDocument(this);
    // The mark is only read now. It moves to the kept source after the merge has succeeded, so an
    // abandoned merge leaves the marks as they were.
    if (document)
        marked = document->SetRecordMark(mergedId, kTypeSource, CRecordsetOwner::kMarkQuery);
    const bool done = RunAllOrNothing(db, [&] { return MergeInto(keptId, mergedId) >= 0; });
    if (!done)
        return false;
    if (document) {
        document->SetRecordMark(mergedId, kTypeSource, CRecordsetOwner::kMarkRemove);
        if (marked)
            document->SetRecordMark(keptId, kTypeSource, CRecordsetOwner::kMarkAdd);
    }
    FindByID(keptId);
    return true;
}

// The merge's writes, inside its transaction; the rows changed.
int CSourcesSet::MergeInto(int keptId, int mergedId)
{
    // The merged source is read through a second recordset, because this one has to stay on the
    // kept row while it is edited. A result of -1 makes MergeSources abandon the writes.
    DbDatabase* db = GetDatabase();
    CSourcesSet merged(db);
    merged.Open();
    if (!merged.FindByID(mergedId) || !FindByID(keptId))
        return -1;
    // Where the merged text's excerpts land in the joined text.
    int excerptShift = 0;
    // Must be worked out before the texts are joined, while m_SourceText still holds the kept text
    // alone. Excerpts count in plain text, so formatting codes do not enter the shift. If the kept
    // text is 100 characters long, the merged text lands at 102; if it is found inside the kept
    // text, the shift is the length before it; with no kept text it is 0.
    if (!merged.m_SourceText.isEmpty()) {
        const qsizetype inside = m_SourceText.indexOf(merged.m_SourceText);
        if (merged.m_SourceText.size() <= m_SourceText.size() && inside >= 0)
            excerptShift = GetPlainTextLength(m_SourceText.left(inside));
        else if (!m_SourceText.isEmpty())
            excerptShift = GetPlainTextLength(m_SourceText) + 2;
    }
    DbRecordset::Edit();
    // The kept source wins: a value of the merged one is taken only where the kept field is empty
    // or 0. A difference between two filled fields is settled in favour of the kept one.
    for (auto [mine, theirs] : {std::pair{&m_Author, &merged.m_Author}, {&m_Publisher, &merged.m_Publisher},
             {&m_Locater, &merged.m_Locater}, {&m_Qualifier, &merged.m_Qualifier},
             {&m_ExternalStorage, &merged.m_ExternalStorage}, {&m_Title, &merged.m_Title},
             {&m_TypeText, &merged.m_TypeText}, {&m_ShortName, &merged.m_ShortName}, {&m_Agency, &merged.m_Agency},
             {&m_Name, &merged.m_Name}}) {
        if (mine->isEmpty() && !theirs->isEmpty())
            SetFieldText(*mine, *theirs);
    }
    for (auto [mine, theirs] : {std::pair{&m_Place, merged.m_Place}, {&m_SourceRef, merged.m_SourceRef},
             {&m_Type, merged.m_Type}, {&m_Level, merged.m_Level}}) {
        if (LongOrZero(*mine) == 0 && LongOrZero(theirs) != 0)
            SetFieldLong(*mine, theirs);
    }
    // A source is never its own higher source.
    if (m_SourceRef == mergedId || m_SourceRef == keptId)
        SetFieldLong(m_SourceRef, 0);
    // The reference means nothing without its type, so the two are taken over together. The dates
    // below follow the same rule with their sort dates.
    if (LongOrZero(m_RepositoryRef) == 0 && LongOrZero(merged.m_RepositoryRef) != 0) {
        SetFieldLong(m_RepositoryRef, merged.m_RepositoryRef);
        SetFieldLong(m_RepositoryType, merged.m_RepositoryType);
    }
    if (LongOrZero(m_SortDate) == 0 && m_Date.isEmpty()) {
        SetFieldLong(m_SortDate, merged.m_SortDate);
        SetFieldText(m_Date, merged.m_Date);
    }
    if (LongOrZero(m_PubOriginalSortDate) == 0 && m_PubOriginalDate.isEmpty()) {
        SetFieldLong(m_PubOriginalSortDate, merged.m_PubOriginalSortDate);
        SetFieldText(m_PubOriginalDate, merged.m_PubOriginalDate);
    }
    for (auto [mine, theirs] : {std::pair{&m_SourceText, &merged.m_SourceText},
             {&m_CitationText, &merged.m_CitationText}, {&m_SecondaryCitationText, &merged.m_SecondaryCitationText},
             {&m_BibliographyText, &merged.m_BibliographyText}})
        SetFieldText(*mine, JoinTexts(*mine, *theirs, QStringLiteral("\\line ")));
    SetFieldText(m_MediaType, JoinTexts(m_MediaType, merged.m_MediaType, QStringLiteral(" ")));
    Update();
    if (GetEditMode() != dbEditNone)
        return -1;
    int changed = 1;
    // The general and research notes are joined; the merged ones go.
    CNotesSet notes(db);
    notes.Open();
    for (const QString& type : {QStringLiteral("G"), QStringLiteral("R")}) {
        QString keptNote;
        QString mergedNote;
        notes.GetNoteText(QStringLiteral("S"), keptId, type, keptNote);
        notes.GetNoteText(QStringLiteral("S"), mergedId, type, mergedNote);
        // A blank merged note is left out, or the kept note would gain a trailing space.
        if (IsTextEmpty(mergedNote))
            continue;
        notes.SetNoteText(QStringLiteral("S"), keptId, type,
            keptNote.isEmpty() ? mergedNote : keptNote + QLatin1Char(' ') + mergedNote, QString(), 0);
        // Storing an empty text takes the merged note away before the references are moved, so it
        // cannot arrive at the kept source as a second note of the same type. The excerpts that
        // follow have to be shifted before that move too, while their reference still tells them
        // from the kept source's own.
        changed += notes.SetNoteText(QStringLiteral("S"), mergedId, type, QString(), QString(), 0);
    }
    // Excerpts of the merged text keep pointing at the same words.
    changed += db->Execute(QStringLiteral("UPDATE [Excerpts] SET [Ref] = ?1, [Start] = [Start] + ?3, [Stop] = [Stop] + ?3 "
                                          "WHERE [Ref Type] = 'S' AND [Ref] = ?2"),
        {keptId, mergedId, excerptShift});
    // Every other reference of the merged source moves to the kept one.
    changed += RepointReferences(*db, QStringLiteral("Sources"), keptId, mergedId);
    // Moving the references could leave the kept source lying in itself; such a loop is cut to 0.
    db->Execute(QStringLiteral("UPDATE [Sources] SET [Source Ref] = 0 WHERE [ID] = ? AND [Source Ref] = ?"),
        {keptId, keptId});
    // The merged row goes last, when nothing refers to it any more. It is sought again, as the
    // table was changed through other sets since it was read.
    if (!merged.FindByID(mergedId))
        return -1;
    merged.Delete();
    return changed + 1;
}

// Counts what refers to the current source and, if rows is given, describes it. The bits of what
// select citations, parts and research. With the count-only option the list is neither cleared nor
// filled. A row being added has no links yet and gives 0.
int CSourcesSet::ListSourceLinks(int what, int options, QList<SourceLinkRow>* rows)
{
    if (rows && !(options & kLinksCountOnly))
        rows->clear();
    if (GetEditMode() == dbEditAdd || IsEOF() || IsBOF() || m_ID <= 0)
        return 0;
    const bool listing = rows && !(options & kLinksCountOnly);
    // Lets a caller that only needs to know whether the source is in use stop at the first hit;
    // the result is then 0 or 1.
    const bool firstOnly = options & kLinksFirstOnly;
    DbDatabase* db = GetDatabase();
    const int id = m_ID;
    int count = 0;
    const auto add = [&](int row, const QString& kind, const QString& detail, const QString& name) {
        ++count;
        if (listing)
            rows->append({row, kind, detail, name});
    };
    if (what & (kLinksAll | kLinksCitations)) {
        QStringList words;
        // The word is picked by its position, which must equal the item code. Dropping empty
        // entries would shift the words after them.
        LoadResStringList(words, kStrDataItemWords, kListKeepEmpty);
        CCitationsSet citations(db);
        citations.Open();
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT [ID], [Data Item Code] FROM [Citations] WHERE [Source Ref] = ? ORDER BY [ID]"), {id})) {
            const int code = row.value(1).toInt();
            const int citation = row.value(0).toInt();
            QString name;
            // Building a display name takes further lookups, so it is done only when a list is
            // filled.
            if (listing && citations.FindByID(citation))
                name = citations.GetDisplayName();
            add(citation, ResString(kStrCitationLabel), code >= 0 && code < words.size() ? words.at(code) : QStringLiteral("???"),
                name);
            if (firstOnly)
                return count;
        }
    }
    if (what & (kLinksAll | kLinksParts)) {
        CSourcesSet parts(db);
        parts.Open();
        for (const QVariantList& row :
            db->Query(QStringLiteral("SELECT s.[ID], t.[Name] FROM [Sources] s LEFT JOIN [Source Templates] t "
                                     "ON t.[ID] = s.[Type] WHERE s.[Source Ref] = ? ORDER BY s.[ID]"),
                {id})) {
            const int part = row.value(0).toInt();
            QString name;
            if (listing && parts.FindByID(part))
                name = parts.GetDisplayName();
            add(part, ResString(kStrSourceLabel), row.value(1).isNull() ? QStringLiteral("???") : row.value(1).toString(),
                name);
            if (firstOnly)
                return count;
        }
    }
    if (what & (kLinksAll | kLinksResearch)) {
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT [ID] FROM [Research] WHERE [Type] = ? AND [Main ID] = ? ORDER BY [ID]"),
                 {kResearchSource, id})) {
            add(row.value(0).toInt(), ResString(kStrResearchLabel), ResString(kStrSourceTarget), QString());
            if (firstOnly)
                return count;
        }
        for (const QVariantList& row : db->Query(
                 QStringLiteral("SELECT s.[Research ID], s.[ID], r.[Name] FROM [Searches] s LEFT JOIN [Research] r "
                                "ON r.[ID] = s.[Research ID] WHERE s.[Source ID] = ? ORDER BY s.[ID]"),
                 {id})) {
            // The row number is that of the research record, not of the search. The number of the
            // search appears in the detail text, so two searches of one research record can be
            // told apart.
            add(row.value(0).toInt(), ResString(kStrResearchLabel),
                ResString(kStrSearch) + QStringLiteral(" %1").arg(row.value(1).toInt()), row.value(2).toString());
            if (firstOnly)
                return count;
        }
    }
    return count;
}

// ---- Completion of imported sources ------------------------------------------------

void CSourcesSet::SetTypeFromEventTag(const QString& tag)
{
    // A type already set is not overwritten; the event tag only fills a gap.
    if (tag.isEmpty() || LongOrZero(m_Type) >= 1)
        return;
    DbDatabase* db = GetDatabase();
    CEventTagsSet tags(db);
    if (!tags.OpenChecked() || !tags.SeekTag(tag, ResolveOutputLanguage(), kSeekNearest))
        return;
    SetFieldLong(m_Type, tags.m_DefaultSourceTemplate);
    const QVariant level =
        db->QueryValue(QStringLiteral("SELECT [Level] FROM [Source Templates] WHERE [ID] = ?"), {m_Type});
    // Without a template of that number the query gives no value, and the level stays as it was.
    if (level.isValid() && !level.isNull())
        SetFieldLong(m_Level, level.toInt());
}

void CSourcesSet::GuessTypeFromTitle()
{
    // The title outweighs the author, and the Bible is tested before the interview: "Interview
    // about the family Bible" is a Bible. Only when neither word occurs does the author field
    // decide.
    BuiltInTemplate which = m_Author.isEmpty() ? BuiltInTemplate::Document : BuiltInTemplate::Authored;
    const QString title = m_Title.toUpper();
    if (title.contains(QLatin1String("BIBLE")))
        which = BuiltInTemplate::Bible;
    else if (title.contains(QLatin1String("INTERVIEW")))
        which = BuiltInTemplate::Interview;
    // Gives type 0 when the database lacks the built-in template. The level is set all the same,
    // as it depends on the kind and not on the row.
    SetFieldLong(m_Type, CSourceTemplateSet::FindBuiltInTemplate(GetDatabase(), which));
    SetFieldLong(m_Level, CSourceTemplateSet::BuiltInTemplateLevel(which));
}

// Fills in what an import left open, in an order that matters: the type first, as a default name
// needs its template, then the title, as the name may be taken from it. Last, the publisher gives
// up a date or place it only repeats. The caller saves the row.
void CSourcesSet::CompleteImportedSource()
{
    if (LongOrZero(m_Type) == 0)
        GuessTypeFromTitle();
    SetFieldText(m_Title, TrimEnd(m_Title, u" ,;."));
    if (m_Name.isEmpty()) {
        QString name = !m_ShortName.isEmpty() ? m_ShortName : m_Title;
        if (name.isEmpty() && m_Type > 0) {
            CSourceTemplateSet templates(GetDatabase());
            if (templates.OpenChecked() && templates.FindByID(m_Type))
                name = DefaultNameOf(templates);
        }
        // A name made unique gets " (2)", " (3)" ...: a number that belongs
        // to the name ("Census 1850") is never changed.
        const QString base = name;
        // A second set searches for the name, since a search in this one would move it off the row
        // being completed. If "Census" and "Census (2)" exist, the new source becomes "Census
        // (3)"; names that differ only in case do not count as taken.
        CSourcesSet others(GetDatabase());
        others.Open();
        for (int copy = 2; others.FindByName(name, false) > 0 && TrimEnd(others.m_Name, u" ") == name; ++copy)
            name = base + QStringLiteral(" (%1)").arg(copy);
        SetFieldText(m_Name, name.left(255));
    }
    SetFieldText(m_Publisher, TrimEnd(m_Publisher, u" \t\r\n"));
    if (m_Publisher.isEmpty())
        return;
    if (LongOrZero(m_SortDate) == 0 && m_Date.isEmpty()) {
        // Trimmed in a copy, so that a full stop at the end does not hide the date. If no date is
        // found, the publisher keeps its punctuation.
        QString publisher = TrimEnd(m_Publisher, u" ,;.");
        QString dateText;
        const int sortDate = SplitTrailingDate(publisher, dateText);
        if (sortDate != 0) {
            SetFieldLong(m_SortDate, sortDate);
            SetFieldText(m_Date, dateText);
            SetFieldText(m_Publisher, publisher);
        }
    }
    if (!m_Publisher.isEmpty() && m_Place > 0 && m_Place != NO_VALUE) {
        CPlacesNamesSet places(GetDatabase());
        // A publisher that is just the start of the place name says nothing new: "Boston" is
        // dropped when the place is "Boston, Suffolk, Massachusetts", while "Boston Press" stays.
        const QString place = places.GetFullName(m_Place, -1, kPlaceNameStyle);
        if (!place.isEmpty() && place.size() >= m_Publisher.size()
            && place.startsWith(m_Publisher, Qt::CaseInsensitive))
            SetFieldText(m_Publisher, QString());
    }
}

// Splits a date off the end of text: "Ames, 12 Mar 1850" leaves "Ames" and puts "12 Mar 1850" in
// dateText. Returns the sort date, or 0 with text unchanged and dateText empty. It looks for the
// year first, then steps back over day, month and separators to find where the date starts.
int CSourcesSet::SplitTrailingDate(QString& text, QString& dateText)
{
    dateText.clear();
    QList<Token> tokens = Tokenize(text);
    int year = -1;
    int best = 0;
    bool wordAfterYear = false;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        Token& token = tokens[i];
        if (!(token.flags & kDateTokenWord))
            continue;
        // Set for each word behind the year found so far and cleared again when a higher year
        // replaces it. "1850 edition" therefore gives no date, as the year has to be the last
        // word.
        if (year >= 0)
            wordAfterYear = true;
        const QStringView word = QStringView(text).mid(token.start, token.length);
        bool numeric = false;
        const int number = word.toInt(&numeric);
        int calendar = 0;
        if (numeric && number >= 1 && number <= 31) {
            token.flags |= kDateTokenDay;
        } else if (numeric && number >= 100 && number <= 2999) {
            // With several numbers in this range the highest is taken as the year. Numbers from 32
            // to 99 are neither day nor year and count as ordinary words.
            token.flags |= kDateTokenYear;
            if (number > best) {
                best = number;
                year = int(i);
                wordAfterYear = false;
            }
        } else if (ParseMonthName(word, calendar) > 0) {
            token.flags |= kDateTokenMonth;
        }
    }
    if (year < 0 || wordAfterYear)
        return 0;
    // Ends on the first word before the year that is no day or month, or at -1 when the date
    // reaches back to the start of the text. In "Ames, 12 Mar 1850" it stops at "Ames".
    int lead = year - 1;
    while (lead >= 0 && (tokens.at(lead).flags & (kDateTokenDay | kDateTokenMonth | kDateTokenSeparator)))
        --lead;
    const auto split = [&](int from, int sortDate) {
        text = TrimEnd(text.left(tokens.at(from).start), u" ,;.:");
        return sortDate;
    };
    // The word before the date may belong to it, like "about" in "Ames, about 1850". It is tried
    // only if it opens the text or follows list punctuation and one or two blanks, so the last
    // word of a longer name is not drawn in. If the parser rejects it, the date is tried without
    // the word.
    if (lead >= 0 && !(tokens.at(lead).flags & kDateTokenYear) && lead + 1 < tokens.size()
        && (tokens.at(lead + 1).flags & kDateTokenSpace)) {
        const bool first = lead == 0;
        const bool afterList = lead >= 3 && (tokens.at(lead - 1).flags & kDateTokenSpace)
            && (tokens.at(lead - 2).flags & kDateTokenListPunctuation);
        const bool afterListTwoBlanks = lead >= 4 && (tokens.at(lead - 1).flags & kDateTokenSpace)
            && (tokens.at(lead - 2).flags & kDateTokenSpace) && (tokens.at(lead - 3).flags & kDateTokenListPunctuation);
        if (first || afterList || afterListTwoBlanks) {
            if (const int sortDate = TryDate(text, tokens.at(lead), dateText))
                return split(lead, sortDate);
        }
    }
    // Skips the separators between the leading word and the date, because a strict date must begin
    // with its first word. For "Ames, 12 Mar 1850" this moves from the comma to "12".
    int from = lead + 1;
    while (from < tokens.size() && (tokens.at(from).flags & kDateTokenSeparator))
        ++from;
    if (from >= tokens.size())
        return 0;
    if (const int sortDate = TryDate(text, tokens.at(from), dateText))
        return split(from, sortDate);
    dateText.clear();
    return 0;
}
