// The tool dialog that tells what a selected object of a chart page is,
// which pages it lies on, which individual and partner a box stands for,
// and lets the user hide or show the object.
//
// The chart view opens it on its selected object and gives the page
// columns and rows the object covers; the apply step's follow-up (the
// chart's extent, the view repainted) comes from the view too.
//
// Guarantees:
// - Names are looked up in the database of the chart the object belongs to,
//   never in whichever database happens to be active; a person that is not
//   found there shows as the record id.
// - Clicking the visible check changes nothing of the object until Apply
//   or OK.
#pragma once

#include "ui/PinnableDialog.h"

#include <functional>

class CDrawObj;
class CGenDoc;
class CTamrixDoc;
class QCheckBox;
class QLabel;
class QPushButton;

class CChartObjectDlg : public CPinnableDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1686;

    // The page columns and rows an object covers (1-based).
    struct PageSpan
    {
        int firstColumn = 1;
        int lastColumn = 1;
        int firstRow = 1;
        int lastRow = 1;
    };

    explicit CChartObjectDlg(QWidget* parent = nullptr);

    // The object (not owned), its document and what it covers; afterApply
    // runs once the object's flags changed (the chart's extent, the view).
    void SetObject(CDrawObj* object, CGenDoc* document, PageSpan span, std::function<void()> afterApply = {});
    bool UpdateDisplay(bool save);
    void UpdateFields(bool save) override;

    void OnVisibleClicked();
    void OnApply();
    void OnOKClicked();

    // The values shown.
    QString m_strKind;
    QString m_strPages;
    QString m_strIndividual;
    QString m_strPartner;
    int m_bVisible = 1;
    bool m_bChanged = false;

    QCheckBox* visibleCheck() const { return m_visible; }
    QPushButton* applyButton() const { return m_apply; }

private:
    // The person's display name in the chart's database, else the id.
    static QString PersonText(CTamrixDoc* database, int id);
    void ApplyChange();

    CDrawObj* m_pObject = nullptr;
    CGenDoc* m_pDocument = nullptr;
    PageSpan m_span;
    std::function<void()> m_afterApply;
    QLabel* m_kind = nullptr;
    QLabel* m_pages = nullptr;
    QLabel* m_individual = nullptr;
    QLabel* m_partner = nullptr;
    QCheckBox* m_visible = nullptr;
    QPushButton* m_apply = nullptr;
};
