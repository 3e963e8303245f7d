/*
 * Keeps the source templates: their labels, defaults and citation texts, the one global template
 * found by name, and the built-in ones found by key. A normal save asks the installed citation
 * service which usage flags the texts call for; copy and merge go straight to DbRecordset and
 * carry flags over instead. Formatting is handed to the same service, so one must be installed
 * before citations come out. Deleting a template also gives its sources a new type within one
 * transaction.
 */
#include "model/SourceTemplateSet.h"

#include "foundation/CountStrings.h"
#include "foundation/RichText.h"
#include "foundation/StringLoader.h"
#include "model/RecordTransaction.h"
#include "model/RecordsetOwner.h"
#include "model/SourcesSet.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <utility>

namespace {

constexpr int kTemplateAskFirst = 0x01;
constexpr int kStrCopySuffix = 1980;
constexpr int kStrAskDeleteTemplate = 2665;
constexpr int kStrTemplateDeleted = 2666;
constexpr int kStrTemplateDeleteCaption = 41659;
constexpr int kStrTemplateRowsDeleted = 41835;

const QString kGlobalTemplateName = QStringLiteral("Global Template");

// The pointer lives in a function so that it exists from the first use on, whatever the order in
// which other statics are set up. It is null until a service is installed.
std::unique_ptr<CCitationService>& InstalledService()
{
    static std::unique_ptr<CCitationService> service;
    return service;
}

// The content of one built-in template.
struct BuiltInDefinition {
    BuiltInTemplate which;
    const char* key;
    const char* name;
    int level;
    const char* titleLabel;
    const char* authorLabel;
    const char* subjectLabel;
    const char* primary;
    const char* secondary;
    const char* bibliography;
    const char* defaultName;
};

// The key, not the name, ties an entry to its row in the database, so changing a key here makes
// AddBuiltInTemplates add a second row. The first entry doubles as the fallback of Definition.
const BuiltInDefinition kBuiltIns[] = {
    {BuiltInTemplate::Bible, "BIBLE", "Bible", 1, "Title", "Owner", "Publisher",
        "[SOURCE TITLE]< ([PUB PLACE]: [PUBLISHER], [PUB DATE])><, [CD]>",
        "[SOURCE SHORT TITLE]<, [CD]>",
        "[SOURCE TITLE]. [PUB PLACE]: [PUBLISHER], [PUB DATE].",
        "[SOURCE TITLE]"},
    {BuiltInTemplate::Interview, "INTERVIEW", "Interview", 3, "Title", "Interviewee", "Interviewer",
        "[DOC AUTHOR], interview< by [DOC SUBJECT]>< ([DOC DATE])><, [DOC LOCATER]><, [REPOSITORY]><, [CD]>",
        "[DOC AUTHOR], interview<, [DOC DATE]><, [CD]>",
        "[DOC AUTHOR]. Interview< by [DOC SUBJECT]>< ([DOC DATE])>.< [REPOSITORY].>",
        "[DOC AUTHOR] interview"},
    {BuiltInTemplate::Authored, "AUTHORED", "Book, authored", 1, "Title", "Author", "Publisher",
        "[SOURCE AUTHOR], [ITAL][SOURCE TITLE][ITAL0]< ([PUB PLACE]: [PUBLISHER], [PUB DATE])><, [CD]>",
        "[SOURCE AUTHOR], [ITAL][SOURCE SHORT TITLE][ITAL0]<, [CD]>",
        "[SOURCE AUTHOR]. [ITAL][SOURCE TITLE][ITAL0]. [PUB PLACE]: [PUBLISHER], [PUB DATE].",
        "[SOURCE AUTHOR], [SOURCE SHORT TITLE]"},
    {BuiltInTemplate::Document, "DOCUMENT", "Document, unpublished", 3, "Title", "Creator", "Subject",
        "<[DOC AUTHOR], >[DOC TITLE]< ([DOC DATE])><, [DOC LOCATER]><, [REPOSITORY]><, [CD]>",
        "[DOC SHORT TITLE]<, [CD]>",
        "<[DOC AUTHOR]. >[DOC TITLE].< [REPOSITORY].>",
        "[DOC TITLE]"},
};

// A value without an entry gets the first one, so the reference is valid for any argument and
// lives as long as the program.
const BuiltInDefinition& Definition(BuiltInTemplate which)
{
    for (const BuiltInDefinition& definition : kBuiltIns) {
        if (definition.which == which)
            return definition;
    }
    return kBuiltIns[0];
}

QString Cut(const QString& text)
{
    return text.left(255);
}

} // namespace

