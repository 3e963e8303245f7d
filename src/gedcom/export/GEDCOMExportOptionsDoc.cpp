/*
 * Holds the settings of an export: it fills them with defaults by kind of export, adapts them to
 * the destination program, and saves them to and loads them from a small binary options file. The
 * defaults are laid down in steps that rely on the kind being set first, and the later steps
 * override the earlier ones. Saving and loading go through a writer and a reader that share one
 * positional format: values carry no names, so the order of fields in the two directions must stay
 * the same. Loading works on local copies until the whole file has proved readable. Opening a
 * document also makes sure that there is a database for the options to work on.
 */
#include "gedcom/export/GEDCOMExportOptionsDoc.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "gedcom/format/GEDCOMMessages.h"
#include "platform/FileKinds.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"

#include <QFile>
#include <QSaveFile>
#include <QRegularExpression>
#include <QtEndian>

namespace {

constexpr char kProductTag[4] = {'T', 'M', 'R', 'X'};
constexpr char kKindTag[4] = {'X', 'O', 'P', 'T'};
constexpr char kVersionTag[4] = {'3', '6', '0', '0'};
// Checked against both list counts before their loops run, so that a garbled count such as 2000000
// is refused instead of filling a list; the limit itself, 1048576, still passes.
constexpr qsizetype kMaxArchiveItems = 1 << 20; // more would be a damaged file

// Destination programs: identifier and long name by code.
struct Destination
{
    const char* identifier;
    // Empty where a program has no second name; DestinationCode must skip those, because every
    // string contains the empty one.
    const char* longName;
};
// The position in this table is the destination code that the switch in UpdateDestinationDefaults
// uses, so entries must not be reordered or inserted without changing its cases. FTW at position 3
// is case 3 there, PAF at position 6 is case 6. Entry 0 stands for no known program and is passed
// over by the searches.
constexpr Destination kDestinations[] = {
    {"", ""},
    {"ANSTFILE", "ANCESTRAL FILE"},
    {"BROSKEEP", "BROTHERS KEEPER"},
    {"FTW", "FAMILY TREE MAKER"},
    {"TAMRIX", ""},
    {"LEGACY", ""},
    {"PAF", "PERSONAL ANCESTRAL FILE"},
    {"ROOTSMAGIC", "ROOTS MAGIC"},
    {"TEMPLREADY", "TEMPLE READY"},
    {"TMG", "THE MASTER GENEALOGIST"},
    {"TAMVIEWER", ""},
};
constexpr int kDestinationCount = int(sizeof(kDestinations) / sizeof(kDestinations[0]));

// The framework archive's forms: 32-bit little-endian integers, strings as
// a Unicode mark, a length prefix and UTF-16 little-endian units.
class ArchiveWriter
{
public:
    // Takes an array of exactly four characters and writes no terminator, which is why the tags
    // are compared by length and not as C strings.
    void Tag(const char (&tag)[4]) { m_bytes.append(tag, 4); }
    void Int(qint32 value)
    {
        char b[4];
        qToLittleEndian<qint32>(value, b);
        m_bytes.append(b, 4);
    }
    // The mark is the bytes FF FE FF, since the word is stored low byte first. "AB" becomes FF FE
    // FF 02 41 00 42 00: mark, length in UTF-16 units, then the units.
    void String(const QString& text)
    {
        m_bytes.append(char(0xFF));
        Word(0xFFFE);
        const qsizetype n = text.size();
        // The length takes the shortest form that fits: one byte up to 254, FF and a word up to
        // 65533, and FF FF FF with 32 bits from there on. 300 is written as FF 2C 01. The word
        // FFFE is kept out of the lengths because the reader takes it for the Unicode mark.
        if (n < 0xFF) {
            m_bytes.append(char(n));
        } else if (n < 0xFFFE) {
            m_bytes.append(char(0xFF));
            Word(quint16(n));
        } else {
            m_bytes.append(char(0xFF));
            Word(0xFFFF);
            Int(qint32(n));
        }
        // The old size is remembered before the array grows, as it is where the units go; each
        // takes two bytes.
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + 2 * n);
        qToLittleEndian<quint16>(text.utf16(), n, m_bytes.data() + at);
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    void Word(quint16 value)
    {
        char b[2];
        qToLittleEndian<quint16>(value, b);
        m_bytes.append(b, 2);
    }
    QByteArray m_bytes;
};

// Reads what ArchiveWriter writes. A failure is sticky: after one read past the end, the later
// ones return zero or an empty string and do not move, so a caller can read a whole run of values
// and ask Ok() once at the end.
class ArchiveReader
{
public:
    explicit ArchiveReader(const QByteArray& bytes) : m_bytes(bytes) {}
    bool Ok() const { return m_ok; }
    bool Tag(char (&tag)[4])
    {
        if (!Need(4))
            return false;
        std::memcpy(tag, m_bytes.constData() + m_pos, 4);
        m_pos += 4;
        return true;
    }
    qint32 Int()
    {
        if (!Need(4))
            return 0;
        const qint32 v = qFromLittleEndian<qint32>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return v;
    }
    // Accepts strings with and without the Unicode mark; without it the length counts Latin-1
    // bytes, so 02 41 42 is "AB" too.
    QString String()
    {
        qint64 n = Byte();
        bool unicode = false;
        // FF says that a word follows. If that word is the mark FFFE, the real length begins after
        // it and may itself start with FF, so the byte and word steps are repeated.
        if (n == 0xFF) {
            n = Word();
            if (n == 0xFFFE) {
                unicode = true;
                n = Byte();
                if (n == 0xFF)
                    n = Word();
            }
            // Serves both kinds of string. The cast to unsigned keeps a length with the top bit
            // set positive. 70000 units arrive as FF FF FF 70 11 01 00.
            if (n == 0xFFFF)
                n = quint32(Int());
        }
        // Computed in 64 bits, so doubling the largest 32-bit length cannot overflow.
        const qint64 bytes = unicode ? 2 * n : n;
        // The bytes must be there before the string is sized, otherwise a damaged length could ask
        // for gigabytes of memory.
        if (!m_ok || !Need(bytes))
            return {};
        QString text;
        if (unicode) {
            text.resize(n);
            qFromLittleEndian<quint16>(m_bytes.constData() + m_pos, n, text.data());
        } else {
            text = QString::fromLatin1(m_bytes.constData() + m_pos, n);
        }
        m_pos += bytes;
        return text;
    }

private:
    // The one place where the bounds are checked; each read calls it before touching the bytes,
    // and it never sets m_ok back to true.
    bool Need(qint64 n)
    {
        if (!m_ok || n < 0 || m_pos + n > m_bytes.size())
            m_ok = false;
        return m_ok;
    }
    quint8 Byte()
    {
        if (!Need(1))
            return 0;
        return quint8(m_bytes.at(m_pos++));
    }
    quint16 Word()
    {
        if (!Need(2))
            return 0;
        const quint16 v = qFromLittleEndian<quint16>(m_bytes.constData() + m_pos);
        m_pos += 2;
        return v;
    }

