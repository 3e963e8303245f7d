// The nice value of this process's threads as the system reports them, read
// from /proc rather than through the program's own calls.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <sys/types.h>
#include <unistd.h>

// The thread's nice value: the 19th field of its stat line, the 17th after
// the parenthesised name. -100 when it cannot be read.
inline int NiceOfThread(pid_t tid)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
    if (!stat.open(QIODevice::ReadOnly))
        return -100;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 16 ? fields.at(16).toInt() : -100;
}

// The nice value of each thread of this process but the calling one, by
// thread ID.
inline QHash<int, int> NiceOfOtherThreads()
{
    QHash<int, int> nice;
    const pid_t self = gettid();
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const pid_t tid = pid_t(task.toInt());
        if (tid == self)
            continue;
        if (const int value = NiceOfThread(tid); value != -100)
            nice.insert(tid, value);
    }
    return nice;
}
