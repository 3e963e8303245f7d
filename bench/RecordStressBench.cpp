// The long runs of the record stress: seeded random deletes, merges,
// splits, moves and renames on a generated database, with every reference
// swept after each step. Prints, per seed, the steps run, the problems found
// and the time taken; exits non-zero when a problem was found.
//
// Usage: bench_RecordStressBench [seeds] [people] [steps] [derived-field check every n steps] [first seed]
#include "database/TamrixDoc.h"
#include "prefs/OptionsDoc.h"
#include "support/RecordStress.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList args = app.arguments();
    const int seeds = args.size() > 1 ? args.at(1).toInt() : 10;
    const int people = args.size() > 2 ? args.at(2).toInt() : 400;
    const int steps = args.size() > 3 ? args.at(3).toInt() : 400;
    // Derived fields are recomputed for every row after every this many steps.
    const int derivedEvery = args.size() > 4 ? std::max(1, args.at(4).toInt()) : 1;
    // The first seed, so that a long run can be shared among processes.
    const int firstSeed = args.size() > 5 ? args.at(5).toInt() : 1;
    COptionsDoc options;
    SetOptionsDoc(&options);
    int failures = 0;
    qint64 totalMs = 0;
    for (int seed = firstSeed; seed < firstSeed + seeds; ++seed) {
        QTemporaryDir dir;
        CTamrixDoc doc;
        if (!doc.OnNewDocument(dir.filePath(QStringLiteral("Stress.tdb"))))
            qFatal("cannot create the stress database");
        RecordStress stress(doc, quint32(seed));
        QElapsedTimer timer;
        timer.start();
        stress.Generate(people);
        int done = 0;
        QString firstProblem;
        for (; done < steps; ++done) {
            const QString what = stress.Step();
            const QStringList problems = stress.Check((done + 1) % derivedEvery == 0 || done + 1 == steps);
            if (!problems.isEmpty()) {
                firstProblem = what + QStringLiteral(": ") + problems.first();
                ++failures;
                break;
            }
        }
        const qint64 ms = timer.elapsed();
        totalMs += ms;
        std::printf("seed %3d: %d people, %d steps, %lld ms, %s\n", seed, people, done, static_cast<long long>(ms),
            firstProblem.isEmpty() ? "no dangling reference, nothing taken" : qPrintable(firstProblem));
        for (int kind = 0; kind < RecordStress::kKindCount; ++kind)
            std::printf("    %-18s %d\n", RecordStress::kKindNames[kind], stress.Count(RecordStress::Kind(kind)));
        doc.disconnect();
    }
    std::printf("%d seeds, %d with a problem, %lld ms in all\n", seeds, failures, static_cast<long long>(totalMs));
    SetOptionsDoc(nullptr);
    return failures == 0 ? 0 : 1;
}
