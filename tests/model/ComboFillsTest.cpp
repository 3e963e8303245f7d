// The drop-down lists filled from per-language rows: the witness editor's
// roles, the event editor's templates and the identifier types. Each list
// shows a code once, in list order, in the words of the user-interface
// language, marks entries whose best row is in another language, and picks
// the entry (and the sentence) that the witness or event uses.
#include "FamilyDbFixture.h"

#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/WitnessesSet.h"
#include "platform/MemoryComboBox.h"
#include "prefs/OptionsDoc.h"

#include <QStringList>

#include <memory>

namespace {

// Fills in-memory combo boxes from role, template and identifier rows and compares their texts,
// item data and marks with expected lists. Two languages are in play: the one asked for is an
// argument of the fill call, while the interface language is read from the options object that the
// fixture registers globally. The role and template fixtures insert rows whose IDs reappear as
// item data, then a test sets the fields of the witness or event and calls Fill(). That call
// returns the sentence in use and can also empty the record's own sentence, so the fields are set
// anew for every case.
constexpr int kEnglishUS = 1033;
// A second English, used to show that a UK row serves a request for US English without being
// marked as foreign.
constexpr int kEnglishUK = 2057;
constexpr int kGerman = 1031;
constexpr int kFrench = 1036;

// Collects the entries in list order, so that one comparison covers wording, order and number of
// entries.
QStringList Texts(const CMemoryComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.GetCount(); ++i)
        texts << combo.GetLBText(i);
    return texts;
}

// Item data is the ID of the row behind an entry, with 0 or -1 for leading entries that have no
// row.
QList<qint64> Data(const CMemoryComboBox& combo)
{
    QList<qint64> data;
    for (int i = 0; i < combo.GetCount(); ++i)
        data << combo.GetItemData(i);
    return data;
}

// A mark means that the best row for the language asked for is in another language.
QList<bool> Marks(const CMemoryComboBox& combo)
{
    QList<bool> marks;
    for (int i = 0; i < combo.GetCount(); ++i)
        marks << combo.IsItemMarked(i);
    return marks;
}

class ComboFillsTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        options.Language = kEnglishUS;
        // The pointer to the member is registered, not a copy, so a test can switch the interface
        // language later by assigning options.Language.
        SetOptionsDoc(&options);
        // Rows already in these tables would mix with the test's own and upset the expected lists
        // and counts.
        for (const char* table : {"Event Roles", "Event Templates", "Identifier Types"})
            db->Execute(QStringLiteral("DELETE FROM [%1]").arg(QLatin1String(table)));
    }
    // The registered object is a member of the fixture, so the global pointer must be withdrawn
    // before the fixture is destroyed.
    void TearDown() override { SetOptionsDoc(nullptr); }

    // Stores an absent text as NULL, so the rows without a prompt or template have no value at all
    // in that column.
    static QVariant OrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

    // Returns the ID of the new row, which the tests then expect as item data.
    int AddRole(const QString& tag, const QString& role, int language, const QString& singular, int sequence,
        const QString& templateText = QString())
    {
        db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Role], [Language], [Singular], [Sequence], "
                                   "[Template]) VALUES (?, ?, ?, ?, ?, ?)"),
            {tag, role, language, OrNull(singular), sequence, OrNull(templateText)});
        return int(db->GetLastInsertRowId());
    }
    // The prompts are what the list shows; forward and reverse are the sentences that Fill() can
    // return.
    int AddTemplate(const QString& tag, const QString& name, int language, const QString& prompt,
        const QString& promptReverse, int sequence, const QString& forward, const QString& reverse)
    {
        db->Execute(QStringLiteral("INSERT INTO [Event Templates] ([Tag], [Name], [Language], [Prompt], "
                                   "[Prompt Reverse], [Sequence], [Forward], [Reverse]) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {tag, name, language, OrNull(prompt), OrNull(promptReverse), sequence, OrNull(forward), OrNull(reverse)});
        return int(db->GetLastInsertRowId());
    }

    COptionsDoc options;
};

// ---- Roles --------------------------------------------------------------------------

class RoleListTest : public ComboFillsTest
{
protected:
    void SetUp() override
    {
        ComboFillsTest::SetUp();
        // Rows of one role in several languages; the list shows each once.
        godparentEn = AddRole(QStringLiteral("BIRT"), QStringLiteral("GODPARENT"), kEnglishUS,
            QStringLiteral("Godparent"), 2, QStringLiteral("[W] stood godparent"));
        // The same role and sequence as the row above in another language; the two must make one
        // entry.
        godparentFr = AddRole(QStringLiteral("BIRT"), QStringLiteral("GODPARENT"), kFrench, QStringLiteral("Parrain"),
            2, QStringLiteral("[W] fut parrain"));
        // This role has neither a US English nor a French row, so both requests have to fall back.
        // Sequence 1 puts it ahead of the godparent, although it is inserted later.
        midwifeDe = AddRole(QStringLiteral("BIRT"), QStringLiteral("MIDWIFE"), kGerman, QStringLiteral("Hebamme"), 1);
        midwifeUk = AddRole(QStringLiteral("BIRT"), QStringLiteral("MIDWIFE"), kEnglishUK,
            QStringLiteral("Midwife (UK)"), 1, QStringLiteral("[W] delivered the child"));
        // The template holds an RTF escape for a character in a numbered font. A case below
        // expects it to equal plain text with č in that place.
        doctorFr = AddRole(QStringLiteral("BIRT"), QStringLiteral("DOCTOR"), kFrench, QStringLiteral("Médecin"), 3,
            QStringLiteral("[W] le m{\\f338\\'e8}decin"));
        // With no wording in any language, this role is shown by its code.
        nurseEn = AddRole(QStringLiteral("BIRT"), QStringLiteral("NURSE"), kEnglishUS, QString(), 4);
        // Belongs to another tag. If the tag were ignored, sequence 0 would bring it in ahead of
        // the other roles.
        AddRole(QStringLiteral("DEAT"), QStringLiteral("MOURNER"), kFrench, QStringLiteral("Pleureur"), 0);
        roles = std::make_unique<CEventRoleSet>(db);
        witness = std::make_unique<CWitnessesSet>(db);
        eventTag = std::make_unique<CEventTagsSet>(db);
        // The sentence that stands behind the second, standard entry.
        eventTag->m_Witnessed = QStringLiteral("[W] witnessed [WE]");
        roles->Open();
    }

    // Returns the sentence in use. The language here is the one asked for; the interface language
    // comes from options.
    QString Fill(int language = kFrench, const QString& preferred = QString())
    {
        return roles->FillRoleList(combo, QStringLiteral("BIRT"), *witness, *eventTag, language, nullptr, preferred);
    }

    int godparentEn = 0, godparentFr = 0, midwifeDe = 0, midwifeUk = 0, doctorFr = 0, nurseEn = 0;
    std::unique_ptr<CEventRoleSet> roles;
    std::unique_ptr<CWitnessesSet> witness;
    std::unique_ptr<CEventTagsSet> eventTag;
    CMemoryComboBox combo;
};

TEST_F(RoleListTest, EachRoleOnceInSequenceOrderInTheWordsOfTheInterfaceLanguage)
{
    // The best row for the asked language gives the ID and the mark; the
    // best row for the interface language gives the words, unless those are
    // empty or of another language (then the role code).
    const QString custom = ResString(41813);
    const QString standard = ResString(41699);
    struct Expect
    {
        int language;
        int uiLanguage;
        QStringList texts;
        QList<bool> marks;
        QList<qint64> data;
    };
    // In the first case the midwife has no French row, so the UK one is taken and marked, and its
    // words suit the English interface. The doctor has a French row, hence no mark, but no English
    // words, hence the code. In the third case the godparent has no German row and English is
    // chosen over French.
    const Expect cases[] = {
        {kFrench, kEnglishUS,
            {custom, standard, QStringLiteral("Midwife (UK)"), QStringLiteral("Godparent"), QStringLiteral("DOCTOR"),
                QStringLiteral("NURSE")},
            {false, false, true, false, false, true}, {0, 0, midwifeUk, godparentFr, doctorFr, nurseEn}},
        {kEnglishUS, kFrench,
            {custom, standard, QStringLiteral("MIDWIFE"), QStringLiteral("Parrain"), QStringLiteral("Médecin"),
                QStringLiteral("NURSE")},
            {false, false, false, false, true, false}, {0, 0, midwifeUk, godparentEn, doctorFr, nurseEn}},
        {kGerman, kGerman,
            {custom, standard, QStringLiteral("Hebamme"), QStringLiteral("GODPARENT"), QStringLiteral("DOCTOR"),
                QStringLiteral("NURSE")},
            {false, false, false, true, true, true}, {0, 0, midwifeDe, godparentEn, doctorFr, nurseEn}},
    };
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.language);
        // Set apart from the argument of Fill(), since the two languages decide different things:
        // this one the words, the other the ID and the mark.
        options.Language = c.uiLanguage;
        Fill(c.language);
        EXPECT_EQ(Texts(combo), c.texts);
        EXPECT_EQ(Marks(combo), c.marks);
        EXPECT_EQ(Data(combo), c.data);
    }
}

