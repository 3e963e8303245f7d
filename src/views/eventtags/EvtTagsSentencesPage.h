// The sentences page of the event tag view: the shown tag's own names,
// details, sentences, brief sentences and chart labels, then its named
// templates, for the forward or the reverse side of a directional tag.
#pragma once

#include "views/eventtags/EvtTagsGridPage.h"

#include <memory>

class CEventTemplatesSet;

class CEvtTagsSentencesPage : public CEvtTagsGridPage
{
    Q_OBJECT

public:
    explicit CEvtTagsSentencesPage(CEvtTagsView* view);
    ~CEvtTagsSentencesPage() override;

    void LoadRecord() override;
    bool TransferData(bool save) override;
    void ToggleSide();
    int side() const { return m_side; }
    QString tagRowLabel() const { return m_tagRowLabel; }

    QPushButton* sideButton = nullptr;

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
    bool IsTagRowLabel(const QString& text) const override { return text == m_tagRowLabel; }
    int NameTakenMessage() const override { return 2811; }
    int DeleteNamed(const QString& tag, const QString& name, int language) override;
    int RenameNamed(const QString& tag, const QString& oldName, int language, const QString& newName) override;
    bool FindNamed(const QString& tag, const QString& name) override;
    bool CopyNamed(int id, int language) override;
    bool DeleteTagRow(int row) override;

private:
    std::unique_ptr<CEventTemplatesSet> m_templates;
    QString m_tagRowLabel;
    int m_side = 0; // 0 forward, 1 reverse
};
