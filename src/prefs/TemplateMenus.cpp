#include "prefs/TemplateMenus.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

const std::array<TemplateSubmenu, kTemplateSubmenuCount>& TemplateSubmenus()
{
    static const std::array<TemplateSubmenu, kTemplateSubmenuCount> menus = {{
        {true, 0, "Ancestor", 32900, true},
        {true, 1, "Descendant", 32920, true},
        {true, 2, "Related", 32940, true},
        {true, 3, "Convergent", 32960, true},
        {true, 4, "Everyone", 32980, true},
        {false, 0, "Ancestor", 33000, true},
        {false, 1, "Pedigree", 34000, true},
        {false, 2, "Descendant", 33020, true},
        {false, 3, "Outline", 34020, true},
        {false, 4, "Family", 33110, true},
        {false, 5, "Individual", 33060, true},
        {false, 6, "Calendar", 34050, false},
        {false, 8, "Individuals", 42000, false},
        {false, 9, "Places", 42020, false},
        {false, 10, "Events", 42180, false},
        {false, 11, "Citations", 33080, false},
        {false, 12, "Sources", 42040, false},
        {false, 13, "Media", 42060, false},
        {false, 14, "Researchers", 42080, false},
        {false, 15, "Correspondence", 42100, false},
        {false, 16, "Research", 42120, false},
        {false, 17, "Projects", 42140, false},
        {false, 18, "Lists", 42160, false},
    }};
    return menus;
}

QList<TemplateFile> FindTemplateFiles(const QString& folder, const QString& extension, const QString& name,
                                      bool shared)
{
    QList<TemplateFile> files;
    QStringList prefixes;
    if (shared)
        prefixes << QStringLiteral("Shared");
    prefixes << name;
    const QDir dir(folder);
    for (const QString& prefix : prefixes) {
        // Without QDir::CaseSensitive the pattern matches without regard to
        // case, as the file names of the older system did.
        const QStringList pattern{prefix + QStringLiteral(" *.") + extension};
        const QFileInfoList found = dir.entryInfoList(pattern, QDir::Files | QDir::Readable, QDir::Name);
        for (const QFileInfo& info : found) {
            if (files.size() >= kTemplateFilesPerMenu)
                return files;
            QString text = info.completeBaseName();
            if (text.size() > prefix.size())
                text = text.mid(prefix.size());
            const qsizetype firstVisible = text.indexOf(QRegularExpression(QStringLiteral("[^ ]")));
            text = firstVisible < 0 ? QString() : text.mid(firstVisible);
            files.append({text, info.absoluteFilePath()});
        }
    }
    return files;
}

QList<TemplateMenuEntry> MakeTemplateMenu(const QString& defaultText, QList<TemplateFile> files, int firstCommandId,
                                          const QLocale& locale)
{
    QSet<QChar> used;
    QList<TemplateMenuEntry> entries;
    if (!defaultText.isEmpty())
        used.insert(defaultText.at(0).toUpper());
    entries.append({QStringLiteral("&") + defaultText, QString(), firstCommandId});

    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(files.begin(), files.end(),
                     [&collator](const TemplateFile& a, const TemplateFile& b) { return collator.compare(a.text, b.text) < 0; });

    // Where each file's mnemonic goes (-1: none yet).
    QList<qsizetype> mnemonicAt(files.size(), -1);
    bool conflict = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& text = files.at(i).text;
        if (text.isEmpty())
            continue;
        const QChar capital = text.at(0).toUpper();
        if (!used.contains(capital)) {
            used.insert(capital);
            mnemonicAt[i] = 0;
        } else {
            conflict = true;
        }
    }
    if (conflict) {
        for (qsizetype i = 0; i < files.size(); ++i) {
            if (mnemonicAt.at(i) >= 0)
                continue;
            const QString& text = files.at(i).text;
            for (qsizetype at = 1; at < text.size(); ++at) {
                if (text.at(at) == QLatin1Char(' '))
                    continue;
                const QChar capital = text.at(at).toUpper();
                if (!used.contains(capital)) {
                    used.insert(capital);
                    mnemonicAt[i] = at;
                    break;
                }
            }
        }
    }

    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& text = files.at(i).text;
        QString shown;
        for (qsizetype at = 0; at < text.size(); ++at) {
            if (at == mnemonicAt.at(i))
                shown += QLatin1Char('&');
            // A "&" of the name itself is shown, not taken as a mnemonic.
            shown += text.at(at) == QLatin1Char('&') ? QStringLiteral("&&") : QString(text.at(at));
        }
        entries.append({shown, files.at(i).path, firstCommandId + int(i) + 1});
    }
    return entries;
}