CCitationService* GetCitationService()
{
    return InstalledService().get();
}

// The caller receives the service installed before and owns it; dropping the result destroys it,
// and pointers got earlier from GetCitationService then dangle. Passing null uninstalls the
// service.
std::unique_ptr<CCitationService> InstallCitationService(std::unique_ptr<CCitationService> service)
{
    return std::exchange(InstalledService(), std::move(service));
}

CSourceTemplateSet::CSourceTemplateSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

CSourceTemplateSet::~CSourceTemplateSet() = default;

QString CSourceTemplateSet::GetDefaultSQL() const
{
    return QStringLiteral("[Source Templates]");
}

void CSourceTemplateSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Language]"), m_Language);
    fx.Long(QStringLiteral("[Level]"), m_Level);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[Title Label]"), m_TitleLabel);
    fx.Text(QStringLiteral("[Author Label]"), m_AuthorLabel);
    fx.Text(QStringLiteral("[Qualifier Label]"), m_QualifierLabel);
    fx.Text(QStringLiteral("[Place Label]"), m_PlaceLabel);
    fx.Text(QStringLiteral("[Subject Label]"), m_SubjectLabel);
    fx.Text(QStringLiteral("[Date Label]"), m_DateLabel);
    fx.Text(QStringLiteral("[Locater Label]"), m_LocaterLabel);
    fx.Text(QStringLiteral("[Title Default]"), m_TitleDefault);
    fx.Long(QStringLiteral("[Author Type Default]"), m_AuthorTypeDefault);
    fx.Text(QStringLiteral("[Qualifier Default]"), m_QualifierDefault);
    fx.Text(QStringLiteral("[Subject Default]"), m_SubjectDefault);
    fx.Long(QStringLiteral("[Higher Source Default]"), m_HigherSourceDefault);
    fx.Text(QStringLiteral("[Primary]"), m_Primary);
    fx.Text(QStringLiteral("[Secondary]"), m_Secondary);
    fx.Text(QStringLiteral("[Bibliography]"), m_Bibliography);
    fx.Text(QStringLiteral("[Default Name]"), m_DefaultName);
    fx.Text(QStringLiteral("[Notes]"), m_Notes);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
    fx.Text(QStringLiteral("[Template Key]"), m_TemplateKey);
}

void CSourceTemplateSet::AddNew()
{
    CIDNameSet::AddNew();
    // The fields are cleared only when the base really began an add; otherwise the members still
    // belong to the current row and must stay as they are.
    if (GetEditMode() == dbEditAdd)
        ClearFields();
}

// Sets the starting values of a new row. The flags start at kFlagEditable rather than 0, and the
// change date at the current time. m_ID, m_Language and m_Researcher are not touched here, so
// callers must not count on them being reset.
void CSourceTemplateSet::ClearFields()
{
    for (QString* text : {&m_SubjectDefault, &m_TitleDefault, &m_Name, &m_Notes, &m_TitleLabel, &m_AuthorLabel,
             &m_QualifierLabel, &m_PlaceLabel, &m_SubjectLabel, &m_DateLabel, &m_LocaterLabel, &m_QualifierDefault,
             &m_Primary, &m_Secondary, &m_Bibliography, &m_DefaultName, &m_TemplateKey})
        text->clear();
    m_Level = 0;
    m_Flags = kFlagEditable;
    m_HigherSourceDefault = 0;
    m_AuthorTypeDefault = 0;
    m_ChangeDate = DbDateTime::CurrentDateTime();
}

