// The frame of a report's web pages: the page names, the head with its
// style rules, and the navigation bar with its picture buttons, links to
// the contents, sources, index and endnotes sections and the home page.
//
// Guarantees:
//   * Page names are safe file names; the prefix keeps only letters,
//     digits, "_" and "-".
//   * Titles, section titles, the home address and its text are escaped;
//     every page head declares its character set and is closed.
//   * A navigation picture already in the images folder is never replaced.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CGenRepDoc;

// Base names of count pages: the prefix and the page number (the first
// page's number, then one more each), at least two digits.
QStringList WebPageNames(const QString& prefix, int firstNumber, int count);

struct RepWebHead
{
    QString title;
    int marginLeft = 0, marginTop = 0, marginRight = 0; // hundredths of an inch
    bool titlePage = false; // the report begins with a title page
    bool treeRules = false; // outline or ancestor text trees are drawn
};
// The head of page pageIndex through "<body>".
QString WebPageHead(const RepWebHead& head, int pageIndex);

struct RepWebSectionLink
{
    QString title;
    int page = 0; // output page index of the section's heading
};

struct RepWebNavigation
{
    QStringList pageNames;
    QString prefix;          // for the section links
    int firstNumber = 1;     // the number of the first page
    QList<RepWebSectionLink> sections;
    QString footnoteStyle;   // the switch to the footnote text style
    QString homeUrl, homeText;
    // The section and home links as a bar shows them, the same on every
    // page of a set: made once for the set (empty: made for each bar).
    QString links;
};

// The section and home links of the navigation's bars.
QString WebNavigationLinks(const RepWebNavigation& navigation);

// The navigation bar of page pageIndex. pictures receives the ids of the
// button pictures the bar shows (383 start, 384 next, 385 prev, 386 end).
QString WebNavigationBar(const RepWebNavigation& navigation, int pageIndex, QList<int>* pictures);

// Makes sure the picture of a button exists in folder + "images/": writes
// it when missing. False for an id that is not a button or when the
// picture cannot be written.
bool EnsureNavigationImage(const QString& folder, int pictureId);
// The file name of a button picture, empty for other ids.
QString NavigationImageName(int pictureId);

// The head of page pageIndex of a report's web pages: the report's title,
// its margins and, when the report draws text trees, the tree rules.
QString ReportWebPageHead(const CGenRepDoc& report, int pageIndex);
// What the navigation bars of a report's pages show: the pages, the links
// to its contents, sources, index and endnotes sections (those not
// removed) and the home page of the preferences. Made once for all the
// pages: the sections are walked once, not once per page.
RepWebNavigation ReportWebNavigation(const CGenRepDoc& report, const QStringList& pageNames);
// The navigation bar of page pageIndex of a report; the footnote style the
// links stand in is closed again.
QString ReportWebNavigationBar(const CGenRepDoc& report, const RepWebNavigation& navigation, int pageIndex);

// Notes on web pages. A note's mark on a page is a link "#fnN"; its note
// carries the anchor "fnN" on the notes page: the report's endnotes page,
// or, in a report without one, the foot of the page the mark is on.

// The notes of one object, as the layout gathers them (each a paragraph
// "\pard ... \par"), as HTML paragraphs.
QString WebNotesOfObject(const QString& notes);
// The notes of the objects written on one page, after a rule; empty when
// they have none.
QString WebPageNotes(const QStringList& notesOfObjects);
// The marks of a page that link to their notes on the page itself
// ("#fnN") made to link to the notes page notesPage (a base name).
QByteArray WebNoteLinksTo(const QByteArray& page, const QString& notesPage);
