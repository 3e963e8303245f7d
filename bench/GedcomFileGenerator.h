// A generated GEDCOM file for benchmarks: individuals and families of the
// shape other programs export (names, sex, birth and death with dates and
// places, family links, notes with continuation lines), about one line in
// twenty with letters outside ASCII. Written in UTF-8 or in ANSEL.
// Deterministic: the same line count gives the same file. With every kind,
// the file also holds sources cited by births, shared notes, media links,
// addresses, research targets, correspondence and a list, and the counts
// of what it wrote are given back.
#pragma once

#include "foundation/Ansel.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// Builds a family file line by line from a small seeded number generator and tallies each record
// kind as it is written. GenerateGedcomFile sends all text through one local function that
// encodes, buffers and counts lines, and that running count decides when to stop adding people.
// Shared records go first, then people with their families, then the list and the trailer. The
// tallies come back in this struct, and ExpectedImportCounts pairs them with queries, so a new
// kind of record needs its line, its tally and its query changed together.
struct GeneratedGedcom
{
    // For an outside file the benchmark fills only lines and bytes and leaves the tallies below at
    // zero, so such a file cannot be checked with ExpectedImportCounts.
    qint64 lines = 0;
    qint64 bytes = 0;
    // What the file holds (each filled in every mode); notes are the people
    // who point to a shared note record.
    qint64 people = 0, families = 0, events = 0, sources = 0, citations = 0, notes = 0,
           mediaLinks = 0, addresses = 0, research = 0, correspondence = 0, listMembers = 0;
};

enum class GedcomGenCharSet { Utf8, Ansel };

// What an import of a generated file must have written: a count query of
// the new database and the number the file holds.
inline QList<QPair<QString, qint64>> ExpectedImportCounts(const GeneratedGedcom& info)
{
    // Research is expected twice because each research record is written with exactly one search,
    // and that search cites a source. The notes query matches on the wording of the shared notes,
    // which keeps the inline emigration notes out; changing that wording in the generator means
    // changing it here.
    return {{QStringLiteral("SELECT count(*) FROM [Individuals]"), info.people},
        {QStringLiteral("SELECT count(*) FROM [Families]"), info.families},
        {QStringLiteral("SELECT count(*) FROM [Events]"), info.events},
        {QStringLiteral("SELECT count(*) FROM [Sources]"), info.sources},
        {QStringLiteral("SELECT count(*) FROM [Citations]"), info.citations},
        {QStringLiteral("SELECT count(*) FROM [Notes] WHERE [Ref Type] <> 'U' AND [Note] LIKE '%Shared research note%'"),
            info.notes},
        {QStringLiteral("SELECT count(*) FROM [Multimedia Link]"), info.mediaLinks},
        {QStringLiteral("SELECT count(*) FROM [Contact Links]"), info.addresses},
        {QStringLiteral("SELECT count(*) FROM [Research]"), info.research},
        {QStringLiteral("SELECT count(*) FROM [Searches] WHERE [Source ID] > 0"), info.research},
        {QStringLiteral("SELECT count(*) FROM [Correspondence] WHERE [Correspondent] > 0"), info.correspondence},
        {QStringLiteral("SELECT count(*) FROM [List Links]"), info.listMembers}};
}