TEST_F(RoleListTest, TheWitnessesRoleAndTemplateChooseTheEntryAndTheSentence)
{
    const QString witnessed = eventTag->m_Witnessed;
    struct Case
    {
        const char* name;
        QString role;
        QString ownTemplate;
        QString preferred;
        // Positions in this list are 0 custom, 1 standard, 2 midwife, 3 godparent, 4 doctor and 5
        // nurse.
        int selected;
        QString result;
        QString templateAfter; // the witness's own template afterwards
        // The first entry changes its text and data when it stands for a role, either the one that
        // the witness's own sentence departs from or the preferred one.
        QString firstText;
        qint64 firstData;
    };
    const QString custom = ResString(41813);
    // An own template equal to the role's is redundant: it is emptied and the role's entry
    // selected. A differing one is kept and selects entry 0, which then names the role in
    // brackets. A preferred role relabels entry 0 without selecting it, and gives way when the
    // witness's own sentence already occupies that entry. In the last case the bracketed label is
    // "Médecin", where the list itself shows DOCTOR for an English interface.
    const Case cases[] = {
        {"role without own template", QStringLiteral("godparent"), QString(), QString(), 3,
            QStringLiteral("[W] fut parrain"), QString(), custom, 0},
        {"own template equal to the role's", QStringLiteral("GODPARENT"), QStringLiteral("[W] fut parrain"), QString(),
            3, QStringLiteral("[W] fut parrain"), QString(), custom, 0},
        {"equal once the escapes are characters", QStringLiteral("DOCTOR"), QStringLiteral("[W] le mčdecin"),
            QString(), 4, QStringLiteral("[W] le m{\\f338\\'e8}decin"), QString(), custom, 0},
        {"own template of its own", QStringLiteral("GODPARENT"), QStringLiteral("[W] carried the child"), QString(),
            0, QStringLiteral("[W] carried the child"), QStringLiteral("[W] carried the child"),
            QStringLiteral("(Godparent)"), godparentFr},
        {"no role, no template", QString(), QString(), QString(), 1, witnessed, QString(), custom, 0},
        {"no role, the tag's sentence", QString(), witnessed, QString(), 1, witnessed, QString(), custom, 0},
        {"no role, a sentence of its own", QString(), QStringLiteral("[W] was there"), QString(), 0,
            QStringLiteral("[W] was there"), QStringLiteral("[W] was there"), custom, 0},
        {"a role the tag does not have", QStringLiteral("PRIEST"), QString(), QString(), 0, QString(), QString(),
            custom, 0},
        {"preferred role", QString(), QString(), QStringLiteral("midwife"), 1, witnessed, QString(),
            QStringLiteral("(Midwife (UK))"), midwifeUk},
        {"preferred role that the tag lacks", QString(), QString(), QStringLiteral("PRIEST"), 1, witnessed, QString(),
            custom, 0},
        {"preferred role under the witness's own entry", QStringLiteral("GODPARENT"),
            QStringLiteral("[W] carried the child"), QStringLiteral("DOCTOR"), 0,
            QStringLiteral("[W] carried the child"), QStringLiteral("[W] carried the child"),
            QStringLiteral("(Godparent)"), godparentFr},
        {"preferred role beside the witness's role", QStringLiteral("NURSE"), QString(), QStringLiteral("DOCTOR"), 5,
            QString(), QString(), QStringLiteral("(Médecin)"), doctorFr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both fields are assigned for each case, because Fill() may have emptied the template in
        // the one before.
        witness->m_Role = c.role;
        witness->m_Template = c.ownTemplate;
        // The interface stays US English while French is asked for, which is why entry 0 can read
        // "(Godparent)" and still carry the ID of the French row.
        EXPECT_EQ(Fill(kFrench, c.preferred), c.result);
        EXPECT_EQ(combo.GetCurSel(), c.selected);
        EXPECT_EQ(witness->m_Template, c.templateAfter);
        EXPECT_EQ(combo.GetLBText(0), c.firstText);
        EXPECT_EQ(combo.GetItemData(0), c.firstData);
        // Two leading entries and four roles. The box is used again for every case, so a larger
        // number would mean that it was not emptied first.
        EXPECT_EQ(combo.GetCount(), 6);
        EXPECT_EQ(combo.GetLBText(1), ResString(41699));
    }
}

TEST_F(RoleListTest, ATagWithoutRolesGivesTheTwoLeadingEntries)
{
    // With neither role nor template the standard entry is the one selected and the tag's
    // witnessed sentence is returned.
    witness->m_Role.clear();
    witness->m_Template.clear();
    EXPECT_EQ(roles->FillRoleList(combo, QStringLiteral("RESI"), *witness, *eventTag, kFrench, nullptr, QString()),
        eventTag->m_Witnessed);
    EXPECT_EQ(Texts(combo), (QStringList{ResString(41813), ResString(41699)}));
    EXPECT_EQ(combo.GetCurSel(), 1);
}

// ---- Templates ----------------------------------------------------------------------

class TemplateListTest : public ComboFillsTest
{
protected:
    void SetUp() override
    {
        ComboFillsTest::SetUp();
        // This row has a prompt of its own for the reverse direction; the French row of the same
        // template has none and shows its ordinary prompt there.
        civilEn = AddTemplate(QStringLiteral("MARR"), QStringLiteral("CIVIL"), kEnglishUS, QStringLiteral("Civil"),
            QStringLiteral("Civil, seen back"), 1, QStringLiteral("[P] married [S] at the registry"),
            QStringLiteral("[S] married [P] at the registry"));
        civilFr = AddTemplate(QStringLiteral("MARR"), QStringLiteral("CIVIL"), kFrench, QStringLiteral("Civil (fr)"),
            QString(), 1, QStringLiteral("[P] a épousé [S] à la mairie"), QStringLiteral("[S] a épousé [P]"));
        // Sequence 0 puts this template first, and having no English row it tests the fallback.
        religiousFr = AddTemplate(QStringLiteral("MARR"), QStringLiteral("RELIGIOUS"), kFrench,
            QStringLiteral("Religieux"), QString(), 0, QStringLiteral("[P] s'est marié à l'église"), QString());
        // Without a prompt the entry is shown by its name, COMMON.
        commonEn = AddTemplate(QStringLiteral("MARR"), QStringLiteral("COMMON"), kEnglishUS, QString(), QString(), 2,
            QStringLiteral("[P] lived with [S]"), QString());
        // Another tag's template, which must stay out of the lists for MARR.
        AddTemplate(QStringLiteral("BIRT"), QStringLiteral("HOME"), kEnglishUS, QStringLiteral("At home"), QString(), 0,
            QStringLiteral("[P] was born at home"), QString());
        templates = std::make_unique<CEventTemplatesSet>(db);
        event = std::make_unique<CEventsSet>(db);
        eventTag = std::make_unique<CEventTagsSet>(db);
        // The tag's two sentences stand behind the standard entry, one for each direction.
        eventTag->m_Sentence = QStringLiteral("[P] married [S] [D+L]");
        eventTag->m_Reverse = QStringLiteral("[S] married [P] [D+L]");
        // The fill call takes no tag argument, so the event's own tag decides which templates are
        // listed.
        event->m_Tag = QStringLiteral("MARR");
        templates->Open();
    }

    // Returns the sentence for the given direction; reverse also selects which of the event's two
    // sentence fields is compared.
    QString Fill(int language, bool reverse, const QString& preferred = QString())
    {
        return templates->FillTemplateList(combo, *event, *eventTag, language, reverse, nullptr, preferred);
    }

    int civilEn = 0, civilFr = 0, religiousFr = 0, commonEn = 0;
    std::unique_ptr<CEventTemplatesSet> templates;
    std::unique_ptr<CEventsSet> event;
    std::unique_ptr<CEventTagsSet> eventTag;
    CMemoryComboBox combo;
};

TEST_F(TemplateListTest, EachTemplateOnceInSequenceOrderWithThePromptOfTheInterfaceLanguage)
{
    // The custom entry is in brackets here even when it names no template; in the role list the
    // plain entry has none.
    const QString custom = QStringLiteral("(") + ResString(41813) + QLatin1Char(')');
    const QString standard = ResString(41699);
    struct Case
    {
        int language;
        int uiLanguage;
        bool reverse;
        QStringList texts;
        QList<bool> marks;
        QList<qint64> data;
    };
    // The first two cases differ just in direction, and of the texts only the civil entry changes,
    // to its reverse prompt. In the French case the same entry falls back to "Civil (fr)". COMMON
    // is marked there because its one row is English, as RELIGIOUS is marked for English because
    // its one row is French.
    const Case cases[] = {
        {kEnglishUS, kEnglishUS, false, {custom, standard, QStringLiteral("RELIGIOUS"), QStringLiteral("Civil"),
                                            QStringLiteral("COMMON")},
            {false, false, true, false, false}, {0, 0, religiousFr, civilEn, commonEn}},
        {kEnglishUS, kEnglishUS, true, {custom, standard, QStringLiteral("RELIGIOUS"),
                                           QStringLiteral("Civil, seen back"), QStringLiteral("COMMON")},
            {false, false, true, false, false}, {0, 0, religiousFr, civilEn, commonEn}},
        {kFrench, kFrench, true, {custom, standard, QStringLiteral("Religieux"), QStringLiteral("Civil (fr)"),
                                     QStringLiteral("COMMON")},
            {false, false, false, false, true}, {0, 0, religiousFr, civilFr, commonEn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << (c.reverse ? " reverse" : " forward"));
        options.Language = c.uiLanguage;
        // Type and sentences are cleared so that the custom entry keeps its plain text and a data
        // value of 0.
        event->m_Type.clear();
        event->m_Sentence.clear();
        event->m_Reverse.clear();
        Fill(c.language, c.reverse);
        EXPECT_EQ(Texts(combo), c.texts);
        EXPECT_EQ(Marks(combo), c.marks);
        EXPECT_EQ(Data(combo), c.data);
    }
}

TEST_F(TemplateListTest, TheEventsTypeAndSentenceChooseTheEntryAndTheSentence)
{
    const QString custom = QStringLiteral("(") + ResString(41813) + QLatin1Char(')');
    const QString registry = QStringLiteral("[P] married [S] at the registry");
    const QString registryBack = QStringLiteral("[S] married [P] at the registry");
    struct Case
    {
        const char* name;
        QString type;
        QString sentence;
        QString reverseSentence;
        bool reverse;
        QString preferred;
        // Positions in this list are 0 custom, 1 standard, 2 religious, 3 civil and 4 common.
        int selected;
        QString result;
        // The two fields that follow show that a redundant sentence is emptied for the direction
        // in use alone; the other direction's text, "mine" in two cases, has to survive.
        QString sentenceAfter;
        QString reverseAfter;
        QString firstText;
        qint64 firstData;
    };
    // Types match whatever their case, so "civil" finds CIVIL at position 3. A type that the tag
    // lacks selects entry 0 and returns nothing, while no type and no sentence selects the
    // standard entry. A preferred template names entry 0 without changing the selection:
    // "religious" gives "(Religieux)" while entry 1 stays selected. One without a prompt is named
    // by its code, "(COMMON)".
    const Case cases[] = {
        {"type without own sentence", QStringLiteral("civil"), QString(), QString(), false, QString(), 3, registry,
            QString(), QString(), custom, 0},
        {"own sentence equal to the template's", QStringLiteral("CIVIL"), registry, QStringLiteral("mine"), false,
            QString(), 3, registry, QString(), QStringLiteral("mine"), custom, 0},
        {"reverse sentence equal to the template's", QStringLiteral("CIVIL"), QStringLiteral("mine"), registryBack,
            true, QString(), 3, registryBack, QStringLiteral("mine"), QString(), custom, 0},
        {"own sentence of its own", QStringLiteral("CIVIL"), QStringLiteral("[P] wed [S]"), QString(), false,
            QString(), 0, QStringLiteral("[P] wed [S]"), QStringLiteral("[P] wed [S]"), QString(),
            QStringLiteral("(Civil)"), civilEn},
        {"no type, no sentence", QString(), QString(), QString(), false, QString(), 1,
            QStringLiteral("[P] married [S] [D+L]"), QString(), QString(), custom, 0},
        {"no type, the tag's sentence", QString(), QStringLiteral("[P] married [S] [D+L]"), QString(), false,
            QString(), 1, QStringLiteral("[P] married [S] [D+L]"), QString(), QString(), custom, 0},
        {"no type, the tag's reverse sentence", QString(), QString(), QStringLiteral("[S] married [P] [D+L]"), true,
            QString(), 1, QStringLiteral("[S] married [P] [D+L]"), QString(), QString(), custom, 0},
        {"no type, a sentence of its own", QString(), QStringLiteral("[P] eloped"), QString(), false, QString(), 0,
            QStringLiteral("[P] eloped"), QStringLiteral("[P] eloped"), QString(), custom, 0},
        {"a type the tag does not have", QStringLiteral("ELOPED"), QString(), QString(), false, QString(), 0,
            QString(), QString(), QString(), custom, 0},
        {"preferred template", QString(), QString(), QString(), false, QStringLiteral("religious"), 1,
            QStringLiteral("[P] married [S] [D+L]"), QString(), QString(), QStringLiteral("(Religieux)"),
            religiousFr},
        {"preferred template under the event's own entry", QStringLiteral("CIVIL"), QStringLiteral("[P] wed [S]"),
            QString(), false, QStringLiteral("COMMON"), 0, QStringLiteral("[P] wed [S]"),
            QStringLiteral("[P] wed [S]"), QString(), QStringLiteral("(Civil)"), civilEn},
        {"preferred template without a prompt", QStringLiteral("CIVIL"), QString(), QString(), false,
            QStringLiteral("COMMON"), 3, registry, QString(), QString(), QStringLiteral("(COMMON)"), commonEn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three fields are set again for every case, as the fill may have emptied one of the
        // sentences.
        event->m_Type = c.type;
        event->m_Sentence = c.sentence;
        event->m_Reverse = c.reverseSentence;
        EXPECT_EQ(Fill(kEnglishUS, c.reverse, c.preferred), c.result);
        EXPECT_EQ(combo.GetCurSel(), c.selected);
        EXPECT_EQ(event->m_Sentence, c.sentenceAfter);
        EXPECT_EQ(event->m_Reverse, c.reverseAfter);
        EXPECT_EQ(combo.GetLBText(0), c.firstText);
        EXPECT_EQ(combo.GetItemData(0), c.firstData);
        // Two leading entries and the three templates of MARR; the French and English rows of
        // CIVIL count once.
        EXPECT_EQ(combo.GetCount(), 5);
    }
}

// ---- Identifier types ---------------------------------------------------------------

TEST_F(ComboFillsTest, IdentifierTypeListLeadsWithNoneAndPreferredAndHidesFlaggedTypes)
{
    // The type ID is separate from the tag and is what the list carries as item data.
    const auto addType = [this](int typeId, const char* tag, const char* name, int flags, int sequence) {
        db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Name], [Flags], "
                                   "[Sequence]) VALUES (?, ?, ?, ?, ?, ?)"),
            {typeId, QLatin1String(tag), kEnglishUS, QLatin1String(name), flags, sequence});
    };
    addType(11, "NICK", "Nickname", 0, 1);
    // Flag 0x2 is what keeps this type out of the list unless the caller asks for such types; the
    // alias below has 0x1 and is listed all the same.
    addType(12, "AFN", "Ancestral file number", 0x2, 2);
    addType(13, "ALIAS", "Alias", 0x1, 3);
    // Loaded after the rows are inserted, since the combo is filled from the lookups.
    ASSERT_TRUE(doc->Lookups().LoadIdentifierTypes(kEnglishUS, kCacheBestLanguage));

    const QString none = ResString(41578);
    const QString preferred = ResString(41579);
    // An empty label would still match itself in the comparisons below, so both texts are checked
    // for content first.
    ASSERT_FALSE(none.isEmpty());
    ASSERT_FALSE(preferred.isEmpty());
    struct Case
    {
        int flags;
        QStringList texts;
        QList<qint64> data;
    };
    // The flags are bits: 1 adds the "none" entry with data 0, 2 the "preferred" entry with data
    // -1, and 4 lets in the type flagged 0x2. So 7, being 1 + 2 + 4, gives both leading entries in
    // that order and then all three types by sequence.
    const Case cases[] = {
        {0, {QStringLiteral("Nickname"), QStringLiteral("Alias")}, {11, 13}},
        {1, {none, QStringLiteral("Nickname"), QStringLiteral("Alias")}, {0, 11, 13}},
        {2, {preferred, QStringLiteral("Nickname"), QStringLiteral("Alias")}, {-1, 11, 13}},
        {4, {QStringLiteral("Nickname"), QStringLiteral("Ancestral file number"), QStringLiteral("Alias")},
            {11, 12, 13}},
        {7, {none, preferred, QStringLiteral("Nickname"), QStringLiteral("Ancestral file number"),
                QStringLiteral("Alias")},
            {0, -1, 11, 12, 13}},
    };
    CMemoryComboBox combo;
    // An entry from before, which has to be gone after the first fill.
    combo.AddString(QStringLiteral("left over"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        doc->Lookups().FillEventTagCombo(combo, c.flags);
        EXPECT_EQ(Texts(combo), c.texts);
        EXPECT_EQ(Data(combo), c.data);
    }
}

} // namespace
