// Pictures of the four record pickers on the sample family: individuals
// found by a surname with a sex filter set, places narrowed by a typed
// prefix, media with the field chosen and the picture preview, and the
// contact groups with their addresses.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"
#include "views/research/ContactPickDialog.h"
#include "views/individuals/IndividualPickDialog.h"
#include "views/media/MediaPickDialog.h"
#include "views/places/PlacePickDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {

// Opens each picker on the sample records, pictures it and lets it go out of scope. The pickers
// are handed no database here: the one fetched serves to stop early when there is no document, and
// to read or add sample rows. The media and contact shots insert records only when there are none
// of the kind to show, so existing ones are left alone. Caption and size are set before Create,
// and filtering or selecting follows once the picker is shown.
DbDatabase* SampleDatabase(const ShotContext& context)
{
    return context.doc ? context.doc->GetDatabase() : nullptr;
}

// Types a filter as the user would, and runs the query the timer would.
void TypeFilter(CPickDialog& picker, const QString& text)
{
    picker.NameFilterEdit()->setText(text);
    // Fired directly, so the shot does not have to wait for real time to pass before the list is
    // narrowed.
    picker.FireRequeryTimer();
}

// Takes its filter from the data, so the list has matches without relying on a fixed name.
void IndividualPickerShot(const ShotContext& context)
{
    DbDatabase* db = SampleDatabase(context);
    if (!db) {
        SaveShot(nullptr, "picker-individual");
        return;
    }
    // The commonest surname of the sample.
    const QString surname = db->QueryValue(QStringLiteral("SELECT [Surname] FROM [Individuals] WHERE [Surname] <> ''"
                                                          " GROUP BY [Surname] ORDER BY count(*) DESC LIMIT 1"))
                                .toString();
    CIndividualPickDialog picker;
    picker.m_Caption = QStringLiteral("Choose a person");
    picker.m_AllowNew = true;
    picker.resize(640, 520);
    picker.Create();
    picker.show();
    // Four letters act as a half-typed name: Carver would become Carv. A shorter surname is used
    // whole.
    TypeFilter(picker, surname.left(4));
    SaveShot(&picker, "picker-individual");
}

// No filter is typed here, so the picture has the list as Create leaves it.
void PlacePickerShot(const ShotContext& context)
{
    DbDatabase* db = SampleDatabase(context);
    if (!db) {
        SaveShot(nullptr, "picker-place");
        return;
    }
    CPlacePickDialog picker;
    picker.m_Caption = QStringLiteral("Choose a place");
    picker.m_AllowNew = true;
    picker.resize(640, 520);
    picker.Create();
    picker.show();
    SaveShot(&picker, "picker-place");
}

void MediaPickerShot(const ShotContext& context)
{
    DbDatabase* db = SampleDatabase(context);
    if (!db) {
        SaveShot(nullptr, "picker-media");
        return;
    }
    if (db->QueryValue(QStringLiteral("SELECT count(*) FROM [Multimedia]")).toInt() == 0) {
        // One text fills the name and the title and, with an ending added, the file name, as in
        // Family bible.jpg. Only records are made, no picture files.
        for (const char* name : {"Wedding of Ellen and James", "Census 1881, page 12", "Family bible", "Letter from Canada"})
            db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Title], [Media Type], [File Name])"
                                       " VALUES (?, ?, 1, ?)"),
                        {QString::fromLatin1(name), QString::fromLatin1(name), QString::fromLatin1(name) + QStringLiteral(".jpg")});
    }
    CMediaPickDialog picker;
    picker.m_Caption = QStringLiteral("Choose a media record");
    picker.m_AllowNew = true;
    picker.resize(720, 540);
    picker.Create();
    picker.show();
    // Puts the list on its first row, so that the picker is pictured with a record chosen.
    picker.List().SetCurrentCell(0, 1, true, true);
    SaveShot(&picker, "picker-media");
}

void ContactPickerShot(const ShotContext& context)
{
    DbDatabase* db = SampleDatabase(context);
    if (!db) {
        SaveShot(nullptr, "picker-contact-group");
        return;
    }
    // Only rows with a group value other than 0 count, so ordinary contacts do not prevent the
    // samples. Those are inserted with 1, which means that a second run on the same database finds
    // them and adds nothing.
    if (db->QueryValue(QStringLiteral("SELECT count(*) FROM [Contacts] WHERE [Group] <> 0")).toInt() == 0) {
        // The order is name, address and telephone, matching the three placeholders of the insert
        // below.
        const char* const groups[][3] = {{"County Record Office", "Cathedral Close", "01227 865000"},
                                         {"Family History Society", "12 Market Street", ""},
                                         {"Parish of St Mary", "Church Lane", "01303 266000"}};
        for (const auto& group : groups)
            db->Execute(QStringLiteral("INSERT INTO [Contacts] ([Group], [Name], [Address 1], [Telephone]) VALUES (1, ?, ?, ?)"),
                        {QString::fromLatin1(group[0]), QString::fromLatin1(group[1]), QString::fromLatin1(group[2])});
    }
    CContactPickDialog picker;
    picker.m_Caption = QStringLiteral("Choose a group");
    picker.resize(620, 400);
    picker.Create();
    picker.show();
    SaveShot(&picker, "picker-contact-group");
}

// These objects are constructed at program start; the functions run later, when they are called
// with a context.
ShotRegistration g_individual("picker-individual", IndividualPickerShot);
ShotRegistration g_place("picker-place", PlacePickerShot);
ShotRegistration g_media("picker-media", MediaPickerShot);
ShotRegistration g_contact("picker-contact-group", ContactPickerShot);

} // namespace