    // A reference, not a copy: the byte array must outlive the reader, as the local one in Read
    // does.
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

bool SameTag(const char (&a)[4], const char (&b)[4])
{
    return std::memcmp(a, b, 4) == 0;
}

// The person selection in its own form: members, names, the twelve walk
// settings, the list choice and the switch bits.
void WriteSelection(ArchiveWriter& out, const CLineageStruct& s, int listChoice)
{
    out.Int(qint32(s.m_Members.size()));
    for (int member : s.m_Members)
        out.Int(member);
    out.Int(qint32(s.m_MemberNames.size()));
    for (const QString& name : s.m_MemberNames)
        out.String(name);
    // ReadSelection fills the same fields in the same order; a change to one list needs the same
    // change in the other.
    for (int value : {s.m_AncestorMode, s.m_AncestorDateLimit, s.m_AncestorGenerations, s.m_DescendantMode,
             s.m_DescendantDateLimit, s.m_DescendantGenerations, s.m_RelationFilter, s.m_UpwardMode,
             s.m_UpwardGenerations, s.m_DownwardMode, s.m_DownwardGenerations, s.m_SexFilter})
        out.Int(value);
    out.Int(listChoice);
    out.Int(s.m_OptionBits);
}

// The settings go into s, but the members and names go into lists of their own, leaving
// s.m_Members and s.m_MemberNames as the caller passed them. On false, s and the lists may be half
// filled, so the caller must pass copies.
bool ReadSelection(ArchiveReader& in, CLineageStruct& s, QList<int>& members, QStringList& names, int& listChoice,
    int version)
{
    const qint32 memberCount = in.Int();
    if (memberCount < 0 || memberCount > kMaxArchiveItems)
        return false;
    members.clear();
    // Without the Ok() test a file cut short would still append a zero for each member it
    // promised.
    for (qint32 i = 0; i < memberCount && in.Ok(); ++i)
        members.append(in.Int());
    const qint32 nameCount = in.Int();
    if (nameCount < 0 || nameCount > kMaxArchiveItems)
        return false;
    names.clear();
    for (qint32 i = 0; i < nameCount && in.Ok(); ++i)
        names.append(in.String());
    for (int* field : {&s.m_AncestorMode, &s.m_AncestorDateLimit, &s.m_AncestorGenerations, &s.m_DescendantMode,
             &s.m_DescendantDateLimit, &s.m_DescendantGenerations, &s.m_RelationFilter, &s.m_UpwardMode,
             &s.m_UpwardGenerations, &s.m_DownwardMode, &s.m_DownwardGenerations, &s.m_SexFilter})
        *field = in.Int();
    // The list choice lies between the walk settings and the switch bits only from this version
    // on. For a lower version it must not be read, or the bits would be taken for it.
    listChoice = version >= CGEDCOMExportOptionsDoc::kFileVersion ? in.Int() : 0;
    s.m_OptionBits = in.Int();
    return in.Ok();
}

} // namespace

// Shortens each path in a text to its file name: "see C:\My Files\tree.ged now" becomes "see
// tree.ged now". A slash right after a word character starts no match, so the relative "dir/a.txt"
// stays as it is.
QString CGEDCOMExportOptionsDoc::WithoutFolders(const QString& text)
{
    // A path begins after a blank, a quote or the start of a line, at a
    // drive, a share, a home folder or the root; its folders may hold
    // blanks, its file ends in an extension (a name with an extension and a
    // blank after it ends one path, so that two on a line stay two).
    static const QRegularExpression path(QStringLiteral(
        "(?<![\\w.:/\\\\])(?:[A-Za-z]:|~)?(?:[/\\\\](?:(?!\\.[A-Za-z0-9]{1,8}\\s)[^/\\\\\r\n])*)*"
        "[/\\\\]([^/\\\\\r\n]+?\\.[A-Za-z0-9]{1,8})(?!\\w)"));
    QString out = text;
    // The only capturing group is the file name; drive, home mark and folders are matched in
    // groups that do not capture and so drop out.
    out.replace(path, QStringLiteral("\\1"));
    return out;
}

CGEDCOMExportOptionsDoc::CGEDCOMExportOptionsDoc()
    : m_pSelection(std::make_unique<CLineageStruct>())
{
}

CGEDCOMExportOptionsDoc::~CGEDCOMExportOptionsDoc() = default;

void CGEDCOMExportOptionsDoc::Initialize(int kind)
{
    // kKindNew resets the options but keeps the kind they already have.
    if (kind != kKindNew)
        m_nKind = kind;
    CLineageStruct& s = *m_pSelection;
    s.m_AncestorMode = s.m_AncestorGenerations = s.m_DescendantMode = s.m_DescendantGenerations = 1;
    s.m_AncestorDateLimit = s.m_DescendantDateLimit = 0;
    s.m_RelationFilter = CLineageStruct::kFilterPreferred;
    s.m_UpwardMode = s.m_UpwardGenerations = s.m_DownwardMode = s.m_DownwardGenerations = 1;
    s.m_SexFilter = 0;
    s.m_OptionBits = 2;
    m_nSelectionListChoice = 0;
    if (m_nKind == kKindGedcom || m_nKind == kKindDatabase) {
        // The export selection starts from the whole database (list 6).
        m_SavedMembers = {-7};
        m_SavedMemberNames.clear();
    }
    m_bRestoreSelection = 1;
    SetContentDefaults();
    SetDefinitionDefaults();
    LoadDatabaseDefaults();
    SetFormatDefaults();
    if (m_nKind == kKindGedcom || m_nKind == kKindDatabase)
        m_nFormatIndex = 0;
}

// Works in two passes: the common switches are all turned on, then the two export kinds change
// some of them. The second pass must stay after the first, which sets the "referenced only"
// switches that it clears again.
void CGEDCOMExportOptionsDoc::SetContentDefaults()
{
    for (int* on : {&m_bAlternateNames, &m_bIdentifiers, &m_bAttributes, &m_bIndividualFlags, &m_bAllParentLinks,
             &m_bAlternateEvents, &m_nEvents, &m_nAddresses, &m_bGeneralNotes, &m_bResearchNotes, &m_nLiving,
             &m_bCitations, &m_bSources, &m_bReferencedSourcesOnly, &m_bResearchers, &m_bReferencedResearchersOnly,
             &m_bMedia, &m_bMediaInline})
        *on = 1;
    if (m_nKind == kKindGedcom || m_nKind == kKindDatabase) {
        const int database = m_nKind == kKindDatabase ? 1 : 0;
        // By default nothing is left behind: every source with its notes,
        // cited or not, and every researcher.
        m_bReferencedSourcesOnly = 0;
        m_bReferencedResearchersOnly = 0;
        // On for a database export, off for a GEDCOM export; with any other kind these switches
        // keep the value they had.
        for (int* field : {&m_bPlaces, &m_bCorrespondence, &m_bResearch, &m_bProjects, &m_bLists})
            *field = database;
        if (database)
            m_bResearchers = 1;
    }
}

// The language is reset for every kind, the definition switches only for the two export kinds: all
// on for a database export, all off for GEDCOM.
void CGEDCOMExportOptionsDoc::SetDefinitionDefaults()
{
    m_nLanguage = 0;
    if (m_nKind != kKindGedcom && m_nKind != kKindDatabase)
        return;
    const int on = m_nKind == kKindDatabase ? 1 : 0;
    for (int* field : {&m_bSourceTemplates, &m_bEventTemplates, &m_bIndividualFlagDefinitions,
             &m_bPlaceFlagDefinitions, &m_bMediaFlagDefinitions, &m_bIdentifierTypes})
        *field = on;
}

void CGEDCOMExportOptionsDoc::LoadDatabaseDefaults()
{
    DbDatabase* db = m_pDatabase ? m_pDatabase->GetDatabase() : nullptr;
    if (!db)
        return;
    m_strCopr = db->QueryValue(QStringLiteral("SELECT [Copyright] FROM [Tamrix] LIMIT 1")).toString();
    // The description is free text that may name files; their folders are stripped before it
    // becomes the header note.
    m_strHeaderNote
        = WithoutFolders(db->QueryValue(QStringLiteral("SELECT [Description] FROM [Tamrix] LIMIT 1")).toString());
    m_nSubmitter = db->QueryValue(QStringLiteral("SELECT [Researcher ID] FROM [Tamrix] LIMIT 1")).toInt();
    const bool found = db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Researchers] WHERE [ID] = ?"), {m_nSubmitter})
                           .toInt() > 0;
    // A submitter id without a researcher row is replaced only when there is exactly one
    // researcher, so that there is no doubt whom to take. With none or several the id stays as
    // read.
    if (!found && db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Researchers]")).toInt() == 1)
        m_nSubmitter = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Researchers] LIMIT 1")).toInt();
}

