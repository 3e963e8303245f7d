/*
 * Wraps a page document for the windows that show it, passing its change hook on as the updated
 * signal. It also watches the document's database and lets go of it when that closes. Save first
 * purges hidden objects, then writes through the report itself or through the installed saver, and
 * leaves the reason for a failure in m_error.
 */
#include "views/layout/PageLayoutDocument.h"

#include "database/TamrixDoc.h"
#include "layout/PageEditState.h"
#include "reports/GenRepDoc.h"

#include <QFileInfo>

CPageLayoutDocument::CPageLayoutDocument(std::unique_ptr<CGenDoc> document, QObject* parent)
    : QObject(parent), m_document(std::move(document))
{
    // A null argument is replaced by an empty document, so the other methods use m_document
    // without testing it.
    if (!m_document)
        m_document = std::make_unique<CGenDoc>();
    m_document->m_updateViews = [this](int hint, CDrawObj* object) { emit updated(nullptr, hint, object); };
    if (CTamrixDoc* database = m_document->GetDatabaseDoc()) {
        connect(database, &CTamrixDoc::updateHint, this, [this, database](QObject*, int hint, QObject* object) {
            // Acts only on the closing of the very database this document still uses; other hints
            // and other objects pass by.
            if (!(hint & CTamrixDoc::kHintDatabaseClosing) || object != database
                || m_document->GetDatabaseDoc() != database)
                return;
            // Released before the signal, so views that react to it no longer find the closing
            // database in the document.
            m_document->ReleaseDatabase();
            emit updated(nullptr, CTamrixDoc::kHintDatabaseClosing, nullptr);
        });
    }
}

CPageLayoutDocument::~CPageLayoutDocument()
{
    // The hook captures this object, so it is cleared before the members are destroyed.
    m_document->m_updateViews = nullptr;
}

bool CPageLayoutDocument::IsReport() const
{
    return dynamic_cast<const CGenRepDoc*>(m_document.get()) != nullptr;
}

QString CPageLayoutDocument::Title() const
{
    // The file name wins, then a report's own title, then the document's text.
    if (!m_pathName.isEmpty())
        return QFileInfo(m_pathName).fileName();
    if (auto* report = dynamic_cast<const CGenRepDoc*>(m_document.get()); report && !report->m_title.isEmpty())
        return report->m_title;
    return m_document->m_DocText;
}

bool CPageLayoutDocument::Save(const QString& path)
{
    m_error.clear();
    // Deleted objects never reach a file or an output.
    if (CPageEditState::PurgeHidden(*m_document) > 0)
        emit purged();
    if (auto* report = dynamic_cast<CGenRepDoc*>(m_document.get())) {
        if (!report->OnSaveDocument(path)) {
            m_error = report->ErrorMessage();
            if (m_error.isEmpty())
                m_error = QStringLiteral("The report could not be written to %1.").arg(path);
            return false;
        }
    } else if (m_saver) {
        // The saver's text is both result and message: empty means it succeeded.
        m_error = m_saver(*m_document, path);
        if (!m_error.isEmpty())
            return false;
    } else {
        m_error = QStringLiteral("This document cannot be saved as a file.");
        return false;
    }
    // Exports (written-out reports and pictures of a chart) leave the
    // document's own file and its saved state alone.
    const QString suffix = QFileInfo(path).suffix().toLower();
    static const QStringList kExports{QStringLiteral("rtf"), QStringLiteral("htm"), QStringLiteral("html"),
        QStringLiteral("txt"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
        QStringLiteral("bmp"), QStringLiteral("svg"), QStringLiteral("pdf")};
    // Example: saving to Sales.PDF gives the suffix "pdf", so the path and the modified flag stay
    // as they were.
    if (!kExports.contains(suffix)) {
        m_pathName = path;
        m_document->SetModifiedFlag(false);
    }
    return true;
}

std::unique_ptr<CPageLayoutDocument> CPageLayoutDocument::OpenReportFile(const QString& path, QString* error)
{
    auto report = std::make_unique<CGenRepDoc>();
    if (!report->OnOpenDocument(path)) {
        if (error)
            *error = report->ErrorMessage();
        return nullptr;
    }
    // A report just read counts as unchanged.
    report->SetModifiedFlag(false);
    auto document = std::make_unique<CPageLayoutDocument>(std::move(report));
    document->SetPathName(path);
    return document;
}

void CPageLayoutDocument::UpdateAllViews(QObject* sender, int hint, CDrawObj* object)
{
    emit updated(sender, hint, object);
}
