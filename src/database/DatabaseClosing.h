// Family files closing, told to what outlives them. Chart and report options
// name the family file they were made for and stay in the program's cache
// after it closes; they must let it go before it is freed, or a command
// would reach freed memory (and a file opened later at the same address
// would be taken for the old one).
#pragma once

#include <QObject>

class CTamrixDoc;

class CDatabaseClosing : public QObject
{
    Q_OBJECT
public:
    static CDatabaseClosing& Notifier();

    // Clears database (a member of what owner holds) when the file it names
    // closes; the watch ends with owner.
    static void ForgetOnClose(QObject* owner, CTamrixDoc*& database);

signals:
    // The file (a CTamrixDoc) is closing: its tables are still open, its
    // windows are gone.
    void closing(QObject* database);
};
