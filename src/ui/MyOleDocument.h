#pragma once

#include "ui/MyDocument.h"

// The base of the page-layout documents (charts and reports). It saves as
// the plain documents do and opens its file itself, so that an empty file
// is an empty document rather than an error.
//
// Guarantees: a file that cannot be opened or read is reported and leaves
// the document empty and unmodified; an empty file gives an empty,
// unmodified document.
class CMyOleDocument : public CMyDocument
{
    Q_OBJECT

public:
    explicit CMyOleDocument(QObject* parent = nullptr);

    bool OnOpenDocument(const QString& path);
    // Reads the contents; false on damaged data.
    virtual bool ReadContents(QIODevice& file);
    // Empties the document.
    virtual void DeleteContents() {}
};