void CSourceTemplateSet::Update()
{
    // Without a service the usage bits stay as they were stored, since there is nothing to work
    // them out with.
    if (CCitationService* service = GetCitationService()) {
        int usage = 0;
        int style = kStyleFootnote;
        // The style number goes up by one with each text, so this list must keep the order of the
        // style constants, which have to be consecutive from kStyleFootnote on.
        for (const QString* text : {&m_Primary, &m_Secondary, &m_Bibliography})
            usage |= service->ScanUsage(unsigned(style++), m_Level, *text);
        // Only the bits under kUsageMask are replaced: bits no longer used by the texts go, and
        // flags outside the mask, such as those a user set, survive the save.
        m_Flags = (m_Flags & ~kUsageMask) | (usage & kUsageMask);
    }
    // Notes can be a non-empty string and still hold no text; those are stored as empty.
    if (!m_Notes.isEmpty() && IsTextEmpty(m_Notes))
        m_Notes.clear();
    CIDNameSet::Update();
}

int CSourceTemplateSet::DeleteWithLinks(int id, int options)
{
    // Only the ask-first bit is passed on; other options have no effect on templates.
    return DeleteRecord(id, options & kTemplateAskFirst);
}

bool CSourceTemplateSet::IsGlobalTemplate() const
{
    return m_Name.compare(kGlobalTemplateName, Qt::CaseInsensitive) == 0;
}

CSourceTemplateSet::GlobalTexts CSourceTemplateSet::NewGlobalTemplateTexts()
{
    return GlobalTexts{
        QStringLiteral("<[?LEAD TEXT] ><[?EXCERPT] >[...]<. [?DOC NOTES]|. [?SOURCE NOTES]>< [?ANNOTATION]>"),
        QStringLiteral("<[?LEAD TEXT] ><[?EXCERPT] >[...]< [?ANNOTATION]>"), QString(), QString()};
}

// Opens the set when needed. Every failure, from a failed open to a missing row, comes back as 0,
// so callers need to test only for a positive id.
int CSourceTemplateSet::FindGlobalTemplate()
{
    if (!IsOpen() && !OpenChecked())
        return 0;
    const int id = FindByName(kGlobalTemplateName, false);
    return id > 0 ? id : 0;
}

int CSourceTemplateSet::FindOrCreateGlobalTemplate()
{
    if (const int id = FindGlobalTemplate(); id > 0)
        return id;
    if (!IsOpen() || !CanUpdate())
        return 0;
    // AddNew clears the fields, so the texts have to be set after it. The edit mode shows whether
    // the add began.
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    const GlobalTexts texts = NewGlobalTemplateTexts();
    m_Name = kGlobalTemplateName;
    m_Level = 1;
    m_Primary = texts.primary;
    m_Secondary = texts.secondary;
    m_Bibliography = texts.bibliography;
    m_DefaultName = texts.defaultName;
    Update();
    // An edit mode other than none after Update means the row was not saved; the pending add is
    // dropped so that the set can be used again.
    if (GetEditMode() != dbEditNone) {
        CancelUpdate();
        return 0;
    }
    // The new row is looked up by name to get its id.
    return FindByName(kGlobalTemplateName, false);
}

// Cuts the name at its first separator and drops the spaces left at the end: "Book, authored"
// gives "Book", and "Census (1880)" is cut at index 7 and trimmed to "Census". The search starts
// at index 1, so a separator in first place does not count: "(Draft) Map" stays whole.
QString CSourceTemplateSet::ShortTemplateName() const
{
    qsizetype cut = m_Name.size();
    for (qsizetype i = 1; i < m_Name.size(); ++i) {
        if (QStringView(u",;:([{<").contains(m_Name.at(i))) {
            cut = i;
            break;
        }
    }
    QString name = m_Name.left(cut);
    while (name.endsWith(u' '))
        name.chop(1);
    return name;
}

