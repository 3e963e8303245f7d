/*
 * Connects view kinds and file extensions to functions that build layout windows. Registration
 * gives the frame host a factory for report and web page kinds and an opener for report, web and
 * text files. A report or web opener makes a document, has the host open a view on it, and ties
 * the document's life to that view; a text file goes to a viewer and gets no document. The
 * factories check the document's class and give no window when it does not fit the kind.
 */
#include "views/layout/RegisterViews.h"

#include "ui/RichMessageBox.h"

#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "ui/FrameHost.h"
#include "views/layout/GenRepView.h"
#include "views/layout/GenWebView.h"
#include "views/layout/PageLayoutDocument.h"
#include "views/layout/VideoFrameGrabber.h"

#include <QFileInfo>
#include <QPointer>

namespace LayoutViews {

namespace {

// The document goes with the last window on it.
void TieDocumentToView(QObject* document, QWidget* view)
{
    // The document is the connection's context object, so the handler no longer runs once the
    // document is gone. deleteLater puts the deletion off until control is back in the event loop,
    // after the view's own destruction.
    QObject::connect(view, &QObject::destroyed, document, [document] {
        CFrameHost* host = CFrameHost::Main();
        if (!host || host->ViewsOf(document).isEmpty())
            document->deleteLater();
    });
}

QWidget* MakeReportView(QObject* document, int)
{
    auto* page = qobject_cast<CPageLayoutDocument*>(document);
    if (!page)
        return nullptr;
    return new CGenRepView(page);
}

QWidget* MakeWebView(QObject* document, int)
{
    auto* web = qobject_cast<CWebPageDocument*>(document);
    if (!web)
        return nullptr;
    return new CGenWebView(web);
}

} // namespace

QWidget* OpenReportDocument(std::unique_ptr<CPageLayoutDocument> document)
{
    CFrameHost* host = CFrameHost::Main();
    if (!host || !document)
        return nullptr;
    // From here no smart pointer holds the document. The frame takes it as a child, and a failed
    // opening below has to delete it by hand.
    CPageLayoutDocument* raw = document.release();
    if (auto* frame = dynamic_cast<QObject*>(host))
        raw->setParent(frame);
    QWidget* view = host->OpenView(kViewReport, raw, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
    if (!view) {
        delete raw;
        return nullptr;
    }
    TieDocumentToView(raw, view);
    return view;
}

QWidget* OpenWebPages(const QString& path, const QStringList& pageFiles)
{
    CFrameHost* host = CFrameHost::Main();
    if (!host)
        return nullptr;
    auto* document = new CWebPageDocument(dynamic_cast<QObject*>(host));
    // Filled in before OpenView, so that a view built on the document finds the path and the
    // pages.
    document->m_web.m_pathName = path;
    document->m_web.m_pageFiles = pageFiles;
    QWidget* view = host->OpenView(kViewWebPage, document, CFrameHost::kViewCreate | CFrameHost::kViewActivate);
    if (!view) {
        delete document;
        return nullptr;
    }
    TieDocumentToView(document, view);
    return view;
}

void RegisterViews()
{
    // Videos on charts and reports show their frame through the media
    // framework.
    InstallVideoFrameGrabber();
    for (int kind : {kViewReport, kViewReportSecond, kViewReportThird})
        CFrameHost::RegisterViewFactory(kind, MakeReportView);
    for (int kind : {kViewWebPage, kViewWebPageSecond, kViewWebPageThird, kViewWebPageFourth})
        CFrameHost::RegisterViewFactory(kind, MakeWebView);
    // Report files, and a report saved as RTF, open as reports again.
    for (const char* extension : {"trt", "rtf"}) {
        CFrameHost::RegisterFileOpener(QString::fromLatin1(extension), [](const QString& path) {
            QString error;
            std::unique_ptr<CPageLayoutDocument> document = CPageLayoutDocument::OpenReportFile(path, &error);
            if (!document) {
                // The reader's own text is shown when there is one; otherwise the bare file name
                // tells which file failed.
                ShowErrorText(error.isEmpty() ? QFileInfo(path).fileName() : error);
                return false;
            }
            return OpenReportDocument(std::move(document)) != nullptr;
        });
    }
    for (const char* extension : {"htm", "html"}) {
        CFrameHost::RegisterFileOpener(QString::fromLatin1(extension),
            [](const QString& path) { return OpenWebPages(path, {}) != nullptr; });
    }
    // A report saved as plain text has no pages to show: it opens in the
    // desktop's viewer (or the program's own box) and makes no report.
    CFrameHost::RegisterFileOpener(QStringLiteral("txt"), [](const QString& path) {
        if (!QFileInfo(path).isFile()) {
            ShowErrorText(QFileInfo(path).fileName());
            return false;
        }
        ShowFileInViewer(QFileInfo(path).fileName(), path);
        return true;
    });
}

} // namespace LayoutViews
