// Lines that keep another program's records (numbers, unique ids, change
// stamps, report marks) are no events: the import lists them in its log and
// makes neither events nor event tags of them.
#include "gedcom/GEDCOMImportSupport.h"

namespace {

TEST_F(GedcomImportTest, RecordKeepingLinesBecomeNoEvents)
{
    const qlonglong tagsBefore = count(QStringLiteral("Event Tags"));
    ASSERT_TRUE(Import(File({"0 @I1@ INDI", "1 NAME Ann /Lee/", "1 _UPD 12 JAN 2020 10:11:12 GMT+0100",
        "1 _PPEXCLUDE Y", "1 _SOSADABOVILLE 1", "1 _FSFTID KWZ1-ABC", "1 _MILT Served in the navy", "1 SEX F",
        "0 @I2@ INDI", "1 NAME Bob /Lee/", "0 @F1@ FAM", "1 HUSB @I2@", "1 WIFE @I1@", "1 RIN 77",
        "1 _UID 0A1B2C3D4E5F", "1 _UPD 3 MAR 2021", "1 MARR", "2 DATE 1900"})));
    // The person's own event of a tag the file made up stays an event, and
    // the marriage is there; nothing else is.
    QStringList events;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Tag], coalesce([Text], '') FROM [Events] ORDER BY [ID]")))
        events << row[0].toString() + QLatin1Char('|') + row[1].toString();
    EXPECT_EQ(events, (QStringList{"_MILT|Served in the navy", "MARR|"}));
    EXPECT_EQ(count(QStringLiteral("Event Tags")), tagsBefore + 1);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Event Tags] WHERE [Tag] IN ('_UPD', 'RIN', '_UID', "
                                   "'_PPEXCLUDE', '_SOSADABOVILLE', '_FSFTID')")).toInt(), 0);
    // Each is named in the log.
    for (const char* tag : {"_UPD", "_PPEXCLUDE", "_SOSADABOVILLE", "_FSFTID", "RIN", "_UID"})
        EXPECT_TRUE(log().contains(QString::fromLatin1(tag))) << tag << "\n" << logText();
    // The person and family themselves are complete.
    EXPECT_EQ(value(QStringLiteral("SELECT [Sex] FROM [Individuals] WHERE [ID] = 1")).toString(), QStringLiteral("F"));
    EXPECT_EQ(count(QStringLiteral("Families")), 1);
}

} // namespace
