// Going to a person whose name is typed into the individual view's header:
// the shown person and people not on file.
#include "individuals/IndividualNavigation.h"

#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"
#include "platform/MessageBoxes.h"

#include <gtest/gtest.h>

namespace {

class IndividualNavigationTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        john = AddPersonWithName(db, QStringLiteral("John /Lee/"), 1, QStringLiteral("M"));
        ann = AddPersonWithName(db, QStringLiteral("Ann /Cole/"), 1, QStringLiteral("F"));
    }
    int john = 0, ann = 0;
};

} // namespace

TEST_F(IndividualNavigationTest, ATypedNameGoesToThePersonItNamesAndCreatesNobody)
{
    TypedTarget target = TargetOfTypedName(*db, QStringLiteral("Ann Cole"), john, QStringLiteral("Who?"));
    EXPECT_EQ(target.kind, TypedTarget::Go);
    EXPECT_EQ(target.id, ann);
    EXPECT_EQ(TargetOfTypedName(*db, QStringLiteral("John Lee"), john, QString()).kind, TypedTarget::Stay) << "shown";
    EXPECT_EQ(TargetOfTypedName(*db, QString(), john, QString()).kind, TypedTarget::Stay);
    messages().Script(IDYES); // were a new person offered, the answer would add him
    EXPECT_EQ(TargetOfTypedName(*db, QStringLiteral("Zachary /Nobody/"), john, QString()).kind, TypedTarget::Stay);
    EXPECT_EQ(count(QStringLiteral("Individuals")), 2) << "nobody was added";
}