void CGEDCOMExportOptionsDoc::SetFormatDefaults()
{
    m_nLineWidth = 70;
    m_strDestination.clear();
    m_nCharSet = 1;
    m_bCitationMarkers = 0;
    m_nForm = 1;
    // A continuation is cut inside a word: readers that trim values would
    // lose a blank at either end of a cut.
    m_nSplitMode = 1;
    m_nDestination = 0;
    m_bMarkersChoice = m_bSplitChoice = m_bFormChoice = 1;
    m_bChangeDates = 1;
    // Comes after the common values because a database export overrides two of them, the citation
    // markers and the form.
    if (m_nKind == kKindGedcom) {
        m_bPrivateText = 0;
        m_bExcludedItems = 0;
    } else if (m_nKind == kKindDatabase) {
        m_bPrivateText = m_bExcludedItems = m_bUseTemplateFile = m_bCitationMarkers = 1;
        m_nForm = 0;
    }
}

// Applies what goes with m_nDestination. The choice flags are all raised first, then lowered for
// the settings that the destination fixes: code 6 sets markers, form and split mode and lowers all
// three flags, code 3 lowers only the one for the split mode. Cases that do not name the split
// mode leave it as it was.
void CGEDCOMExportOptionsDoc::UpdateDestinationDefaults()
{
    m_bMarkersChoice = m_bSplitChoice = m_bFormChoice = 1;
    switch (m_nDestination) {
    case 0: m_bCitationMarkers = 0; m_nForm = 1; break;
    case 1: case 5: case 7: case 8: case 9: m_bCitationMarkers = 1; m_nForm = 0; break;
    case 2: m_bCitationMarkers = 0; m_nForm = 1; m_bMarkersChoice = m_bFormChoice = 0; break;
    case 3: m_bCitationMarkers = 1; m_nForm = 0; m_nSplitMode = 0; m_bSplitChoice = 0; break;
    case 4: m_bCitationMarkers = 1; m_nForm = 0; m_nSplitMode = 0; break;
    case 6:
        m_bCitationMarkers = 0; m_nForm = 1; m_nSplitMode = 1;
        m_bMarkersChoice = m_bSplitChoice = m_bFormChoice = 0;
        break;
    case 10: m_bCitationMarkers = 0; m_nForm = 1; m_nSplitMode = 0; m_bMarkersChoice = m_bFormChoice = 0; break;
    default: break;
    }
}

