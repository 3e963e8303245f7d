// The document of a report written as web pages: the page file opened and
// the base names of the report's page files in page order, so that the web
// page window can step first, previous, next and last through them, and a
// "save as" that copies the whole set of pages with its pictures.
//
// Guarantees:
//   * Stepping never leaves the folder and extension of the page shown: a
//     target is that folder + the page's base name + the shown extension
//     (lower-cased).
//   * A page not in the list (reached through a link) disables nothing,
//     but next and previous do nothing there.
//   * Saving to the document's own path writes nothing and succeeds; saving
//     elsewhere copies every page and picture of the set, and what could
//     not be copied is named in the answer.
#pragma once

#include <QString>
#include <QStringList>

class CGenWebDoc
{
public:
    enum Step : int { kFirst = 0, kLast = 1, kNext = 2, kPrevious = 3 };

    // The base name of an address (file name without folder or extension).
    static QString BaseNameOf(const QString& address);
    // The address to show first: the path name, else the first page file;
    // empty when there is neither.
    QString StartAddress() const;
    // The address a step goes to from the shown one; empty when none.
    QString TargetOf(Step step, const QString& shownAddress) const;
    bool IsStepEnabled(Step step, const QString& shownAddress) const;

    struct SaveResult {
        bool saved = false;
        QStringList notCopied; // the files that could not be copied
    };
    SaveResult SaveAs(const QString& path) const;

    QString m_pathName;
    QStringList m_pageFiles;
};
