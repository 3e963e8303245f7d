#include "shell/MainFrame.h"

#include <QApplication>
#include <QMdiArea>

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
{
    setCentralWidget(m_mdiArea);
    setWindowTitle(QApplication::applicationName());
    resize(1024, 720);
}
