// The seeded random stress of deletes, merges, splits, moves and renames on
// a generated database: after every step no reference of the catalogue
// dangles and nothing outside the operation went. A short seed here; the
// long runs are the benchmark program's.
#include "database/OpenDocumentFixture.h"

#include "support/RecordStress.h"

namespace {

class RecordStressTest : public OpenDocumentTest
{
};

TEST_F(RecordStressTest, NoStepLeavesADanglingReferenceOrTakesWhatItDidNotOwn)
{
    const quint32 seed = qEnvironmentVariableIsSet("TAMRIX_STRESS_SEED")
        ? quint32(qEnvironmentVariableIntValue("TAMRIX_STRESS_SEED"))
        : 13u;
    RecordStress stress(*doc, seed);
    stress.Generate(200);
    ASSERT_TRUE(stress.Check().isEmpty()) << stress.Check().join(QLatin1Char('\n')).toStdString();
    const int people = int(count(QStringLiteral("Individuals")));
    for (int step = 0; step < 150; ++step) {
        const QString what = stress.Step();
        const QStringList problems = stress.Check();
        ASSERT_TRUE(problems.isEmpty()) << "seed " << seed << ", step " << step << " (" << what.toStdString()
                                        << "):\n" << problems.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    }
    // The steps did work: people went, and every kind of step ran.
    EXPECT_LT(count(QStringLiteral("Individuals")), people);
    for (int kind = 0; kind < RecordStress::kKindCount; ++kind)
        EXPECT_GT(stress.Count(RecordStress::Kind(kind)), 0) << RecordStress::kKindNames[kind];
}

} // namespace
