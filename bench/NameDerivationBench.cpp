// The derivation of a name's stored columns (name with its marks, surname,
// search and sound forms) as the name's save and the derived-field rebuild
// make them, on one thread, for 100,000 typed names.
#include "model/IndNamesSet.h"
#include "model/NameTypes.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <vector>

namespace {

// Names as a family file holds them: given names and surnames repeat, some
// with particles, accents, several given names or a suffix.
std::vector<QString> TypedNamesForDerivation(int count)
{
    const QStringList given = {QStringLiteral("John"), QStringLiteral("Mary"), QStringLiteral("William Henry"),
        QStringLiteral("Anna Maria"), QStringLiteral("Jos\u00e9"), QStringLiteral("Fran\u00e7oise"),
        QStringLiteral("Thomas"), QStringLiteral("Elizabeth Ann"), QStringLiteral("Johann Georg"),
        QStringLiteral("Margaret")};
    const QStringList surnames = {QStringLiteral("/Smith/"), QStringLiteral("/van /Berg/"),
        QStringLiteral("/M\u00fcller/"), QStringLiteral("/Garc\u00eda L\u00f3pez/"), QStringLiteral("/Jones/"),
        QStringLiteral("/O'Brien/"), QStringLiteral("/de la /Cruz/"), QStringLiteral("/Schwarzkopf/")};
    std::vector<QString> names;
    names.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        QString name = given.at(i % given.size()) + QLatin1Char(' ') + surnames.at((i / 7) % surnames.size());
        if (i % 13 == 0)
            name += QStringLiteral(", Jr");
        if (i % 5 == 0)
            name = QStringLiteral("Given%1 ").arg(i) + name; // a rare given name
        names.push_back(name);
    }
    return names;
}

void BM_DeriveNameColumns100k(benchmark::State& state)
{
    const std::vector<QString> names = TypedNamesForDerivation(100000);
    const CIndNamesSet::NamePreferences preferences;
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString& name : names) {
            const CIndNamesSet::DerivedColumns columns =
                CIndNamesSet::DeriveColumns(name, QString(), kNameClassFull, 0, preferences);
            total += columns.phoneticName.size() + columns.searchName.size();
        }
        benchmark::DoNotOptimize(total);
    }
    state.counters["names"] = double(names.size());
}
BENCHMARK(BM_DeriveNameColumns100k)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
