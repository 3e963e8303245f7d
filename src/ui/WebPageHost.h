// What the main window offers the web page windows: the address box with
// its busy mark, shown while a web page window is the active one, and the
// favourites menu, there while any web page window is open. The address box
// and the favourites open local pages in the web page window made last.
#pragma once

#include <QString>

#include <functional>

class QObject;

class CWebPageHost
{
public:
    virtual ~CWebPageHost();

    // The main window's host; none before it exists (tests of the window
    // alone run without one).
    static CWebPageHost* Main();
    static void Install(CWebPageHost* host);

    // A web page window was made: it becomes the one addresses are opened
    // in, and the favourites menu is there while it lives.
    virtual void AddWebView(QObject* view, std::function<void(const QString& address)> navigate) = 0;
    virtual void RemoveWebView(QObject* view) = 0;
    // The address box and busy mark shown (a web page window is active) or
    // hidden.
    virtual void ShowWebBands(bool show) = 0;
    // A page is being opened; then it is shown (the busy mark stops).
    virtual void StartAnimation() = 0;
    virtual void SetAddressText(const QString& text) = 0;
};
