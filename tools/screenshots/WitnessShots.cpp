// Pictures of the witness dialog and the participant sentence dialog on a
// marriage of the sample family, of the field codes dialog building a code,
// and of the citation picker.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "individuals/EventWitnesses.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/WitnessesSet.h"
#include "platform/db/DbDatabase.h"
#include "views/individuals/ParticipantSentenceDialog.h"
#include "views/individuals/WitnessDialog.h"
#include "views/sources/CitationPickDialog.h"
#include "views/sources/FieldCodesDialog.h"

namespace {

// Four functions each set up one dialog around a marriage or a field code and save its picture;
// the constants at the end register them. Three of them start from SampleMarriage, whose IDs lead
// to the records the dialogs need, and report a failed shot when it finds nothing. Those three
// also add rows to the database that all shots share, so shots that run later see them. A dialog's
// members are set before Create, and simulated typing comes after it.
constexpr int kEnglish = 1033;

// Holds record IDs. The zeros stand for no marriage found, which callers detect by testing event
// <= 0.
struct Marriage
{
    int husband = 0;
    int wife = 0;
    int event = 0;
};

Marriage SampleMarriage(DbDatabase& db)
{
    Marriage marriage;
    // The join follows the Primary side only, so a marriage with this person as Spouse is not
    // found. The name has to match as stored, slashes included. LIMIT 1 has no ORDER BY, so with
    // several matches the choice is left to the database.
    const QList<QVariantList> rows = db.Query(QStringLiteral(
        "SELECT e.[ID], e.[Primary], e.[Spouse] FROM [Events] e JOIN [Individual Names] n ON n.[Ind ID] = e.[Primary] "
        "WHERE e.[Tag] = 'MARR' AND n.[Name] = 'William /Hartwell/' LIMIT 1"));
    // The columns arrive as event, primary, spouse but the struct wants husband, wife, event,
    // hence the indexes 1, 2, 0. With no row the zeros stay.
    if (!rows.isEmpty())
        marriage = {rows.first().value(1).toInt(), rows.first().value(2).toInt(), rows.first().value(0).toInt()};
    return marriage;
}

// Someone of the sample who is no partner of the marriage.
int AnotherPerson(DbDatabase& db, const Marriage& marriage)
{
    // With IDs 1, 2, 3 and 5 and partners 1 and 2 this gives 3. If nobody else exists, min yields
    // NULL, which toInt turns into 0.
    return db.QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals] WHERE [ID] NOT IN (?, ?)"),
                 {marriage.husband, marriage.wife})
        .toInt();
}

void WitnessDialogShot(const ShotContext& context)
{
    // Without a document db stays null and the marriage stays empty, so the test below returns
    // before db is used.
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    const Marriage marriage = db ? SampleMarriage(*db) : Marriage();
    if (marriage.event <= 0) {
        SaveShot(nullptr, "dialog-witness");
        return;
    }
    CEventRoleSet roles(db);
    roles.OpenChecked();
    // The role is found or added by tag, name and language, so it exists before the dialog is
    // given the role set.
    roles.FindOrAddRole(QStringLiteral("MARR"), QStringLiteral("Best man"), kEnglish,
        QStringLiteral("[W] was best man at the wedding of [P] and [S]"));
    // The new witness record's ID comes back in added.witness and is looked up below, once the
    // witness set is open.
    const CEventWitnesses::Added added = CEventWitnesses(*context.doc, kEnglish)
                                             .AddWitness(marriage.event, marriage.husband, QString(),
                                                 AnotherPerson(*db, marriage));
    CEventsSet event(db);
    CEventTagsSet tag(db);
    CIndividualsSet people(db);
    CWitnessesSet witness(db);
    // The order matters: || stops at the first failure, so the searches run only after all four
    // sets have opened. They leave the event, tag and witness sets on the records the dialog is to
    // show.
    if (!event.OpenChecked() || !tag.OpenChecked() || !people.OpenChecked() || !witness.OpenChecked()
        || !event.FindByID(marriage.event) || !tag.SeekTag(QStringLiteral("MARR"), kEnglish, kSeekNearest)
        || !witness.FindByID(added.witness)) {
        SaveShot(nullptr, "dialog-witness");
        return;
    }
    // The dialog holds plain pointers to the local sets. Being declared last, it is destroyed
    // first, while they are still there.
    CWitnessDlg dialog;
    dialog.m_pEventSet = &event;
    dialog.m_pIndividualsSet = &people;
    dialog.m_pEventTagsSet = &tag;
    dialog.m_pEventRoleSet = &roles;
    dialog.m_pWitnessesSet = &witness;
    dialog.m_DataLanguage = kEnglish;
    dialog.Create();
    // The typed role differs from the stored "Best man" only in letter case.
    dialog.TypeRole(QStringLiteral("best MAN"));
    // SaveShot handles pending events but does not wait for a timer to run out, so the preview is
    // triggered directly.
    dialog.FirePreviewTimer();
    dialog.resize(620, 420);
    dialog.show();
    SaveShot(&dialog, "dialog-witness");
}