// Finds the code for a destination text in three passes, from strict to loose, and returns 0 if
// none fits. Within a pass the first table entry that matches wins.
int CGEDCOMExportOptionsDoc::DestinationCode(const QString& destination)
{
    if (destination.isEmpty())
        return 0;
    // First pass: the text up to a blank or an opening bracket must equal an identifier, in any
    // case. "paf(5)" gives "paf" and so code 6.
    qsizetype end = 0;
    while (end < destination.size() && destination[end] != u' ' && destination[end] != u'(')
        ++end;
    const QString first = destination.left(end);
    for (int code = 1; code < kDestinationCount; ++code) {
        if (first.compare(QLatin1String(kDestinations[code].identifier), Qt::CaseInsensitive) == 0)
            return code;
    }
    // Second pass: an identifier anywhere in the text, but only as a whole word, for which the
    // text gets a blank at both ends and its brackets become blanks. "Export for (TMG)" turns into
    // a text holding " TMG " and gives 9.
    QString framed = u' ' + destination + u' ';
    framed.replace(u'(', u' ').replace(u')', u' ').remove(u'\'');
    framed = framed.toUpper();
    for (int code = 1; code < kDestinationCount; ++code) {
        if (framed.contains(u' ' + QLatin1String(kDestinations[code].identifier) + u' '))
            return code;
    }
    // Third pass: the long name as part of the text. Apostrophes were removed above, so "Brother's
    // Keeper 7" holds "BROTHERS KEEPER" and gives 2.
    for (int code = 1; code < kDestinationCount; ++code) {
        const QLatin1String name(kDestinations[code].longName);
        if (!name.isEmpty() && framed.contains(name))
            return code;
    }
    return 0;
}

