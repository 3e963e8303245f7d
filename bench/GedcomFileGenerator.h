// A generated GEDCOM file for benchmarks: individuals and families of the
// shape other programs export (names, sex, birth and death with dates and
// places, family links, notes with continuation lines), about one line in
// twenty with letters outside ASCII. Written in UTF-8 or in ANSEL.
// Deterministic: the same line count gives the same file.
#pragma once

#include "foundation/Ansel.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

struct GeneratedGedcom
{
    qint64 lines = 0;
    qint64 bytes = 0;
};

enum class GedcomGenCharSet { Utf8, Ansel };

inline GeneratedGedcom GenerateGedcomFile(const QString& path, qint64 targetLines, GedcomGenCharSet charSet)
{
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
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return result;
    QByteArray out;
    out.reserve(1 << 20);
    const auto line = [&](const QString& text) {
        if (charSet == GedcomGenCharSet::Utf8) {
            out += text.toUtf8();
        } else {
            QByteArray ansel;
            UnicodeToAnsel(text.normalized(QString::NormalizationForm_D), ansel);
            out += ansel;
        }
        out += "\r\n";
        ++result.lines;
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
    line(charSet == GedcomGenCharSet::Utf8 ? QStringLiteral("1 CHAR UTF-8") : QStringLiteral("1 CHAR ANSEL"));

    quint32 seed = 54;
    const auto next = [&seed](int bound) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(bound));
    };
    int id = 0;
    while (result.lines < targetLines - 1) {
        ++id;
        const int year = 1700 + next(250);
        line(QStringLiteral("0 @I%1@ INDI").arg(id));
        line(QStringLiteral("1 NAME %1 /%2/").arg(given.at(next(given.size())), surnames.at(next(surnames.size()))));
        line(QStringLiteral("1 SEX %1").arg(next(2) ? u'M' : u'F'));
        line(QStringLiteral("1 BIRT"));
        line(QStringLiteral("2 DATE %1 %2 %3").arg(1 + next(28)).arg(QLatin1String(months[next(12)])).arg(year));
        line(QStringLiteral("2 PLAC %1").arg(places.at(next(places.size()))));
        if (next(3) > 0) {
            line(QStringLiteral("1 DEAT"));
            line(QStringLiteral("2 DATE ABT %1").arg(year + 20 + next(70)));
        }
        line(QStringLiteral("1 FAMS @F%1@").arg(id / 2 + 1));
        line(QStringLiteral("1 FAMC @F%1@").arg(id / 4 + 1));
        if (next(4) == 0) {
            line(QStringLiteral("1 NOTE Emigrated with the family and worked as a labourer; the parish register names"));
            line(QStringLiteral("2 CONC  the father and two witnesses. A letter of 1850 survives."));
            line(QStringLiteral("2 CONT Source: family papers, box %1.").arg(next(90)));
        }
        line(QStringLiteral("1 CHAN"));
        line(QStringLiteral("2 DATE %1 %2 2024").arg(1 + next(28)).arg(QLatin1String(months[next(12)])));
        if (id % 2 == 0) {
            line(QStringLiteral("0 @F%1@ FAM").arg(id / 2));
            line(QStringLiteral("1 HUSB @I%1@").arg(id - 1));
            line(QStringLiteral("1 WIFE @I%1@").arg(id));
            line(QStringLiteral("1 CHIL @I%1@").arg(id * 2));
            line(QStringLiteral("1 MARR"));
            line(QStringLiteral("2 DATE %1").arg(year + 22));
        }
    }
    line(QStringLiteral("0 TRLR"));
    file.write(out);
    result.bytes += out.size();
    return result;
}
