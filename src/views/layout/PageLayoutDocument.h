// A chart or report as a window document: the page-layout document it
// holds, its file, and how it is saved. The windows on it are told of
// changes through the document's update hook.
//
// Guarantees:
//   * Saving removes the deleted (hidden) objects first, so no file and no
//     output ever holds them; the windows then forget their undo.
//   * A save that fails leaves the file as it was and says why.
#pragma once

#include "layout/GenDoc.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class CPageLayoutDocument : public QObject
{
    Q_OBJECT
public:
    // Writes a plain page document (charts made by the chart folder save
    // through their own); returns an error text, empty on success.
    using Saver = std::function<QString(CGenDoc& document, const QString& path)>;

    explicit CPageLayoutDocument(std::unique_ptr<CGenDoc> document, QObject* parent = nullptr);
    ~CPageLayoutDocument() override;

    CGenDoc* Doc() const { return m_document.get(); }
    // A report document (pages numbered, report commands).
    bool IsReport() const;
    QString PathName() const { return m_pathName; }
    void SetPathName(const QString& path) { m_pathName = path; }
    QString Title() const;
    void SetSaver(Saver saver) { m_saver = std::move(saver); }

    // Saves to a path (reports by extension: their file, RTF, HTML, text).
    bool Save(const QString& path);
    const QString& ErrorMessage() const { return m_error; }

    // Opens a report file; none (and the reason) when it cannot be read.
    static std::unique_ptr<CPageLayoutDocument> OpenReportFile(const QString& path, QString* error);

    // Tells the windows on the document (hint numbers of the page views).
    void UpdateAllViews(QObject* sender, int hint, CDrawObj* object);

signals:
    void updated(QObject* sender, int hint, CDrawObj* object);
    // The hidden objects were removed for good: nothing to undo.
    void purged();

private:
    std::unique_ptr<CGenDoc> m_document;
    QString m_pathName;
    QString m_error;
    Saver m_saver;
};
