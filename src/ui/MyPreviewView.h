#pragma once

#include <QWidget>

#include <functional>

class QPrintPreviewWidget;
class QPrinter;

// The print preview of charts and reports: the pages as they will print,
// with the status bar naming the page shown and the last page of the range.
class CMyPreviewView : public QWidget
{
    Q_OBJECT

public:
    // paint draws the pages on the printer it is given.
    CMyPreviewView(QPrinter* printer, std::function<void(QPrinter*)> paint, QWidget* parent = nullptr);

    // "Page 3 of 12" or "Pages 3-4 of 12": the page, the next one when two
    // are shown, and the last page of the range.
    static QString PageNumberText(int page, int pagesShown, int lastPage);
    // Shows the status text for the page now shown.
    void OnDisplayPageNumber(int page, int pagesShown);
    QString statusText() const { return m_status; }
    QPrintPreviewWidget* preview() const { return m_preview; }
    void SetStatusSink(std::function<void(const QString&)> sink) { m_sink = std::move(sink); }

private:
    QPrintPreviewWidget* m_preview = nullptr;
    QString m_status;
    std::function<void(const QString&)> m_sink;
};
