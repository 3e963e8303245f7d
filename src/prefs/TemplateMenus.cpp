/*
 * Finds the template files for a menu and turns them into entries with mnemonics and command ids.
 * FindTemplateFiles gathers files by name prefix and strips that prefix from the visible text;
 * MakeTemplateMenu takes such a list, sorts it by the rules of a locale and gives out mnemonic
 * letters without repeats. The submenus are a separate process-wide list, which
 * SetTemplateSubmenus cuts to its capacity and replaces as a whole.
 */
#include "prefs/TemplateMenus.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

QList<TemplateSubmenu>& InstalledSubmenus()
{
    static QList<TemplateSubmenu> submenus;
    return submenus;
}

} // namespace

const QList<TemplateSubmenu>& TemplateSubmenus()
{
    return InstalledSubmenus();
}

void SetTemplateSubmenus(QList<TemplateSubmenu> submenus)
{
    if (submenus.size() > kTemplateSubmenuCapacity)
        submenus.resize(kTemplateSubmenuCapacity);
    InstalledSubmenus() = std::move(submenus);
}

QList<TemplateFile> FindTemplateFiles(const QString& folder, const QString& extension, const QString& name,
                                      bool shared)
{
    QList<TemplateFile> files;
    QStringList prefixes;
    // Shared files are gathered first, so they have precedence when kTemplateFilesPerMenu cuts the
    // list.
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
            // With the prefix "Letter", "Letter Formal" has become " Formal" and now becomes
            // "Formal". If only blanks are left, the text is empty but the file is still listed.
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
    // The default entry claims its first letter before the files do.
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
    // All files try their first letter before any takes a later one, so the search below cannot
    // use up a letter that another file begins with.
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
        // Mnemonic positions count in the text before "&" is doubled: "R&D" becomes "&R&&D".
        for (qsizetype at = 0; at < text.size(); ++at) {
            if (at == mnemonicAt.at(i))
                shown += QLatin1Char('&');
            // A "&" of the name itself is shown, not taken as a mnemonic.
            shown += text.at(at) == QLatin1Char('&') ? QStringLiteral("&&") : QString(text.at(at));
        }
        // Ids follow the sorted order, while the caller's own list keeps its order, so the path in
        // the entry tells which file an id means.
        entries.append({shown, files.at(i).path, firstCommandId + int(i) + 1});
    }
    return entries;
}
