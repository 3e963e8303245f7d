/*
 * Keeps one notifier for the whole program and sets a watched pointer to null when the signal
 * names the document it points to.
 */
#include "database/DatabaseClosing.h"

#include "database/TamrixDoc.h"

CDatabaseClosing& CDatabaseClosing::Notifier()
{
    static CDatabaseClosing notifier;
    return notifier;
}

void CDatabaseClosing::ForgetOnClose(QObject* owner, CTamrixDoc*& database)
{
    CTamrixDoc** watched = &database;
    connect(&Notifier(), &CDatabaseClosing::closing, owner, [watched](QObject* closing) {
        if (*watched && static_cast<QObject*>(*watched) == closing)
            *watched = nullptr;
    });
}