// Adds a row with the values of other and returns its id, or 0 on failure. It calls DbRecordset
// directly, so the flags are taken over rather than scanned again by Update. The template key
// stays empty from ClearFields, which keeps FindBuiltInTemplate from taking the copy for the
// built-in row.
int CSourceTemplateSet::CopyTemplate(CSourceTemplateSet& other, bool rename)
{
    if (!IsOpen() && !OpenChecked())
        return 0;
    try {
        DbRecordset::AddNew();
        ClearFields();
        // The suffix is joined before the cut, so the whole never passes 255 characters: a name of
        // 250 with a space and a suffix of 7 makes 258 and loses the last three.
        m_Name = Cut(rename ? other.m_Name + QLatin1Char(' ') + ResString(kStrCopySuffix) : other.m_Name);
        m_Level = other.m_Level;
        m_Flags = other.m_Flags;
        m_Notes = other.m_Notes;
        m_TitleLabel = other.m_TitleLabel;
        m_AuthorLabel = other.m_AuthorLabel;
        m_QualifierLabel = other.m_QualifierLabel;
        m_PlaceLabel = other.m_PlaceLabel;
        m_SubjectLabel = other.m_SubjectLabel;
        m_DateLabel = other.m_DateLabel;
        m_LocaterLabel = other.m_LocaterLabel;
        m_QualifierDefault = other.m_QualifierDefault;
        m_HigherSourceDefault = other.m_HigherSourceDefault;
        m_AuthorTypeDefault = other.m_AuthorTypeDefault;
        m_Primary = other.m_Primary;
        m_Secondary = other.m_Secondary;
        m_Bibliography = other.m_Bibliography;
        m_DefaultName = other.m_DefaultName;
        m_ChangeDate = other.m_ChangeDate;
        // Set for this one save, to keep the copied change date, and cleared on the error path
        // too; left on, it would affect later saves of this set.
        m_UpdateOptions |= kUpdateKeepStamps;
        DbRecordset::Update();
        m_UpdateOptions &= ~kUpdateKeepStamps;
    } catch (const DbException& e) {
        m_UpdateOptions &= ~kUpdateKeepStamps;
        if (GetEditMode() != dbEditNone)
            DbRecordset::CancelUpdate();
        // Within a transaction the exception must travel on, so that the code that began it can
        // undo the whole; a message and a 0 would let it carry on with half the work.
        if (InsideTransaction())
            throw;
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return 0;
    }
    // Moves to the row just saved, so that m_ID is the id of the copy.
    SetBookmarkSafe(GetLastModifiedBookmark());
    return m_ID;
}

