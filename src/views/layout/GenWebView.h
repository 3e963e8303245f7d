// The web page window: a report written as web pages shown inside the
// program, stepping first, previous, next and last through the report's
// pages, back and forward through the pages seen, saving the set under
// another name and opening it in the user's browser.
#pragma once

#include "layout/GenWebDoc.h"
#include "ui/CommandTarget.h"

#include <QObject>
#include <QTextBrowser>

#include <functional>

// The window's document: the web page set.
class CWebPageDocument : public QObject
{
    Q_OBJECT
public:
    explicit CWebPageDocument(QObject* parent = nullptr) : QObject(parent) {}
    CGenWebDoc m_web;
};

class CGenWebView : public QTextBrowser, public CCommandTarget
{
    Q_OBJECT
public:
    enum : int {
        kCmdBack = 32869,
        kCmdForward = 32870,
        kCmdFirstPage = 59648,
        kCmdLastPage = 59649,
        kCmdNextPage = 59650,
        kCmdPreviousPage = 59651,
        kCmdOpen = 57601,
        kCmdSaveAs = 57603,
        kCmdCopy = 57634,
        kCmdSelectAll = 32852,
    };

    explicit CGenWebView(CWebPageDocument* document, QWidget* parent = nullptr);
    ~CGenWebView() override;

    bool IsCommandEnabled(int command) override;
    bool OnCommand(int command) override;
    QString CommandLabel(int command) override;

    // The shown page's file.
    QString ShownAddress() const;
    void Navigate(const QString& address);
    // Copies the set to a path; false (and a message) when something could
    // not be copied.
    bool SaveAs(const QString& path);
    // Opens the shown page in the user's browser.
    bool OpenInBrowser();

    // How the browser is started (tests record it): the program (empty:
    // the desktop's) and the file.
    using BrowserLauncher = std::function<bool(const QString& program, const QString& file)>;
    static BrowserLauncher SetBrowserLauncher(BrowserLauncher launcher);
    // Opens a file in the user's browser.
    static bool OpenFileInBrowser(const QString& file);

    CWebPageDocument* Document() const { return m_document; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The main window's address box and busy mark follow this window while
    // it is the active one.
    void FollowActivation();

    CWebPageDocument* m_document;
    bool m_followingActivation = false;
};
