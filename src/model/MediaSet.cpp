/*
 * Reads and writes media records and keeps their name, kind, format and file path in a consistent
 * form. A save through Update first lets the save rules fill gaps in the members, then has the
 * base write the row, and last hands the description to SyncSavedTexts. Relinking and note storing
 * take the same route, so they get the same rules. Both move the set to the record they work on,
 * so the current row may be another one afterwards. Paths are compared with folders by one helper,
 * whose null result means that the path lies elsewhere.
 */
#include "model/MediaSet.h"

#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/StringLoader.h"
#include "model/CopiedRow.h"
#include "model/FieldCodesLinkSet.h"
#include "model/NotesSet.h"
#include "model/RecordDeletion.h"
#include "model/RecordKinds.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"

#include <QUrl>

namespace {

// The kinds 1 to 5 give the string ids 41685 to 41689, so these strings have to stay in the order
// of the kind numbers.
constexpr int kStrKindExtensions = 41684; // + kind: the kind's extensions
constexpr int kStrAskDeleteMedia = 2620;
constexpr int kStrAskRelink = 1925;

// The stored form's quoted words: "data"\ and "pref"\.
QString StoredForm(const QString& word, const QString& rest)
{
    return QLatin1Char('"') + word + QLatin1Char('"') + QLatin1Char('\\') + rest;
}

// The folder with a separator at its end: the kind of separator it already
// uses, a backslash when it uses none.
QString WithTrailingSeparator(const QString& folder)
{
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + (folder.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\'));
}

// The rest of path after folder (letter case ignored); null when path does
// not lie below it.
QString RestBelow(const QString& folder, const QString& path)
{
    if (folder.isEmpty())
        return QString();
    const QString prefix = WithTrailingSeparator(folder);
    if (!path.startsWith(prefix, Qt::CaseInsensitive))
        return QString();
    return path.mid(prefix.size());
}

// Whether the text is an internet address as the URL parser takes one: a
// scheme the program opens and a host.
bool IsInternetAddress(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    // A path such as C:/a.jpg can parse as a URL with the scheme c, so the scheme is checked
    // against the list. A host name without a scheme fails as well.
    const QString scheme = url.scheme().toLower();
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
        QStringLiteral("gopher"), QStringLiteral("news")};
    return schemes.contains(scheme) && !url.host().isEmpty();
}

// Without a database or the table the folder is empty, which RestBelow treats as matching nothing.
QString DataFolderOf(DbDatabase* db)
{
    if (!db || !db->HasTable(QStringLiteral("Tamrix")))
        return QString();
    return db->QueryValue(QStringLiteral("SELECT [Data Folder] FROM [Tamrix] LIMIT 1")).toString();
}

} // namespace

CMediaSet::CMediaSet(DbDatabase* database)
    : CIDNameSet(database)
{
    m_RecordKind = kKindMedia;
}

QString CMediaSet::GetDefaultSQL() const
{
    return QStringLiteral("[Multimedia]");
}

// A column added here also needs a line in ClearFields, or a new row would start with the value of
// the row before it, and one in AddCopy if copies are to carry it.
void CMediaSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Long(QStringLiteral("[Subject]"), m_Subject);
    fx.Long(QStringLiteral("[Setting]"), m_Setting);
    fx.Text(QStringLiteral("[Title]"), m_Title);
    fx.Long(QStringLiteral("[Media Type]"), m_MediaType);
    fx.Text(QStringLiteral("[Media Format]"), m_MediaFormat);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Text(QStringLiteral("[File Name]"), m_FileName);
    fx.Binary(QStringLiteral("[Blob]"), m_Blob);
    fx.Long(QStringLiteral("[Creation Sort Date]"), m_CreationSortDate);
    fx.Text(QStringLiteral("[Creation Date]"), m_CreationDate);
    fx.Text(QStringLiteral("[Location]"), m_Location);
    fx.Text(QStringLiteral("[Condition]"), m_Condition);
    fx.Text(QStringLiteral("[Caption]"), m_Caption);
    fx.Text(QStringLiteral("[Description]"), m_Description);
    fx.Long(QStringLiteral("[Preferred Size]"), m_PreferredSize);
    fx.Double(QStringLiteral("[StartPos]"), m_StartPos);
    fx.Double(QStringLiteral("[PreviewPos]"), m_PreviewPos);
    fx.Double(QStringLiteral("[StopPos]"), m_StopPos);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

// ---- Kinds ------------------------------------------------------------------

