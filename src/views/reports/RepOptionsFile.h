// The document of a report options window: the report options and the file
// they were read from or saved to (empty for new options).
#pragma once

#include "database/DatabaseClosing.h"
#include "reportdefs/RepOptionsDoc.h"

#include <QObject>
#include <QString>

class CRepOptionsFile : public QObject
{
    Q_OBJECT

public:
    explicit CRepOptionsFile(QObject* parent = nullptr) : QObject(parent)
    {
        CDatabaseClosing::ForgetOnClose(this, options.m_pDatabaseDoc);
    }

    CRepOptionsDoc options;
    QString path;
    bool modified = false;
};
