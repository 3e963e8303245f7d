// How many generations of ancestors and descendants a person has, as the
// options count them on the sample family (four generations below Thomas
// Hartwell).
#include "support/SampleDocumentFixture.h"

#include "charts/ChartOptionsDoc.h"

#include <gtest/gtest.h>

namespace {

class OptionsGenerationCountsTest : public SampleDocumentTest
{
};

TEST_F(OptionsGenerationCountsTest, AncestorsAndDescendantsAreCountedInGenerations)
{
    struct Case {
        int person;
        int ancestors;
        int descendants;
    };
    const Case cases[] = {
        {1, 0, 3},  // Thomas Hartwell: children, grandchildren, great-grandchildren
        {2, 0, 3},  // Eliza Brook, his wife
        {5, 1, 2},  // Ann Hartwell
        {16, 2, 1}, // Alfred Carver
        {28, 3, 0}, // David Carver
        {6, 0, 2},  // Joseph Carver, married in: no parents recorded
        {999, 0, 0}, // nobody
    };
    CChartOptionsDoc options;
    options.SetDefaults(CChartOptionsDoc::kDescendant);
    options.m_pDatabaseDoc = &doc;
    for (const Case& c : cases) {
        EXPECT_EQ(options.CountAncestorGenerations(c.person), c.ancestors) << c.person;
        EXPECT_EQ(options.CountDescendantGenerations(c.person), c.descendants) << c.person;
    }
    // Without a database nothing can be gathered.
    options.m_pDatabaseDoc = nullptr;
    EXPECT_EQ(options.CountDescendantGenerations(1), 0);
}

} // namespace
