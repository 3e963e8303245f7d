// The witnesses page of the event tag view: the shown tag's witness texts
// (the witness-event and witnessed sentences of its [Event Tags] rows), then
// its roles with their singular and plural words, uniqueness and sentence
// template.
#pragma once

#include "views/eventtags/EvtTagsGridPage.h"

#include <memory>

class CEventRoleSet;

class CEvtTagsWitnessesPage : public CEvtTagsGridPage
{
    Q_OBJECT

public:
    explicit CEvtTagsWitnessesPage(CEvtTagsView* view);
    ~CEvtTagsWitnessesPage() override;

    QString witnessedLabel() const { return m_witnessedLabel; }
    static QString WitnessEventLabel() { return QStringLiteral("[WE]"); }

protected:
    void AddColumns() override;
    QList<int> ColumnWidthSlots() const override;
    void ListTagRows() override;
    CIDNameSet& NamedSet() override;
    QString& NamedTag() override;
    qint32& NamedLanguage() override;
    QList<int> ChooseNamedRows() override;
    QStringList NamedRowTexts() override;
    void WriteNamedRow(const QStringList& texts, int sequence) override;
    void WriteTagRow(CEventTagsSet& row, const QStringList& texts) override;
    bool IsTagRowLabel(const QString& text) const override;
    int NameTakenMessage() const override { return 2818; }
    int DeleteNamed(const QString& tag, const QString& name, int language) override;
    int RenameNamed(const QString& tag, const QString& oldName, int language, const QString& newName) override;
    bool FindNamed(const QString& tag, const QString& name) override;
    bool CopyNamed(int id, int language) override;

private:
    std::unique_ptr<CEventRoleSet> m_roles;
    QString m_witnessedLabel;
};
