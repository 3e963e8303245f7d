#include "ui/MyPage.h"

#include "database/TamrixDoc.h"
#include "model/IDNameSet.h"
#include "prefs/OptionsDoc.h"
#include "ui/DataExchange.h"
#include "ui/DialogFonts.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QResizeEvent>

CMyPage::CMyPage(int templateId, const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_templateId(templateId)
{
    setAutoFillBackground(true);
}

CMyPage::~CMyPage() = default;

CMySheet* CMyPage::sheet() const
{
    return m_ownerView ? m_ownerView->sheet() : nullptr;
}

bool CMyPage::OnSetActive()
{
    if (!m_setUp)
        SetupPage();
    LoadRecord();
    return true;
}

bool CMyPage::OnKillActive()
{
    if (!SaveRecord())
        return false;
    UpdateSheetTab();
    if (m_ownerView)
        m_ownerView->OnPageLeft(this);
    return true;
}

void CMyPage::SetupPage()
{
    // Pages are set up in the sheet's fonts, which it has only once it is
    // initialised.
    const CMySheet* host = sheet();
    if (host && !host->isInitialised())
        return;
    const COptionsDoc& options = GetOptionsDoc();
    const QFont labels = MakePointFont(options.LabelsFont);
    SetDialogFont(this, MakePointFont(options.PrimaryFont), &labels, 0);
    SetupControls();
    m_layout.Reposition(this);
    m_setUp = true;
}

void CMyPage::NotifyViewChanged()
{
    if (m_ownerView)
        m_ownerView->OnPageChanged(0, 0);
}

void CMyPage::LoadRecord()
{
    if (!m_ownerView || !m_ownerView->isRecordShown())
        return;
    m_holdsData = true;
    LoadFields();
    TransferData(false);
    if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()); edit && isAncestorOf(edit))
        edit->selectAll();
}

void CMyPage::UpdateSheetTab()
{
    if (CMySheet* host = sheet())
        host->SetPageMark(this, m_tabMark != 0);
}

void CMyPage::CancelEdit()
{
    if (m_pageRecordset && m_pageRecordset->IsOpen() && m_pageRecordset->GetEditMode() != dbEditNone)
        m_pageRecordset->CancelUpdate();
    m_holdsData = false;
}

bool CMyPage::SaveRecord()
{
    if (!m_holdsData)
        return true;
    if (!TransferData(true))
        return false; // the page keeps its data for correction
    m_commitAccepted = true;
    // Controls that hold pending input commit it here; one that refuses
    // clears the flag through RefuseCommit.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
        if (auto* edit = qobject_cast<QLineEdit*>(focus))
            emit edit->editingFinished();
    }
    if (!m_commitAccepted)
        return false;
    m_holdsData = false;
    return true;
}

bool CMyPage::TransferData(bool save)
{
    if (!m_holdsData)
        return true;
    return UpdateData(save);
}

void CMyPage::DoDataExchange(CDataExchange&)
{
}

bool CMyPage::UpdateData(bool save)
{
    CDataExchange dx(save);
    DoDataExchange(dx);
    return !dx.failed();
}

bool CMyPage::RefreshControls()
{
    if (m_holdsData)
        return TransferData(true) && TransferData(false);
    m_holdsData = true;
    const bool result = TransferData(false);
    m_holdsData = false;
    return result;
}

void CMyPage::SetBackColor(const QColor& colour)
{
    if (colour == m_backColor)
        return;
    m_backColor = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour);
    setPalette(pal);
    update();
}

void CMyPage::ToggleMark()
{
    if (m_markKind < 0 || !m_ownerView)
        return;
    CIDNameSet* recordset = m_ownerView->OnGetRecordset();
    if (!recordset || !recordset->IsOpen())
        return;
    TransferData(true);
    if (CRecordsetOwner* owner = GetRecordsetDocument(recordset))
        owner->SetRecordMark(recordset->m_ID, m_markKind, CRecordsetOwner::kMarkRefreshLists);
    m_ownerView->RefreshHeader();
    TransferData(false);
}

void CMyPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnResize(event->size().width(), event->size().height());
}

void CMyPage::OnResize(int, int)
{
    m_layout.Reposition(this);
}