QStringList CMediaSet::KindExtensions(int kind)
{
    if (kind < kPicture || kind > kDocument)
        return {};
    // Skipping empty parts keeps a trailing semicolon from adding an empty extension, which a file
    // without one would match: JPG;PNG; gives two entries, not three.
    return LoadProgramString(kStrKindExtensions + kind).toUpper().split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

int CMediaSet::KindOfFile(const QString& path)
{
    const QString extension = GetFileExtension(path).toUpper();
    if (extension.isEmpty())
        return kOtherFile;
    // The lists are tried in this order, so an extension that stands in two of them gets the
    // earlier kind. Web pages and documents are not tried and come out as kOtherFile.
    for (int kind : {kPicture, kSound, kVideo}) {
        if (KindExtensions(kind).contains(extension))
            return kind;
    }
    return kOtherFile;
}

// Filters 1 to 3 pass a single kind and 4 to 6 a pair of them. Web pages, documents, icons and
// other files pass only with filter 0.
bool CMediaSet::MatchesKindFilter(int filter) const
{
    switch (filter) {
    case 0: return true;
    case 1: return m_MediaType == kPicture;
    case 2: return m_MediaType == kSound;
    case 3: return m_MediaType == kVideo;
    case 4: return m_MediaType == kPicture || m_MediaType == kSound;
    case 5: return m_MediaType == kPicture || m_MediaType == kVideo;
    case 6: return m_MediaType == kSound || m_MediaType == kVideo;
    default: return false;
    }
}

bool IsMediaTypeSelected(int mask, int kind)
{
    if (kind < CMediaSet::kOtherFile || kind > CMediaSet::kIcon)
        return false;
    // Bit 0 stands for no kind: kOtherFile is bit 1 (mask value 2), kPicture bit 2 (4) and kIcon
    // bit 7 (128). The range check above also keeps the shift count valid.
    return (mask & (1 << (kind + 1))) != 0;
}

// ---- New rows and saves -----------------------------------------------------

void CMediaSet::ClearFields()
{
    m_ID = 0;
    m_Name.clear();
    m_Subject = 0;
    m_Setting = 0;
    m_Title.clear();
    m_MediaType = 0;
    m_MediaFormat.clear();
    m_Flags = 0;
    m_FileName.clear();
    m_Blob.clear();
    m_CreationSortDate = 0;
    m_CreationDate.clear();
    m_Location.clear();
    m_Condition.clear();
    m_Caption.clear();
    m_Description.clear();
    m_PreferredSize = 0;
    m_StartPos = 0.0;
    m_PreviewPos = 0.0;
    m_StopPos = 0.0;
}

void CMediaSet::AddNew()
{
    ClearFields();
    CIDNameSet::AddNew();
}

void CMediaSet::Update()
{
    // The rules change the members, so they have to run before the base writes them to the row.
    ApplySaveRules();
    // The text as written: after adding, the set stands again on the row it
    // stood on before.
    const QList<QPair<QString, QString>> texts {{QStringLiteral("MD"), m_Description}};
    CIDNameSet::Update();
    CFieldCodesLinkSet::SyncSavedTexts(*this, texts);
}

// Works on the members alone and writes nothing. The order matters: the name is settled first,
// then the kind, and then the format, which is checked against the extensions of that kind.
void CMediaSet::ApplySaveRules()
{
    // The record's name: its title, else the file's name in capitals.
    if (m_Name.isEmpty())
        m_Name = m_Title;
    if (m_Name.isEmpty()) {
        m_Name = GetFileBaseName(m_FileName);
        CapitaliseName(m_Name);
    }
    QString extension = GetFileExtension(m_FileName);
    if (extension.isEmpty())
        extension = m_MediaFormat;
    extension = extension.toUpper();
    bool derived = false;
    // Kinds outside 1 to 5 are derived, which includes 0 and 6; if nothing matches they stay as
    // they are. A kind from 1 to 5 is kept even when the file's extension belongs to another one.
    if (m_MediaType < kPicture || m_MediaType > kDocument) {
        if (!extension.isEmpty()) {
            m_MediaFormat = m_MediaFormat.toUpper();
            // The first kind whose list holds either the stored format or the file's extension
            // wins. With the format empty and the file a.jpg, the kind that lists JPG is taken and
            // the format becomes JPG. If the stored format is what matches, it stays, and derived
            // keeps the step below from replacing it.
            for (int kind = kPicture; kind <= kDocument && !derived; ++kind) {
                for (const QString& item : KindExtensions(kind)) {
                    if (item == m_MediaFormat) {
                        m_MediaType = kind;
                        derived = true;
                        break;
                    }
                    if (item == extension) {
                        m_MediaType = kind;
                        m_MediaFormat = extension;
                        derived = true;
                        break;
                    }
                }
            }
        }
        // This comes after the extension lists, so an address that ends in a listed extension gets
        // the kind of that extension and not kWebPage.
        if (!derived && IsInternetAddress(m_FileName))
            m_MediaType = kWebPage;
    }
    // A format that does not match the file takes the file's extension when
    // that is one of the kind's.
    if (!derived && (m_MediaFormat.isEmpty() || m_MediaFormat != extension) && m_MediaType >= kPicture
        && m_MediaType <= kDocument && !extension.isEmpty() && KindExtensions(m_MediaType).contains(extension))
        m_MediaFormat = extension;
    for (QString* text : {&m_Title, &m_FileName, &m_Location, &m_Condition, &m_Caption, &m_Description, &m_Name,
             &m_MediaFormat, &m_CreationDate}) {
        if (text->isEmpty())
            SetFieldText(*text, QString());
    }
}

int CMediaSet::AddCopy(const CMediaSet& source)
{
    return AddCopiedRow(*this, [&] {
        m_Name = source.m_Name;
        m_Subject = source.m_Subject;
        m_Setting = source.m_Setting;
        m_Title = source.m_Title;
        m_MediaType = source.m_MediaType;
        m_MediaFormat = source.m_MediaFormat;
        m_Flags = source.m_Flags;
        m_FileName = source.m_FileName;
        m_CreationSortDate = source.m_CreationSortDate;
        m_CreationDate = source.m_CreationDate;
        m_Location = source.m_Location;
        m_Condition = source.m_Condition;
        m_Caption = source.m_Caption;
        m_Description = source.m_Description;
        m_PreferredSize = source.m_PreferredSize;
        m_StartPos = source.m_StartPos;
        m_PreviewPos = source.m_PreviewPos;
        m_StopPos = source.m_StopPos;
    });
}

// ---- Paths ------------------------------------------------------------------

QString CMediaSet::MakeRelativePath(const QString& path)
{
    const QString data = RestBelow(DataFolderOf(GetDatabase()), path);
    if (!data.isNull())
        return StoredForm(QStringLiteral("data"), data);
    const QString preferred = RestBelow(GetOptionsDoc().PreferredFolder, path);
    if (!preferred.isNull())
        return StoredForm(QStringLiteral("pref"), preferred);
    return path;
}

int CMediaSet::RelinkFiles(const QString& folder, const QString& word)
{
    DbDatabase* db = GetDatabase();
    if (folder.isEmpty() || !db)
        return 0;
    // The matches are collected before anything is edited, so the question can give their number
    // and a No leaves the table untouched.
    QList<int> ids;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID], [File Name] FROM [Multimedia] ORDER BY [ID]"))) {
        if (!RestBelow(folder, row.value(1).toString()).isNull())
            ids.append(row.value(0).toInt());
    }
    if (ids.isEmpty())
        return 0;
    if (!YesNoBox(ResString(kStrAskRelink) + QStringLiteral(" (%d)"), int(ids.size())))
        return 0;
    if (!IsOpen())
        Open();
    int changed = 0;
    // The saves run as one unit: changed counts inside it, but it is returned only when the whole
    // run succeeded. A record that can no longer be found is skipped and not counted.
    const bool done = RunAllOrNothing(db, [&] {
        for (int id : std::as_const(ids)) {
            if (!FindByID(id))
                continue;
            Edit();
            m_FileName = StoredForm(word, RestBelow(folder, m_FileName));
            Update();
            ++changed;
        }
        return true;
    });
    return done ? changed : 0;
}

