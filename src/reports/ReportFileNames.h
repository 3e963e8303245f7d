// The names a generated report gives its files: the HTML pages of a report
// ("tmweb01.htm", "tmweb02.htm" ... from the page prefix) and the file name
// suggested when an untitled report is saved.
//
// Guarantees: a name never leaves the output folder. The prefix keeps only
// letters, digits, "-" and "_" (blanks are dropped, any other character
// becomes "_"), so "/", ".." and ":" cannot make a path.
#pragma once

#include <QString>
#include <QStringList>

// count names "<prefix><nn>" numbered from firstPage, two digits at least.
QStringList HtmlPageFileNames(const QString& prefix, int firstPage, int count);
// The report title up to its first colon, made safe, with the report
// extension ("Report: 1850" gives "Report.trt"); "Report.trt" when nothing
// usable is left.
QString SuggestedReportFileName(const QString& title);