// Fills the gaps of the current row from other, which is only read. A text or number already
// present wins; only empty texts and zero numbers are taken over. The set must be open, on a row
// and updatable, or the result is 0.
int CSourceTemplateSet::MergeTemplate(CSourceTemplateSet& other)
{
    if (!IsOpen() || IsEOF() || !CanUpdate())
        return 0;
    try {
        DbRecordset::Edit();
        for (auto [mine, theirs] : {std::pair{&m_Name, &other.m_Name}, {&m_Notes, &other.m_Notes},
                 {&m_TitleLabel, &other.m_TitleLabel}, {&m_AuthorLabel, &other.m_AuthorLabel},
                 {&m_QualifierLabel, &other.m_QualifierLabel}, {&m_PlaceLabel, &other.m_PlaceLabel},
                 {&m_SubjectLabel, &other.m_SubjectLabel}, {&m_DateLabel, &other.m_DateLabel},
                 {&m_LocaterLabel, &other.m_LocaterLabel}, {&m_TitleDefault, &other.m_TitleDefault},
                 {&m_QualifierDefault, &other.m_QualifierDefault}, {&m_SubjectDefault, &other.m_SubjectDefault},
                 {&m_Primary, &other.m_Primary}, {&m_Secondary, &other.m_Secondary},
                 {&m_Bibliography, &other.m_Bibliography}, {&m_DefaultName, &other.m_DefaultName}}) {
            if (mine->isEmpty() && !theirs->isEmpty())
                SetFieldText(*mine, *theirs);
        }
        for (auto [mine, theirs] : {std::pair{&m_Level, other.m_Level},
                 {&m_HigherSourceDefault, other.m_HigherSourceDefault},
                 {&m_AuthorTypeDefault, other.m_AuthorTypeDefault}}) {
            if (LongOrZero(*mine) == 0 && LongOrZero(theirs) != 0)
                SetFieldLong(*mine, theirs);
        }
        // The flags are united, not chosen: 0x1 here and 0x4 in other give 0x5. The save below
        // goes past this class's Update, so no new scan replaces them.
        SetFieldLong(m_Flags, LongOrZero(m_Flags) | LongOrZero(other.m_Flags));
        m_ChangeDate = DbDateTime::CurrentDateTime();
        // The date was assigned directly to the member, so it is marked as changed for the save to
        // write it.
        SetFieldDirty(&m_ChangeDate);
        DbRecordset::Update();
    } catch (const DbException& e) {
        if (GetEditMode() != dbEditNone)
            DbRecordset::CancelUpdate();
        if (InsideTransaction())
            throw;
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return 0;
    }
    return m_ID;
}

// The result tells only whether the note type is one kept in this table; it is true as well when
// the row is missing or the set cannot be updated. The save runs through Update, so notes without
// text end up empty.
bool CSourceTemplateSet::SetNotesText(int id, const QString& noteType, const QString& text)
{
    if (noteType != QLatin1String("G"))
        return false;
    if (CanUpdate() && FindByID(id)) {
        Edit();
        SetFieldText(m_Notes, text);
        Update();
    }
    return true;
}

bool CSourceTemplateSet::GetNotesText(int id, const QString& noteType, QString& text)
{
    if (noteType != QLatin1String("G"))
        return false;
    // Without such a row text keeps the caller's value.
    if (FindByID(id))
        text = m_Notes;
    return true;
}

// Deletes one template and finds a new type for its sources; returns 1, or 0 when nothing was
// deleted. With template 12 used by sources 5 and 8, row 12 goes first, then 5 and 8 each get a
// type guessed from the title, and a guess that is still 12 becomes 0.
int CSourceTemplateSet::DeleteRecord(int id, int flags)
{
    // An id of 0 stands for the current row, and stays 0 when there is none, which the next test
    // turns away.
    if (id == 0)
        id = (IsOpen() && !IsEOF() && !IsBOF()) ? m_ID : 0;
    if (id <= 0 || !FindByID(id) || !CanUpdate())
        return 0;
    DbDatabase* db = GetDatabase();
    // The sources of the template, listed before anything moves: the walk
    // must not follow rows whose key it changes.
    QList<int> sources;
    for (const QVariantList& row :
        db->Query(QStringLiteral("SELECT [ID] FROM [Sources] WHERE [Type] = ? ORDER BY [Name], [ID]"), {id}))
        sources.append(row.value(0).toInt());
    if ((flags & kTemplateAskFirst)
        && !ConfirmBox(ResCountString(kStrAskDeleteTemplate, {sources.size()}, 128), id, GetDisplayName(), int(sources.size())))
        return 0;
    int reassigned = 0;
    // The deletion and the source changes succeed or fail together, so no source is left pointing
    // at a deleted template because the walk broke off halfway.
    const bool done = RunAllOrNothing(db, [&] {
        if (!FindByID(id))
            return false;
        Delete();
        CSourcesSet walk(db);
        walk.Open();
        for (const int source : std::as_const(sources)) {
            // A source that can no longer be found is passed over and not counted, so the number
            // reported may be lower than the one asked about.
            if (!walk.FindByID(source))
                continue;
            walk.Edit();
            walk.GuessTypeFromTitle();
            // A database whose built-in template is the one going gives no template.
            if (walk.m_Type == id)
                walk.SetFieldLong(walk.m_Type, 0);
            walk.Update();
            ++reassigned;
        }
        return true;
    });
    if (!done)
        return 0;
    // The cached list counts are dropped only once the deletion has succeeded.
    if (CRecordsetOwner* document = GetRecordsetDocument(this))
        document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    if (flags & kTemplateAskFirst)
        MessageBoxRes(0, kStrTemplateDeleteCaption,
            FormatText(ResCountString(kStrTemplateRowsDeleted, {1}), 1) + QStringLiteral("; ")
                + FormatText(ResCountString(kStrTemplateDeleted, {1, reassigned}), 1, reassigned));
    return 1;
}

