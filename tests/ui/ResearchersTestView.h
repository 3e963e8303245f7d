// A small record view over the researchers table with two pages, for the
// record view tests and the window pictures: the general page edits the
// name and surname, the details page the languages and the RFN, which must
// be digits only (the page refuses anything else).
#pragma once

#include "database/TamrixDoc.h"
#include "model/RecordTransaction.h"
#include "model/ResearchersSet.h"
#include "platform/db/DbException.h"
#include "ui/DataExchange.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"

#include <QFormLayout>
#include <QLineEdit>

#include <memory>

class CResearchersTestView;

// The researchers set, with switches that make putting a record into edit
// mode fail as a locked record would, and saving fail with an engine error.
class CTestResearchersSet : public CResearchersSet
{
public:
    // The framework's tests name researchers by plain words and expect them
    // stored as typed.
    explicit CTestResearchersSet(DbDatabase* database)
        : CResearchersSet(database)
    {
        m_UpdateOptions |= kUpdateNameAsSet;
    }
    void Edit() override
    {
        if (failEdit)
            throw DbException(kDbErrGeneric, QStringLiteral("The record is locked."));
        CResearchersSet::Edit();
    }
    void Update() override
    {
        if (failUpdateCode)
            throw DbException::WithDescription(failUpdateCode, QStringLiteral("The engine refused the save."));
        CResearchersSet::Update();
    }
    bool failEdit = false;
    int failUpdateCode = 0;
};

class CResearcherGeneralPage : public CMyPage
{
public:
    explicit CResearcherGeneralPage(CResearchersSet* set)
        : CMyPage(0, QStringLiteral("General"))
        , m_set(set)
    {
        auto* form = new QFormLayout(this);
        name = new QLineEdit(this);
        name->setObjectName(QStringLiteral("name"));
        surname = new QLineEdit(this);
        surname->setObjectName(QStringLiteral("surname"));
        form->addRow(QStringLiteral("Name:"), name);
        form->addRow(QStringLiteral("Surname:"), surname);
        SetMarkKind(60);
    }
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_FieldText(dx, name, m_set->m_Name, m_set);
        DDX_FieldText(dx, surname, m_set->m_Surname, m_set);
    }
    void LoadFields() override { ++loads; }

    QLineEdit* name = nullptr;
    QLineEdit* surname = nullptr;
    int loads = 0;

private:
    CResearchersSet* m_set;
};

class CResearcherDetailsPage : public CMyPage
{
public:
    explicit CResearcherDetailsPage(CResearchersSet* set)
        : CMyPage(0, QStringLiteral("Details"))
        , m_set(set)
    {
        auto* form = new QFormLayout(this);
        languages = new QLineEdit(this);
        languages->setObjectName(QStringLiteral("languages"));
        rfn = new QLineEdit(this);
        rfn->setObjectName(QStringLiteral("rfn"));
        form->addRow(QStringLiteral("Languages:"), languages);
        form->addRow(QStringLiteral("RFN:"), rfn);
    }
    void DoDataExchange(CDataExchange& dx) override
    {
        DDX_FieldText(dx, languages, m_set->m_Languages, m_set);
        if (dx.m_bSaveAndValidate) {
            const QString text = rfn->text().trimmed();
            for (const QChar c : text) {
                if (!c.isDigit()) {
                    dx.Fail(rfn);
                    return;
                }
            }
        }
        DDX_FieldText(dx, rfn, m_set->m_RFN, m_set);
    }

    QLineEdit* languages = nullptr;
    QLineEdit* rfn = nullptr;

private:
    CResearchersSet* m_set;
};

class CResearchersTestView : public CMyDaoRecordView
{
public:
    // The view kind may be another's (research, 59), for tests that need
    // two kinds of record window; its strings follow the kind.
    explicit CResearchersTestView(CTamrixDoc& document, QWidget* parent = nullptr, int viewKind = 60)
        : CMyDaoRecordView(&document, viewKind, parent)
        , m_set(std::make_unique<CTestResearchersSet>(document.GetDatabase()))
    {
        m_set->Open();
        general = new CResearcherGeneralPage(m_set.get());
        details = new CResearcherDetailsPage(m_set.get());
        sheet()->AddPage(general);
        sheet()->AddPage(details);
    }
    ~CResearchersTestView() override
    {
        // The pages go with the sheet; the set must outlive their last save.
        CancelRecord();
    }

    CIDNameSet* OnGetRecordset() override { return m_set && m_set->IsOpen() ? m_set.get() : nullptr; }

    bool SaveRecord() override
    {
        if (!OnGetRecordset())
            return true;
        if (!TransferData(true) || !SavePages())
            return false;
        return WriteRecord();
    }

    int DeleteRecordWithLinks(int id) override
    {
        CResearchersSet* set = m_set.get();
        const bool done = RunAllOrNothing(set->GetDatabase(), [&] {
            if (!set->FindByID(id))
                return false;
            set->Delete();
            return true;
        });
        return done ? 1 : -1;
    }

    CTestResearchersSet* set() const { return m_set.get(); }
    CResearcherGeneralPage* general = nullptr;
    CResearcherDetailsPage* details = nullptr;

private:
    std::unique_ptr<CTestResearchersSet> m_set;
};
