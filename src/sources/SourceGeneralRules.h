#pragma once

#include <QString>
#include <QStringList>

class CSourceTemplateSet;
class CSourcesSet;

// What the source view's general page takes from a source's template: the
// field labels, the default name, and which repository kind a stored
// [Repository Type] means.

// The eight field labels of the general page, in this order.
enum SourceLabel : int {
    kLabelTitle, kLabelAuthor, kLabelQualifier, kLabelPlace, kLabelSubject, kLabelDate, kLabelLocater,
    kLabelRepository, kSourceLabelCount
};

// The template's labels (templates positioned on the source's template, or
// null when it has none); an empty label takes the default of the source's
// level (the author label has none), and every label ends with ":".
QStringList SourceFieldLabels(const CSourceTemplateSet* templates, int level);

// The name the template gives the source in its present state, trailing
// blanks removed (templates positioned on the source's template).
QString SourceDefaultName(CSourceTemplateSet& templates, CSourcesSet& source);

// Whether a name is the one the template gave (empty, or equal to the
// default name once tidied): such a name follows the template; one the user
// typed stays.
bool IsTemplateGivenName(const QString& name, const QString& defaultName);

// The repository kind choice (0 individual, 1 place name, 2 researcher) of
// a stored [Repository Type], and back.
int RepositoryKindOfType(int repositoryType);
int RepositoryTypeOfKind(int kind);
