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
#include "platform/db/DbException.h"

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

    CGEDCOMExporter::Result result = CGEDCOMExporter::Result::Done;
    bool failed = false;
    int written = 0;
    QString work;
    // The file is written into a work file first; when the chosen character
    // set cannot hold some characters the user is asked before the target
    // is touched, and the run is made again in UTF-8 when so chosen.
    bool asked = false;
    for (bool again = true; again;) {
        again = false;
        work = MakeWorkFile(m_path);
        CEncodedTextFile file;
        if (work.isEmpty() || !file.Open(work, ExportFileFlags(options.m_nCharSet))) {
            if (!work.isEmpty())
                QFile::remove(work);
            ErrorBox(ResString(kMsgExportCannotCreate), QDir::toNativeSeparators(m_path));
            return false;
        }
        file.SetCodePage(GedcomAnsiCodePage());
        result = CGEDCOMExporter::Result::Done;
        failed = false;
        written = 0;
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
        const int lost = file.UnmappableCount();
        file.Close();
        CloseImportRecordsets();
        AppServices::progress().Close();
        if (failed || result != CGEDCOMExporter::Result::Done || lost <= 0)
            break;
        // Asked once: a run in the set chosen then is final, and says what
        // it replaced.
        if (asked) {
            m_charactersReplaced = lost;
            break;
        }
        asked = true;
        switch (AskCharacterSet(options, lost)) {
        case IDYES:
            QFile::remove(work);
            again = true;
            break;
        case IDNO:
            m_charactersReplaced = lost;
            break;
        default:
            QFile::remove(work);
            return false;
        }
    }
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