QString CSourceTemplateSet::FormatCitation(unsigned flags, CCitationsSet* citation, const QString& detail,
    CSourcesSet* document, CSourcesSet* source, const QString& templateText)
{
    CCitationService* service = GetCitationService();
    // With no service installed the citation is an empty string, not an error.
    if (!service)
        return QString();
    return service->FormatCitation(*this, flags, citation, detail, document, source, templateText);
}

// ---- Built-in templates ----------------------------------------------------------

int CSourceTemplateSet::FindBuiltInTemplate(DbDatabase* db, BuiltInTemplate which)
{
    if (!db || !db->IsOpen())
        return 0;
    // The search goes by key, so a built-in template is still found after its name was changed.
    // Among rows with the same key the lowest id wins.
    return db->QueryValue(QStringLiteral("SELECT [ID] FROM [Source Templates] WHERE [Template Key] = ? ORDER BY [ID] LIMIT 1"),
                 {QString::fromLatin1(Definition(which).key)})
        .toInt();
}

int CSourceTemplateSet::BuiltInTemplateLevel(BuiltInTemplate which)
{
    return Definition(which).level;
}

// Adds the built-in templates whose key is not there yet and returns how many, so it can be run
// again on the same database. A failure stops the loop, but rows added before it stay and are
// counted.
int CSourceTemplateSet::AddBuiltInTemplates(DbDatabase* db)
{
    if (!db || !db->IsOpen() || db->IsReadOnly())
        return 0;
    int added = 0;
    CSourceTemplateSet set(db);
    set.Open();
    // The same rows in every database: no date or researcher of their own.
    set.m_UpdateOptions |= kUpdateKeepStamps;
    for (const BuiltInDefinition& definition : kBuiltIns) {
        if (FindBuiltInTemplate(db, definition.which) > 0)
            continue;
        set.AddNew();
        if (set.GetEditMode() != dbEditAdd)
            break;
        set.m_Name = QString::fromUtf8(definition.name);
        set.m_TemplateKey = QString::fromLatin1(definition.key);
        set.m_Level = definition.level;
        set.m_TitleLabel = QString::fromUtf8(definition.titleLabel);
        set.m_AuthorLabel = QString::fromUtf8(definition.authorLabel);
        set.m_SubjectLabel = QString::fromUtf8(definition.subjectLabel);
        set.m_Primary = QString::fromUtf8(definition.primary);
        set.m_Secondary = QString::fromUtf8(definition.secondary);
        set.m_Bibliography = QString::fromUtf8(definition.bibliography);
        set.m_DefaultName = QString::fromUtf8(definition.defaultName);
        // AddNew has just put the current time here, so the date has to be emptied after it and
        // before the save.
        set.m_ChangeDate = DbDateTime();
        set.Update();
        // The row was not saved: the add is cancelled and the remaining templates are not tried.
        if (set.GetEditMode() != dbEditNone) {
            set.CancelUpdate();
            break;
        }
        ++added;
    }
    return added;
}