// ---- Notes --------------------------------------------------------------------

void CMediaSet::SetContentNote(const QString& text)
{
    // A row that has not been saved has no ID yet, so there is nothing to attach a note to.
    if (m_ID <= 0)
        return;
    CNotesSet notes(GetDatabase());
    notes.SetNoteText(QStringLiteral("M"), m_ID, QStringLiteral("C"), text, QString(), 0);
}

int CMediaSet::StoreNoteText(int id, const QString& noteType, const QString& text)
{
    if (noteType != QLatin1String("D") || !CanUpdate())
        return 0;
    if (FindByID(id)) {
        Edit();
        m_Description = text;
        Update();
    }
    return 1;
}

// The result only tells whether the note type is kept in the row. When the ID is not found, text
// keeps the value the caller gave it and the result is still 1.
int CMediaSet::LoadNoteText(int id, const QString& noteType, QString& text)
{
    if (noteType != QLatin1String("D"))
        return 0;
    if (FindByID(id))
        text = m_Description;
    return 1;
}

// ---- Deletion ---------------------------------------------------------------

int CMediaSet::DeleteWithLinks(int id, int options)
{
    return DeleteMedia(id, options);
}

int CMediaSet::DeleteMedia(int id, int options)
{
    // The links, list memberships, flags, content note, mark and row all
    // hang on the media record in the reference catalogue.
    return DeleteWithCatalogue(*this, id, options & kAskFirst, {0, kTypeMedia, kStrAskDeleteMedia});
}