// Builds the whole content in memory and hands it to the device in one write. The order here is
// the file format, and Read must follow it value by value.
bool CGEDCOMExportOptionsDoc::Write(QIODevice& file, const QString& activeDatabasePath)
{
    ArchiveWriter out;
    out.Tag(kProductTag);
    out.Tag(kKindTag);
    out.Tag(kVersionTag);
    QString databasePath = m_strDatabasePath;
    // A path already held comes first, then that of the attached database, and only then the one
    // the caller gives.
    if (databasePath.isEmpty())
        databasePath = m_pDatabase ? m_pDatabase->GetPathName() : activeDatabasePath;
    out.String(databasePath);
    out.Int(m_nKind);
    WriteSelection(out, *m_pSelection, m_nSelectionListChoice);
    // Read fetches exactly 33 integers here and 8 after the texts; a value added to either list
    // changes its count there too.
    for (int value : {m_nFormatIndex, m_bRestoreSelection, m_bAlternateNames, m_bIdentifiers, m_bAttributes,
             m_bIndividualFlags, m_bAllParentLinks, m_bAlternateEvents, m_nEvents, m_nAddresses, m_bGeneralNotes,
             m_bResearchNotes, m_nLiving, m_bPrivateText, m_bExcludedItems, m_bUseTemplateFile, m_bPlaces,
             m_bCitations, m_bSources, m_bReferencedSourcesOnly, m_bMedia, m_bMediaInline, m_bCorrespondence,
             m_bResearch, m_bResearchers, m_bReferencedResearchersOnly, m_bProjects, m_bLists, m_bSourceTemplates,
             m_bEventTemplates, m_bIndividualFlagDefinitions, m_bChangeDates, m_nCharSet})
        out.Int(value);
    out.String(m_strHeaderNote);
    out.String(m_strDestination);
    out.Int(m_nSubmitter);
    out.String(m_strCopr);
    for (int value : {m_nLineWidth, m_bCitationMarkers, m_nForm, m_nSplitMode, m_bIdentifierTypes,
             m_bPlaceFlagDefinitions, m_bMediaFlagDefinitions, m_nLanguage})
        out.Int(value);
    if (file.write(out.Bytes()) != out.Bytes().size())
        return false;
    // Reached only when every byte was accepted; the members just written then become the saved
    // ones.
    m_nFileVersion = kFileVersion;
    m_SavedMembers = m_pSelection->m_Members;
    m_SavedMemberNames = m_pSelection->m_MemberNames;
    return true;
}

