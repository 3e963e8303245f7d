// CGEDCOMDoc::ExportGEDCOM: the output file, the run and its end message.
#include "gedcom/GEDCOMDoc.h"

#include "database/TamrixDoc.h"
#include "foundation/EncodedTextFile.h"
#include "foundation/StringLoader.h"
#include "gedcom/GEDCOMRecordsets.h"
#include "gedcom/export/GEDCOMExportMessages.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "gedcom/export/GEDCOMExporter.h"
#include "gedcom/format/GEDCOMCharsets.h"
#include "model/RecordTransaction.h"
#include "platform/FileKinds.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

#include <sys/stat.h>

namespace {

// Message styles of the end message.
constexpr int kStyleInformation = 1;
constexpr int kStyleError = 2;

// A file of our own beside the target, so that a run that does not complete
// never touches the target, and the rename at the end replaces it at once.
QString MakeWorkFile(const QString& target)
{
    const QFileInfo info(target);
    if (!info.absoluteDir().exists())
        return QString();
    QTemporaryFile work(info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".XXXXXX")));
    work.setAutoRemove(false);
    if (!work.open())
        return QString();
    return work.fileName();
}

bool ReplaceWith(const QString& work, const QString& target)
{
    // The work file is made readable by its owner alone; the file the user
    // gets has the mode of the file it replaces, or that of his other new
    // files.
    const QByteArray workName = QFile::encodeName(work);
    struct stat existing {};
    mode_t mode = 0;
    if (::stat(QFile::encodeName(target).constData(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::chmod(workName.constData(), mode) != 0)
        return false;
    return std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) == 0;
}

// The texts an export writes, by table: what the character-set question
// counts. Columns made from others (search and sound-alike forms, the
// surname kept beside the whole name) are left out, so that no character
// is counted twice.
const struct
{
    const char* table;
    const char* columns[16];
} kExportTextColumns[] = {
    {"Individual Names", {"Name"}},
    {"Events", {"Type", "Date", "Place Modifier", "Text", "Sentence", "Reverse", "Age Primary", "Age Spouse", "Age Other"}},
    {"Place Names", {"Name"}},
    {"Notes", {"Note"}},
    {"Citations", {"Where In Source", "Lead Text", "Excerpt Text"}},
    {"Contacts", {"Name", "Address 1", "Address 2", "Zip/Postal Code", "Telephone", "Fax", "E-Mail", "Web Link"}},
    {"Contact Links", {"Mailing Name"}},
    {"Multimedia", {"Title", "File Name", "Name", "Location", "Condition", "Description", "Media Format", "Creation Date"}},
    {"Witnesses", {"Role", "Template"}},
    {"Sources", {"Name", "Title", "Short Name", "Agency", "Author", "Qualifier", "Publisher", "Date", "Pub Original Date",
                    "Locater", "Media Type", "Source Text", "Citation Text", "Secondary Citation Text",
                    "Bibliography Text", "External Storage"}},
    {"Source Contents", {"Event", "Date"}},
    {"Researchers", {"Name"}},
};

// Whether UTF-8 text holds a character outside ASCII or a rich-text
// escape, which may stand for one: only such a text can hold a character
// that an 8-bit set lacks.
bool MayHoldUnwritable(const unsigned char* bytes, int size)
{
    for (int i = 0; i < size; ++i) {
        if (bytes[i] >= 0x80 || bytes[i] == '\\')
            return true;
    }
    return false;
}

// The characters of the database's texts that a file of these open flags
// cannot hold, counted before anything is written. The texts are looked at
// as the engine holds them, and only those that may hold such a character
// are made into strings and counted.
int CountUnwritableCharacters(DbDatabase& db, unsigned fileFlags, int codePage)
{
    if (fileFlags & (CEncodedTextFile::encodingUtf8 | CEncodedTextFile::encodingUtf16))
        return 0;
    int count = 0;
    for (const auto& table : kExportTextColumns) {
        QStringList columns;
        for (const char* column : table.columns) {
            if (!column)
                break;
            columns << u'[' + QLatin1String(column) + u']';
        }
        DbStatement statement(db.Handle(),
            QStringLiteral("SELECT %1 FROM [%2]").arg(columns.join(QStringLiteral(", ")), QLatin1String(table.table)));
        sqlite3_stmt* row = statement.Handle();
        while (statement.Step()) {
            for (int i = 0; i < columns.size(); ++i) {
                const unsigned char* bytes = sqlite3_column_text(row, i);
                if (!bytes || !MayHoldUnwritable(bytes, sqlite3_column_bytes(row, i)))
                    continue;
                QString text = statement.Text(i);
                if (text.contains(u'\\'))
                    text = CGEDCOMExporter::PlainText(text);
                count += CEncodedTextFile::UnwritableCount(fileFlags, codePage, text);
            }
        }
    }
    return count;
}

} // namespace

