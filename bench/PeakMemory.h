// The peak resident memory of the benchmark process, for the memory goals
// the benchmarks report beside their times.
#pragma once

#include <QByteArray>
#include <QFile>

// The peak resident memory of the process in MB; 0 where the system does not
// say.
inline double PeakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}