// Checks the three tags, then reads the rest in the order of Write. On false the options are
// unchanged and the message is in error, which may be null if the caller does not want it.
bool CGEDCOMExportOptionsDoc::Read(QIODevice& file, QString* error, const QString& path)
{
    const QByteArray bytes = file.readAll();
    ArchiveReader in(bytes);
    const auto fail = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    char tag[4] = {};
    if (!in.Tag(tag) || !SameTag(tag, kProductTag))
        return fail(ResString(kMsgOptionsNotOptions).replace(QLatin1String("%s"), path));
    if (!in.Tag(tag) || !SameTag(tag, kKindTag))
        return fail(ResString(kMsgOptionsWrongKind));
    if (!in.Tag(tag))
        return fail(ResString(kMsgOptionsWrongKind));
    // The four digits are put together as a decimal number: '3', '6', '0', '0' gives 3, 36, 360,
    // 3600.
    int version = 0;
    for (char digit : tag)
        version = version * 10 + (static_cast<unsigned char>(digit) - '0');
    if (version != kFileVersion)
        return fail(ResString(kMsgOptionsVersion).replace(QLatin1String("%d"), QString::number(version)));

    // Everything is read before anything is taken: a damaged file leaves the
    // options as they were.
    const QString databasePath = in.String();
    const int kind = in.Int();
    // A copy of the present selection, so that whatever ReadSelection does not fill keeps its
    // current value when the copy is put back.
    CLineageStruct selection = *m_pSelection;
    QList<int> members;
    QStringList names;
    int listChoice = 0;
    if (!ReadSelection(in, selection, members, names, listChoice, version))
        return fail(ResString(kMsgOptionsWrongKind));
    // Collects both runs of integers, 33 and then 8, to be handed out by position below.
    QList<qint32> ints;
    for (int i = 0; i < 33; ++i)
        ints.append(in.Int());
    const QString headerNote = in.String();
    const QString destination = in.String();
    const int submitter = in.Int();
    const QString copr = in.String();
    for (int i = 0; i < 8; ++i)
        ints.append(in.Int());
    // One test covers all reads since the tags, because the reader's failure is sticky.
    if (!in.Ok())
        return fail(ResString(kMsgOptionsWrongKind));

    m_strDatabasePath = databasePath;
    m_nKind = kind;
    *m_pSelection = selection;
    // The members from the file are kept here; those in m_pSelection stay what they were before.
    m_SavedMembers = members;
    m_SavedMemberNames = names;
    m_nSelectionListChoice = listChoice;
    int at = 0;
    // The fields of both runs in file order, 41 in all, matching the size of ints; a field too
    // many would index past its end.
    for (int* field : {&m_nFormatIndex, &m_bRestoreSelection, &m_bAlternateNames, &m_bIdentifiers, &m_bAttributes,
             &m_bIndividualFlags, &m_bAllParentLinks, &m_bAlternateEvents, &m_nEvents, &m_nAddresses,
             &m_bGeneralNotes, &m_bResearchNotes, &m_nLiving, &m_bPrivateText, &m_bExcludedItems,
             &m_bUseTemplateFile, &m_bPlaces, &m_bCitations, &m_bSources, &m_bReferencedSourcesOnly, &m_bMedia,
             &m_bMediaInline, &m_bCorrespondence, &m_bResearch, &m_bResearchers, &m_bReferencedResearchersOnly,
             &m_bProjects, &m_bLists, &m_bSourceTemplates, &m_bEventTemplates, &m_bIndividualFlagDefinitions,
             &m_bChangeDates, &m_nCharSet, &m_nLineWidth, &m_bCitationMarkers, &m_nForm, &m_nSplitMode,
             &m_bIdentifierTypes, &m_bPlaceFlagDefinitions, &m_bMediaFlagDefinitions, &m_nLanguage})
        *field = ints.at(at++);
    m_strHeaderNote = headerNote;
    m_strDestination = destination;
    m_nSubmitter = submitter;
    m_strCopr = copr;
    m_nFileVersion = version;
    // The file holds only the destination's text, so the code is derived anew.
    // UpdateDestinationDefaults is not called, as it would overwrite the markers, form and split
    // mode just loaded.
    m_nDestination = DestinationCode(m_strDestination);
    return true;
}