void ParticipantSentenceShot(const ShotContext& context)
{
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    const Marriage marriage = db ? SampleMarriage(*db) : Marriage();
    CEventsSet event(db);
    CEventTagsSet tag(db);
    CEventTemplatesSet templates(db);
    // The sets may have been constructed on a null database; testing the marriage first keeps them
    // from being opened in that case.
    if (marriage.event <= 0 || !event.OpenChecked() || !tag.OpenChecked() || !templates.OpenChecked()
        || !event.FindByID(marriage.event) || !tag.SeekTag(QStringLiteral("MARR"), kEnglish, kSeekNearest)) {
        SaveShot(nullptr, "dialog-participant-sentence");
        return;
    }
    // Finding before adding keeps a second call from needing another template of this name.
    templates.FindOrAddTemplate(QStringLiteral("MARR"), QStringLiteral("Elopement"), kEnglish,
        QStringLiteral("[P] eloped with [S] [D+L]"), QString());
    CEventRoleDlg dialog;
    dialog.m_pEventSet = &event;
    dialog.m_pEventTagsSet = &tag;
    dialog.m_pTemplatesSet = &templates;
    dialog.m_Individual = marriage.husband;
    dialog.m_DataLanguage = kEnglish;
    dialog.Create();
    // This sentence is worded differently from the template added above, and it must be entered
    // before the preview is triggered.
    dialog.EditSentence(QStringLiteral("[P] married [S] in a quiet ceremony [D+L]"));
    dialog.FirePreviewTimer();
    dialog.resize(620, 400);
    dialog.show();
    SaveShot(&dialog, "dialog-participant-sentence");
}

void FieldCodesShot(const ShotContext& context)
{
    // Unlike the other shots here, this one looks up no marriage and adds no rows; it needs only
    // the document and a starting code.
    CFieldCodeDlg dialog;
    dialog.m_Document = context.doc;
    dialog.m_Code = QStringLiteral("[(P1+%)]");
    dialog.Create();
    dialog.resize(560, 560);
    dialog.show();
    SaveShot(&dialog, "dialog-field-codes");
}

void CitationPickerShot(const ShotContext& context)
{
    DbDatabase* db = context.doc ? context.doc->GetDatabase() : nullptr;
    const Marriage marriage = db ? SampleMarriage(*db) : Marriage();
    if (marriage.event <= 0) {
        SaveShot(nullptr, "picker-citation");
        return;
    }
    // The sample cites a few items from a parish register.
    db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('St Margaret''s parish register')"));
    // The row ID must be read before the citations are added, because further inserts on this
    // connection would replace it.
    const int source = int(db->GetLastInsertRowId());
    CCitationsSet citations(db);
    // The last two arguments are the cited item's ID and the source. Event and date citations name
    // both partners and use the event's ID; the individual ones name a single person, whose ID is
    // also the item. All four share one source.
    citations.AddCitation(kItemEvent, marriage.husband, marriage.wife, 0, 0, 0, 0, marriage.event, source);
    citations.AddCitation(kItemDate, marriage.husband, marriage.wife, 0, 0, 0, 0, marriage.event, source);
    citations.AddCitation(kItemIndividual, marriage.husband, 0, 0, 0, 0, 0, marriage.husband, source);
    citations.AddCitation(kItemIndividual, marriage.wife, 0, 0, 0, 0, 0, marriage.wife, source);
    CCitationPickDialog picker;
    picker.m_Caption = QStringLiteral("Choose a citation");
    picker.m_Document = context.doc;
    picker.resize(640, 480);
    picker.Create();
    picker.show();
    SaveShot(&picker, "picker-citation");
}

// Each name equals the one its function passes to SaveShot, so the TAMRIX_SHOTS filter and the
// picture files agree. The order of these lines does not set the running order: the registry is
// sorted, so dialog-field-codes runs before dialog-witness.
const ShotRegistration kWitness("dialog-witness", WitnessDialogShot);
const ShotRegistration kParticipant("dialog-participant-sentence", ParticipantSentenceShot);
const ShotRegistration kFieldCodes("dialog-field-codes", FieldCodesShot);
const ShotRegistration kCitationPicker("picker-citation", CitationPickerShot);

} // namespace