bool CGEDCOMDoc::ExportGEDCOM(CGEDCOMExportOptionsDoc& options)
{
    m_individualsExported = 0;
    m_charactersReplaced = 0;
    m_path = options.m_strOutputPath;
    CTamrixDoc* database = AppServices::activeDatabase();
    if (!database)
        database = options.m_pDatabase;
    if (!database || !database->GetDatabase() || m_path.isEmpty())
        return false;

    // A file of another kind is never replaced; a GEDCOM file only when the
    // user says so.
    if (!CheckSaveTarget(m_path, FileKind::Gedcom))
        return false;
    const QFileInfo target(m_path);
    if (target.exists() && !YesNoBox(ResString(kMsgExportReplace), QDir::toNativeSeparators(m_path)))
        return false;

    // Characters the chosen set cannot hold are counted before anything is
    // written, and the user chooses UTF-8, the replacements or no file.
    try {
        const int unwritable
            = CountUnwritableCharacters(*database->GetDatabase(), ExportFileFlags(options.m_nCharSet), GedcomAnsiCodePage());
        if (unwritable > 0) {
            const int answer = AskCharacterSet(options, unwritable);
            if (answer != IDYES && answer != IDNO)
                return false;
        }
    } catch (const DbException& error) {
        ShowOperationError(error);
        return false;
    }

    // The file is written into a work file first, so that a run that does
    // not complete never touches the target.
    CGEDCOMExporter::Result result = CGEDCOMExporter::Result::Done;
    bool failed = false;
    int written = 0;
    const QString work = MakeWorkFile(m_path);
    CEncodedTextFile file;
    if (work.isEmpty() || !file.Open(work, ExportFileFlags(options.m_nCharSet))) {
        if (!work.isEmpty())
            QFile::remove(work);
        ErrorBox(ResString(kMsgExportCannotCreate), QDir::toNativeSeparators(m_path));
        return false;
    }
    file.SetCodePage(GedcomAnsiCodePage());
    try {
        OpenImportRecordsets(*database, false);
        CGEDCOMExporter exporter(options, *database, *m_recordsets);
        result = exporter.Run(file, m_path);
        written = exporter.IndividualsWritten();
        failed = exporter.WriteFailed();
    } catch (const DbException& error) {
        AppServices::progress().Close();
        ShowOperationError(error);
        failed = true;
    }
    // What the set could not hold, as written: the end message says it.
    m_charactersReplaced = file.UnmappableCount();
    file.Close();
    CloseImportRecordsets();
    AppServices::progress().Close();
    m_individualsExported = written;

    if (!failed && result == CGEDCOMExporter::Result::Done && !ReplaceWith(work, m_path))
        failed = true;
    if (failed || result != CGEDCOMExporter::Result::Done)
        QFile::remove(work);

    if (failed) {
        ErrorBox(ResString(kMsgExportWriteFailed), QDir::toNativeSeparators(m_path));
        return false;
    }
    switch (result) {
    case CGEDCOMExporter::Result::SelectionFailed:
        ErrorBoxRes(kMsgExportSelectionFailed);
        return false;
    case CGEDCOMExporter::Result::Cancelled:
        MessageBoxRes(kStyleError, kMsgExportCancelledHead, QString::asprintf(qPrintable(ResString(kMsgExportCancelled)), written));
        return false;
    case CGEDCOMExporter::Result::Done:
        break;
    }
    QString done = QString::asprintf(qPrintable(ResString(kMsgExportDone)), written);
    if (m_charactersReplaced > 0)
        done += u' '
            + QString::asprintf(qPrintable(ResString(kMsgExportCharactersReplaced)), m_charactersReplaced,
                qPrintable(ExportCharSetWord(options.m_nCharSet)));
    MessageBoxRes(kStyleInformation, kMsgExportDoneHead, done);
    return true;
}

int CGEDCOMDoc::AskCharacterSet(CGEDCOMExportOptionsDoc& options, int unmappable)
{
    const int answer = YesNoCancelBox(ResString(kMsgExportCharsetQuestion), unmappable,
        ExportCharSetWord(options.m_nCharSet));
    if (answer == IDYES)
        options.m_nCharSet = kExportUtf8;
    return answer;
}
