// GEDCOM export tests: a family database made from the built-in empty one
// and filled by SQL, an export run on fixed options and a fixed clock, and
// a checker of the GEDCOM 5.5 grammar that every exported file must pass
// (written from the standard, apart from the exporter's own code).
#pragma once

#include <gtest/gtest.h>

#include "database/FamilyGraph.h"
#include "database/TamrixDoc.h"
#include "foundation/QStringPrinter.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/export/GEDCOMExportOptionsDoc.h"
#include "gedcom/export/GEDCOMExporter.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>

// The problems of a GEDCOM 5.5.1 lineage-linked file, one text per problem
// with its line number; empty when the file passes.
inline QStringList CheckGedcom55(const QByteArray& bytes)
{
    QStringList problems;
    auto problem = [&problems](int line, const QString& text) {
        problems << QStringLiteral("line %1: %2").arg(line).arg(text);
    };
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (!text.endsWith(QLatin1String("\r\n")))
        problem(0, QStringLiteral("the file does not end in CR LF"));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();

    // A cross-reference id: a letter or digit, then any characters but "@"
    // and blanks (the program's own lists have ids such as L-1).
    static const QRegularExpression lineForm(
        QStringLiteral("^(0|[1-9][0-9]?)( @[A-Za-z0-9][^@ ]{0,19}@)? ([A-Z0-9_]{1,31})( (.*))?$"));
    static const QRegularExpression pointerForm(QStringLiteral("^@[A-Za-z0-9][^@ ]{0,19}@$"));
    const QString months = QStringLiteral("(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)");
    const QString gregorian = QStringLiteral("(@#DGREGORIAN@ )?(((0?[1-9]|[12][0-9]|3[01]) )?") + months
        + QStringLiteral(" )?[0-9]{1,4}(/[0-9]{2})?( B\\.C\\.)?");
    const QString julian = QStringLiteral("@#DJULIAN@ (((0?[1-9]|[12][0-9]|3[01]) )?") + months
        + QStringLiteral(" )?[0-9]{1,4}( B\\.C\\.)?");
    const QString french = QStringLiteral("@#DFRENCH R@ ((([1-9]|[12][0-9]|30) )?"
                                          "(VEND|BRUM|FRIM|NIVO|PLUV|VENT|GERM|FLOR|PRAI|MESS|THER|FRUC|COMP) )?[0-9]{1,4}");
    const QString hebrew = QStringLiteral("@#DHEBREW@ ((([1-9]|[12][0-9]|30) )?"
                                          "(TSH|CSH|KSL|TVT|SHV|ADR|ADS|NSN|IYR|SVN|TMZ|AAV|ELL) )?[0-9]{1,4}");
    const QString date = QStringLiteral("(") + gregorian + u'|' + julian + u'|' + french + u'|' + hebrew + u')';
    const QString phrase = QStringLiteral("\\([^()]*\\)");
    static const QRegularExpression dateForm(QStringLiteral("^(") + date + QStringLiteral("|FROM ") + date
        + QStringLiteral("( TO ") + date + QStringLiteral(")?|TO ") + date + QStringLiteral("|BEF ") + date
        + QStringLiteral("|AFT ") + date + QStringLiteral("|BET ") + date + QStringLiteral(" AND ") + date
        + QStringLiteral("|(ABT|CAL|EST) ") + date + QStringLiteral("|INT ") + date + u' ' + phrase + u'|' + phrase
        // A date before, after or about another with its comment, as other
        // programs write it: no form of the grammar keeps both.
        + QStringLiteral("|(BEF|AFT|ABT|CAL|EST) ") + date + u' ' + phrase
        + QStringLiteral(")$"));

    QSet<QString> defined;
    QList<QPair<int, QString>> pointers;
    int previous = -1;
    bool ownRecord = false;
    // The tag open at each level, and the value of the line before.
    QStringList open(100);
    QString previousValue;
    QString previousTag;
    bool headSubmitter = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const int number = i + 1;
        if (line.size() + 2 > 255)
            problem(number, QStringLiteral("longer than 255 characters"));
        if (line.contains(u'\r') || line.contains(u'\n'))
            problem(number, QStringLiteral("a line break inside a line"));
        const QRegularExpressionMatch match = lineForm.match(line);
        if (!match.hasMatch()) {
            problem(number, QStringLiteral("not a GEDCOM line: ") + line);
            continue;
        }
        const int level = match.captured(1).toInt();
        const QString xref = match.captured(2).trimmed();
        const QString tag = match.captured(3);
        const QString value = match.captured(5);
        if (level > previous + 1)
            problem(number, QStringLiteral("level jumps from %1 to %2").arg(previous).arg(level));
        if (i == 0 && line != QLatin1String("0 HEAD"))
            problem(number, QStringLiteral("the file does not begin with 0 HEAD"));
        if (!xref.isEmpty()) {
            if (level != 0)
                problem(number, QStringLiteral("a cross-reference id below level 0"));
            if (defined.contains(xref))
                problem(number, QStringLiteral("the id %1 is defined twice").arg(xref));
            defined.insert(xref);
        }
        if (level == 0 && xref.isEmpty() && tag != QLatin1String("HEAD") && tag != QLatin1String("TRLR"))
            problem(number, QStringLiteral("a record without its id: ") + tag);
        const bool continuation = tag == QLatin1String("CONC") || tag == QLatin1String("CONT");
        if (continuation && level != previous && level != previous + 1)
            problem(number, QStringLiteral("a continuation at the wrong level"));
        // A value cut for length is cut inside a word: a reader may trim
        // a blank at either end of a line.
        // (The program's own field lines keep the blanks around a field.)
        const bool afterField = previousTag.startsWith(QLatin1String("_VALU"))
            || previousTag.startsWith(QLatin1String("_CODE")) || previous > level;
        if (tag == QLatin1String("CONC") && !afterField && (value.startsWith(u' ') || previousValue.endsWith(u' ')))
            problem(number, QStringLiteral("a CONC cut at a blank"));
        // PAGE and CALN are one line each, of limited length.
        if (continuation && level >= 1
            && (open[level - 1] == QLatin1String("PAGE") || open[level - 1] == QLatin1String("CALN")))
            problem(number, QStringLiteral("a continuation under ") + open[level - 1]);
        if ((tag == QLatin1String("PAGE") && value.size() > 248) || (tag == QLatin1String("CALN") && value.size() > 120))
            problem(number, tag + QStringLiteral(" longer than the grammar allows"));
        if (tag == QLatin1String("WEB"))
            problem(number, QStringLiteral("WEB is no GEDCOM tag: a web address is WWW"));
        if (level == 1 && tag == QLatin1String("SUBM") && open[0] == QLatin1String("HEAD"))
            headSubmitter = true;
        if (level < open.size())
            open[level] = tag;
        if (pointerForm.match(value).hasMatch()) {
            pointers.append({number, value});
        } else {
            // A value that is no pointer doubles every "@" it holds, except
            // the calendar escapes of dates.
            QString rest = value;
            rest.remove(QRegularExpression(QStringLiteral("@#D[A-Z ]+@")));
            rest.remove(QStringLiteral("@@"));
            if (rest.contains(u'@'))
                problem(number, QStringLiteral("a single @ in a value: ") + value);
        }
        // The records of the program's own tags are outside the grammar:
        // a DATE there may be a label.
        if (level == 0)
            ownRecord = tag.startsWith(u'_');
        if ((tag == QLatin1String("DATE") || tag == QLatin1String("_SORTDATE")) && !ownRecord
            && !dateForm.match(value).hasMatch())
            problem(number, QStringLiteral("not a GEDCOM 5.5 date: ") + value);
        previous = level;
        previousValue = value;
        previousTag = tag;
    }
    if (!headSubmitter)
        problem(1, QStringLiteral("the header names no submitter"));
    if (lines.isEmpty() || lines.back() != QLatin1String("0 TRLR"))
        problem(lines.size(), QStringLiteral("the file does not end with 0 TRLR"));
    for (const auto& [number, pointer] : pointers) {
        if (!defined.contains(pointer))
            problem(number, QStringLiteral("the pointer %1 names no record").arg(pointer));
    }
    return problems;
}

class GedcomExportTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&prefs);
        CGEDCOMExporter::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)); });
        CGEDCOMExporter::SetProgramVersion(QStringLiteral("1.0"));
        doc.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        ASSERT_TRUE(doc.OnNewDocument(dir.filePath(QStringLiteral("Family.tdb"))));
        db = doc.GetDatabase();
        AppServices::setActiveDatabase(&doc);
        options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
        options.m_nCharSet = 3; // UTF-8: the tests read the bytes as text
        options.m_strOutputPath = dir.filePath(QStringLiteral("out.ged"));
    }
    void TearDown() override
    {
        CGEDCOMExporter::SetClock({});
        doc.OnCloseDocument();
        SetOptionsDoc(nullptr);
    }

    // Every individual of the database as a start person, with all their
    // ancestors and descendants.
    void SelectEveryone()
    {
        CLineageStruct& selection = options.GetSelection();
        selection.m_Members.clear();
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]")))
            selection.m_Members.append(row[0].toInt());
        selection.m_AncestorMode = CLineageStruct::kModeNoLimit;
        selection.m_DescendantMode = CLineageStruct::kModeNoLimit;
        selection.m_RelationFilter = CLineageStruct::kFilterAll;
    }

    // Runs the export; true when a file was written.
    bool Export()
    {
        doc.FamilyGraph().ClearGraphBuilt();
        doc.ReloadLookupTables();
        CGEDCOMDoc gedcom;
        const bool ok = gedcom.ExportGEDCOM(options);
        written = gedcom.GetIndividualsExported();
        return ok;
    }
    QByteArray Bytes() const
    {
        QFile file(options.m_strOutputPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file's lines without their line ends (a UTF-8 byte mark dropped).
    QStringList Lines() const
    {
        QString text = QString::fromUtf8(Bytes());
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        QStringList lines = text.split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.removeLast();
        return lines;
    }
    // The lines of the record whose level-0 line is head, head included.
    QStringList Record(const QString& head) const
    {
        const QStringList lines = Lines();
        QStringList out;
        for (qsizetype i = lines.indexOf(head); i >= 0 && i < lines.size(); ++i) {
            if (!out.isEmpty() && lines[i].startsWith(QLatin1String("0 ")))
                break;
            out << lines[i];
        }
        return out;
    }
    void Sql(const QString& sql, const QVariantList& params = {}) { db->Execute(sql, params); }

    QTemporaryDir dir;
    ScopedAppServices services;
    COptionsDoc prefs;
    CTamrixDoc doc;
    DbDatabase* db = nullptr;
    CGEDCOMExportOptionsDoc options;
    int written = 0;
};
