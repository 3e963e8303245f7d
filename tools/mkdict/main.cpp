// Compiles a plain word list (one word a line, UTF-8 or Latin-1) into the
// program's spelling dictionary format:
//   tamrix_mkdict <word list> <dictionary.tdt>
#include "prefs/SpellDictionary.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: tamrix_mkdict <word list> <dictionary.tdt>\n");
        return 2;
    }
    CSpellDictionary dictionary;
    const int result = dictionary.Compile(args.at(1), args.at(2));
    if (result != kSpellOk) {
        std::fprintf(stderr, "tamrix_mkdict: %s -> %s failed with code %d\n", qPrintable(args.at(1)),
                     qPrintable(args.at(2)), result);
        return 1;
    }
    std::printf("%s: %d words\n", qPrintable(args.at(2)), dictionary.GetCount());
    return 0;
}
