// The sentence an event stores: nothing where the type's own sentence (in
// any language) or its chosen variant's would say the same.
#include "individuals/EventSentence.h"

#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/FamilyDbFixture.h"

#include <gtest/gtest.h>

namespace {

class EventSentenceTest : public FamilyDbTest
{
};

} // namespace

TEST_F(EventSentenceTest, ASentenceEqualToOneTheTypeHasIsStoredAsNull)
{
    db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence], [Reverse]) VALUES"
                               " ('BIRT', 1033, 'Birth', '[P] was born<d><p>.', '[O] had a child<d>.'),"
                               " ('BIRT', 1031, 'Geburt', '[P] wurde<d><p> geboren.', ''),"
                               " ('DEAT', 1033, 'Death', '[P] died<d>.', '')"));
    db->Execute(QStringLiteral("INSERT INTO [Event Templates] ([Tag], [Name], [Language], [Forward], [Reverse]) VALUES"
                               " ('BIRT', 'Stillborn', 1033, '[P] was stillborn<d>.', '[O] lost a child<d>.')"));
    CEventTagsSet tags(db);
    tags.Open();
    CEventTemplatesSet templates(db);
    templates.Open();
    auto stored = [&](const char* tag, const char* variant, bool reverse, const QString& text) {
        return StoredEventSentence(tags, templates, QString::fromLatin1(tag), QString::fromLatin1(variant), reverse, text);
    };
    const struct
    {
        const char* tag;
        const char* variant;
        bool reverse;
        const char* text;
        bool kept;
    } cases[] = {
        {"BIRT", "", false, "[P] was born<d><p>.", false},
        {"BIRT", "", false, "[P] wurde<d><p> geboren.", false}, // the German row says the same
        {"BIRT", "", false, "[P] was born<d><p>!", true},        // one character changed
        {"BIRT", "", true, "[O] had a child<d>.", false},
        {"BIRT", "", true, "[P] was born<d><p>.", true},         // the forward text on the reverse side
        {"DEAT", "", false, "[P] was born<d><p>.", true},        // another tag's sentence
        {"BIRT", "Stillborn", false, "[P] was stillborn<d>.", false},
        {"BIRT", "Stillborn", true, "[O] lost a child<d>.", false},
        {"BIRT", "", false, "[P] was stillborn<d>.", true},      // the variant's text without the variant
        {"BIRT", "", false, "", false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(stored(c.tag, c.variant, c.reverse, text), c.kept ? text : QString())
            << c.tag << " " << c.variant << " " << c.reverse << " " << c.text;
    }
}