bool CGEDCOMExportOptionsDoc::OpenFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    // An empty file counts as opened and leaves the options as they are, where Read would refuse
    // it for lack of a tag.
    if (file.size() == 0)
        return true;
    return Read(file, error, path);
}

// After loading, a database is looked for in order: the one already attached, the active one, then
// the one the file names. If there is none the result is false, although the options have by then
// been loaded.
bool CGEDCOMExportOptionsDoc::OnOpenDocument(const QString& path)
{
    QString error;
    if (!OpenFile(path, &error)) {
        ShowErrorText(error);
        return false;
    }
    if (m_pDatabase)
        return true;
    m_pDatabase = AppServices::activeDatabase();
    // A file names a database; a file from elsewhere could name any file,
    // so it is opened only when the user agrees.
    if (!m_pDatabase && !m_strDatabasePath.isEmpty()
        && YesNoBox(LoadMessageString(kMsgOptionsOpenDatabase), m_strDatabasePath)) {
        AppServices::openDatabaseFile(m_strDatabasePath);
        // Asked again instead of assuming that the opening worked; if there is still no active
        // database, the test below reports it.
        m_pDatabase = AppServices::activeDatabase();
    }
    if (!m_pDatabase) {
        InfoBoxRes(kMsgOptionsNoDatabase);
        return false;
    }
    return true;
}

bool CGEDCOMExportOptionsDoc::SaveFile(const QString& path, QString* error, const QString& activeDatabasePath)
{
    // Only an options file of its kind is replaced, and only by a whole one.
    if (FileKind existing = FileKind::Missing; !MayWriteOver(path, FileKind::ExportOptions, &existing)) {
        if (error)
            *error = SaveTargetRefusal(path, existing);
        return false;
    }
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit. If
    // opening or Write fails, commit is not reached and the existing file stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !Write(file, activeDatabasePath) || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
