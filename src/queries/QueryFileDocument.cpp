/*
 * Keeps a list of the existing query documents, which the constructor and destructor maintain, so
 * that a file already open can be found by its path.
 */
#include "queries/QueryFileDocument.h"

#include <QFileInfo>
#include <QList>

#include <utility>

namespace {

QList<CQueryFileDocument*>& OpenDocuments()
{
    static QList<CQueryFileDocument*> documents;
    return documents;
}

} // namespace

CQueryFileDocument::CQueryFileDocument(QObject* parent)
    : QObject(parent)
{
    OpenDocuments().append(this);
}

CQueryFileDocument::~CQueryFileDocument()
{
    OpenDocuments().removeAll(this);
}

CQueryFileDocument* CQueryFileDocument::FindOpen(const QString& path)
{
    // Both paths are made absolute before comparing, so a relative one also matches; documents
    // without a path are skipped.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (CQueryFileDocument* document : std::as_const(OpenDocuments())) {
        const QString own = document->m_query.m_strPathName;
        if (!own.isEmpty() && QFileInfo(own).absoluteFilePath() == wanted)
            return document;
    }
    return nullptr;
}
