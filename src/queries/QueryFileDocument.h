// A query file opened in a window of its own: the document the main window
// keeps that window by, holding the file's query. The window owns it: it
// goes when its window goes.
//
// Guarantees:
// - At most one document per file is listed as open at a time (paths
//   compared as absolute), so opening an open file finds its window.
#pragma once

#include "queries/QueryDoc.h"

#include <QObject>
#include <QString>

class CQueryFileDocument : public QObject
{
    Q_OBJECT

public:
    explicit CQueryFileDocument(QObject* parent = nullptr);
    ~CQueryFileDocument() override;

    CQueryDoc& query() { return m_query; }

    // The open document of a file; none when it is not open.
    static CQueryFileDocument* FindOpen(const QString& path);

private:
    CQueryDoc m_query;
};
