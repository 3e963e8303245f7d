// The general page of the source view: what identifies a source (its
// template, name, title, author, qualifier, subject, place, dates and
// locater) and where it is held, its repository or, for a part, its higher
// source. The template gives the field labels, greys the fields it does not
// use, supplies defaults and computes the default name, which follows the
// source's fields until the user types a name of their own. The media
// strip shows the media linked to the source; a button shows whether there
// is research about it.
#pragma once

#include "views/media/MediaPage.h"

#include <QList>
#include <QString>

class CMyComboBox;
class CMyEdit;
class CResearchStatusButton;
class CSourceTemplateSet;
class CSourcesView;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class CSrcGeneralPage : public CMediaPage
{
    Q_OBJECT

public:
    explicit CSrcGeneralPage(CSourcesView* view);
    ~CSrcGeneralPage() override;

    void SetupControls() override;
    void LoadRecord() override;
    bool SaveRecord() override;
    bool TransferData(bool save) override;

    // The user's edits: a typed name; a field that may change the default
    // name; another template; another repository kind.
    void NameEdited();
    void FieldEdited();
    void TemplateChosen();
    void RepositoryKindChosen();
    // The template button: the template's own window; false when none.
    bool OpenTemplate();
    // The ids of the template choices, in list order.
    QList<int> templateIds() const;

    CMyEdit* nameEdit = nullptr;
    CMyComboBox* templateCombo = nullptr;
    QLineEdit* titleEdit = nullptr;
    QLineEdit* authorEdit = nullptr;
    QComboBox* authorTypeCombo = nullptr;
    QLineEdit* qualifierEdit = nullptr;
    QLineEdit* subjectEdit = nullptr;
    CMyEdit* placeEdit = nullptr;
    QLineEdit* dateEdit = nullptr;
    QLineEdit* originalDateEdit = nullptr;
    QComboBox* repositoryKindCombo = nullptr;
    CMyEdit* repositoryEdit = nullptr;
    QLineEdit* locaterEdit = nullptr;
    CMyEdit* higherSourceEdit = nullptr;
    QToolButton* templateButton = nullptr;
    CResearchStatusButton* researchButton = nullptr;
    // The labels, in SourceLabel order.
    QList<QLabel*> labels;

private:
    void FillTemplates();
    void ShowLevel(int level);
    void ColourFields(int templateFlags);
    void SetRepositoryKind(int kind);
    // Shows the row; a new one that has a name now is stored.
    void ShowAndCommit();
    QString CurrentDefaultName();

    CSourcesView* m_view;
    CSourceTemplateSet* m_templates = nullptr;
    QString m_shownName; // the name field as loaded
    bool m_loading = false;
    bool m_busy = false;
    bool m_nameChanged = false;
    int m_lastTemplateFlags = 0xFFFF;
};
