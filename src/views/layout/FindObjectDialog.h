// The find object dialog of chart and report windows: finds the drawing
// objects of the window's page-layout document by kind (chart boxes,
// pictures, legends, titles, annotations, freehand drawings, marked boxes,
// the other boxes of the selected box's individual), optionally only those
// holding a text or showing an individual, and steps through the matches
// forwards and backwards with wrap-around. The window keeps one dialog for
// its find-next and find-previous commands, so the last match is kept
// between uses.
//
// Guarantees:
//   * Every failure is a message and leaves the dialog open.
//   * A find text searches the texts of every kind of object; for chart
//     boxes a text that names an individual (ID or name) finds that
//     individual's boxes.
//   * The typed name reaches the database only as a bound parameter.
#pragma once

#include "ui/MyDialog.h"

#include <QString>

class CDrawObj;
class CGenDoc;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CFindObjectDialog : public CMyDialog
{
    Q_OBJECT
public:
    enum Kind {
        kAnyObject = 0,
        kChartBoxes = 1,
        kPictures = 2,
        kLegends = 3,
        kTitles = 4,
        kAnnotations = 5,
        kFreehand = 6,
        kMarkedBoxes = 7,
        kOtherBoxesOfIndividual = 8,
    };
    // Status-bar panes of the stepping messages.
    enum { kPaneReturned = 1, kPaneOnlyMatch = 2 };

    explicit CFindObjectDialog(QWidget* parent = nullptr);

    // Set by the window before each use.
    void SetDocument(CGenDoc* document) { m_pDocument = document; }
    void SetSelectedObject(CDrawObj* object) { m_pSelected = object; }

    bool OnInitDialog() override;
    bool UpdateData(bool save) override;

    // The Find button: true when a match was found (the dialog then ends
    // with 1).
    bool OnFind();
    void OnClear();
    // Step to the next (previous) match from the last one; false when none.
    bool FindNext();
    bool FindPrevious();
    // Whether an object matches the kind, the individual and the text.
    bool Matches(const CDrawObj* object) const;

    CDrawObj* CurrentObject() const { return m_pCurrent; }
    int IndividualId() const { return m_individualId; }

    QString m_findText;
    QString m_secondText;
    int m_kind = kAnyObject;
    bool m_matchCase = false;

    QLineEdit* FindTextEdit() const { return m_findEdit; }
    QLineEdit* SecondTextEdit() const { return m_secondEdit; }
    QComboBox* KindCombo() const { return m_kindCombo; }
    QCheckBox* MatchCaseBox() const { return m_matchCaseBox; }

private:
    bool Step(bool forward);
    bool FindOtherBoxOfIndividual(bool restart);
    bool ResolveIndividual();
    bool KindFits(const CDrawObj* object) const;
    static void ShowStatus(int pane, int stringId);

    CGenDoc* m_pDocument = nullptr;
    CDrawObj* m_pSelected = nullptr;
    CDrawObj* m_pCurrent = nullptr;
    CDrawObj* m_pFirstMatch = nullptr;
    int m_position = -1; // list position of the last match; -1 before the first
    int m_individualId = 0;
    QString m_searchText; // the find text as objects compare it

    QLineEdit* m_findEdit;
    QLineEdit* m_secondEdit;
    QComboBox* m_kindCombo;
    QCheckBox* m_matchCaseBox;
};