// The target is a floor, not an exact size: people are written whole, and the list and trailer
// follow the loop. With everyKind extra random numbers are drawn, so the two modes give different
// people, not the same people with more detail.
inline GeneratedGedcom GenerateGedcomFile(const QString& path, qint64 targetLines, GedcomGenCharSet charSet,
    bool everyKind = false)
{
    // Three of these ten names and two of the twenty surnames hold letters outside ASCII. All
    // other text is plain ASCII, so the NAME lines of people are where the two encodings differ.
    const QStringList given = {QStringLiteral("John"), QStringLiteral("Mary"), QStringLiteral("William"),
        QStringLiteral("Élise"), QStringLiteral("Anna"), QStringLiteral("Thomas"), QStringLiteral("Zoë"),
        QStringLiteral("Henry"), QStringLiteral("Margaret"), QStringLiteral("Łucja")};
    const QStringList surnames = {QStringLiteral("Smith"), QStringLiteral("Jones"), QStringLiteral("Brown"),
        QStringLiteral("Müller"), QStringLiteral("Taylor"), QStringLiteral("Wilson"), QStringLiteral("Dvořák"),
        QStringLiteral("Evans"), QStringLiteral("Walker"), QStringLiteral("Roberts"), QStringLiteral("Green"),
        QStringLiteral("Hall"), QStringLiteral("Wright"), QStringLiteral("Clarke"), QStringLiteral("Hughes"),
        QStringLiteral("Edwards"), QStringLiteral("Turner"), QStringLiteral("Baker"), QStringLiteral("Moore"),
        QStringLiteral("King")};
    const QStringList places = {QStringLiteral("London, Middlesex, England"), QStringLiteral("Leeds, Yorkshire, England"),
        QStringLiteral("Boston, Suffolk, Massachusetts, USA"), QStringLiteral("Cardiff, Glamorgan, Wales"),
        QStringLiteral("Dublin, Ireland"), QStringLiteral("Edinburgh, Midlothian, Scotland")};
    const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

    QFile file(path);
    GeneratedGedcom result;
    // A failed open returns all zeros, while a written file has at least eight lines, so lines
    // tells the two apart. Text mode is left off because the line ends are written out in full
    // below.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return result;
    QByteArray out;
    out.reserve(1 << 20);
    const auto line = [&](const QString& text) {
        if (charSet == GedcomGenCharSet::Utf8) {
            out += text.toUtf8();
        } else {
            QByteArray ansel;
            // ANSEL stores an accent as a mark of its own beside the base letter, so é is first
            // split into e and its accent. Ł has no such split and reaches the converter as one
            // character.
            UnicodeToAnsel(text.normalized(QString::NormalizationForm_D), ansel);
            out += ansel;
        }
        out += "\r\n";
        ++result.lines;
        // Flushing past 1,044,480 bytes keeps the memory use bounded however long the file is.
        // Bytes are added only here and at the final write.
        if (out.size() > (1 << 20) - 4096) {
            file.write(out);
            result.bytes += out.size();
            out.clear();
        }
    };
    line(QStringLiteral("0 HEAD"));
    line(QStringLiteral("1 SOUR TAMRIX"));
    line(QStringLiteral("2 VERS 1.0"));
    line(QStringLiteral("1 GEDC"));
    line(QStringLiteral("2 VERS 5.5"));
    line(QStringLiteral("2 FORM LINEAGE-LINKED"));
    // Must name the encoding the line function really uses, since a reader picks its decoding from
    // it.
    line(charSet == GedcomGenCharSet::Utf8 ? QStringLiteral("1 CHAR UTF-8") : QStringLiteral("1 CHAR ANSEL"));

    quint32 seed = 54;
    const auto next = [&seed](int bound) {
        // Unsigned overflow wraps, which serves as the modulus. The low eight bits repeat after
        // short cycles, so they are dropped. Results run from 0 to bound - 1, and bound must be
        // above zero. The first call turns 54 into 1103788573, shifted to 4311674, and next(250)
        // gives 174, so the first person is born in 1874.
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(bound));
    };
    // The records every person may point to come first.
    constexpr int kSources = 40;
    // These two limits also bound the random pointers further down, 1 + next(limit), so every
    // citation and note pointer meets a record that exists.
    constexpr int kSharedNotes = 20;
    if (everyKind) {
        line(QStringLiteral("0 @SM1@ SUBM"));
        line(QStringLiteral("1 NAME Generated Researcher"));
        for (int s = 1; s <= kSources; ++s) {
            line(QStringLiteral("0 @S%1@ SOUR").arg(s));
            line(QStringLiteral("1 TITL Parish register of %1, volume %2").arg(places.at(s % places.size())).arg(s));
            line(QStringLiteral("1 AUTH Church of England"));
            ++result.sources;
        }
        for (int n = 1; n <= kSharedNotes; ++n) {
            line(QStringLiteral("0 @N%1@ NOTE Shared research note %1 about the family's origins").arg(n));
            line(QStringLiteral("1 CONT with a second line."));
        }
    }
    int id = 0;
    int lastFamily = 0;
    // Tested only between people, with one line held back for the trailer. The count is therefore
    // at least targetLines at the end and usually a little over.
    while (result.lines < targetLines - 1) {
        ++id;
        ++result.people;
        const int year = 1700 + next(250);
        line(QStringLiteral("0 @I%1@ INDI").arg(id));
        line(QStringLiteral("1 NAME %1 /%2/").arg(given.at(next(given.size())), surnames.at(next(surnames.size()))));
        line(QStringLiteral("1 SEX %1").arg(next(2) ? u'M' : u'F'));
        line(QStringLiteral("1 BIRT"));
        ++result.events;
        // Days stop at 28 so that the date is valid in every month.
        line(QStringLiteral("2 DATE %1 %2 %3").arg(1 + next(28)).arg(QLatin1String(months[next(12)])).arg(year));
        line(QStringLiteral("2 PLAC %1").arg(places.at(next(places.size()))));
        // The test of everyKind comes first, so plain mode draws no number here.
        if (everyKind && next(2) == 0) {
            line(QStringLiteral("2 SOUR @S%1@").arg(1 + next(kSources)));
            line(QStringLiteral("3 PAGE folio %1").arg(1 + next(300)));
            ++result.citations;
        }
        if (next(3) > 0) {
            line(QStringLiteral("1 DEAT"));
            // Death falls 20 to 89 years after birth: 1894 to 1963 for someone born in 1874.
            line(QStringLiteral("2 DATE ABT %1").arg(year + 20 + next(70)));
            ++result.events;
        }
        line(QStringLiteral("1 FAMS @F%1@").arg(id / 2 + 1));
        line(QStringLiteral("1 FAMC @F%1@").arg(id / 4 + 1));
        if (next(4) == 0) {
            line(QStringLiteral("1 NOTE Emigrated with the family and worked as a labourer; the parish register names"));
            // CONC joins its text with no space added, so the second blank after the tag is part
            // of the text and keeps "names" and "the" apart. These inline notes are not tallied.
            line(QStringLiteral("2 CONC  the father and two witnesses. A letter of 1850 survives."));
            line(QStringLiteral("2 CONT Source: family papers, box %1.").arg(next(90)));
        }
        if (everyKind) {
            if (next(5) == 0) {
                const int note = 1 + next(kSharedNotes);
                line(QStringLiteral("1 NOTE @N%1@").arg(note));
                ++result.notes;
            }
            if (next(6) == 0) {
                line(QStringLiteral("1 OBJE"));
                line(QStringLiteral("2 FILE photos/person%1.jpg").arg(id));
                line(QStringLiteral("2 TITL Portrait"));
                ++result.mediaLinks;
            }
            if (next(8) == 0) {
                line(QStringLiteral("1 RESI"));
                line(QStringLiteral("2 ADDR %1 Mill Lane").arg(1 + next(200)));
                line(QStringLiteral("3 CITY Leeds"));
                line(QStringLiteral("3 CTRY England"));
                ++result.events;
                ++result.addresses;
            }
        }
        line(QStringLiteral("1 CHAN"));
        // A fixed year, not the clock, keeps the output the same from day to day.
        line(QStringLiteral("2 DATE %1 %2 2024").arg(1 + next(28)).arg(QLatin1String(months[next(12)])));
        // Each even person closes a couple, so both spouses are already written: person 6 gives
        // family 3 with husband 5 and wife 6. The marriage year counts from the wife's birth, as
        // year still holds hers.
        if (id % 2 == 0) {
            line(QStringLiteral("0 @F%1@ FAM").arg(id / 2));
            line(QStringLiteral("1 HUSB @I%1@").arg(id - 1));
            line(QStringLiteral("1 WIFE @I%1@").arg(id));
            line(QStringLiteral("1 CHIL @I%1@").arg(id * 2));
            line(QStringLiteral("1 MARR"));
            line(QStringLiteral("2 DATE %1").arg(year + 22));
            ++result.events;
            lastFamily = id / 2;
        }
        // Persons 50 and 100 give research records 1 and 2, each with a letter of the same number.
        if (everyKind && id % 50 == 0) {
            line(QStringLiteral("0 @RS%1@ _RESEARCH").arg(id / 50));
            line(QStringLiteral("1 NAME Find the parents of person %1").arg(id));
            line(QStringLiteral("1 MAINTYPE Individual"));
            line(QStringLiteral("1 MAINID @I%1@").arg(id));
            line(QStringLiteral("1 _SEARCH 1"));
            line(QStringLiteral("2 SOUR @S%1@").arg(1 + next(kSources)));
            line(QStringLiteral("0 @CR%1@ _CORR").arg(id / 50));
            line(QStringLiteral("1 TYPE letter"));
            line(QStringLiteral("1 TO @I%1@").arg(id));
            line(QStringLiteral("1 DATE 5 MAR 1990"));
            ++result.research;
            ++result.correspondence;
        }
    }
    if (everyKind) {
        line(QStringLiteral("0 @L1@ _LIST"));
        line(QStringLiteral("1 NAME Every hundredth person"));
        // Relies on ids running from 1 without gaps: 250 people give members 100 and 200, and
        // fewer than 100 give an empty list.
        for (int member = 100; member <= id; member += 100) {
            line(QStringLiteral("1 MEMBER @I%1@").arg(member));
            ++result.listMembers;
        }
    }
    // Families are numbered from 1 without gaps, so the last number is also their count.
    result.families = lastFamily;
    line(QStringLiteral("0 TRLR"));
    // Writes what is left since the last flush; the file closes when the function returns.
    file.write(out);
    result.bytes += out.size();
    return result;
}
