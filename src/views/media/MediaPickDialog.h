// The media picker: the record picker for pictures, sound, video and
// documents. Its fourth column shows the field the user searches in (name,
// file name, title, caption note, description or location); it narrows by
// setting, subject and media type, by the number of links, by the record
// the media is linked to, by media flags and by missing files, shows the
// chosen picture, and can add a media record from a chosen file.
//
// Guarantees:
// - Typed texts reach the query only as bound parameters.
// - Add writes the media record and its caption note in one transaction,
//   or nothing.
#pragma once

#include "ui/controls/MyComboBox.h"
#include "ui/PickDialog.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class CMyEdit;
class CPickerFlagList;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CMediaPickDialog : public CPickDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1606;
    static constexpr int kIconId = 427;
    // Field choices of combo 1661.
    enum : int { kFieldName, kFieldFileName, kFieldTitle, kFieldNotes, kFieldDescription, kFieldLocation };

    explicit CMediaPickDialog(QWidget* parent = nullptr);

    // ---- The extra filters as read from the controls (-1: any): the
    // media's part of the filter, by the names the picker uses
    MediaPickFilter& m_Extra = m_Filter.media;
    int& m_Setting = m_Extra.setting;
    int& m_Subject = m_Extra.subject;
    int& m_MediaType = m_Extra.mediaType;
    int& m_LinkedKind = m_Extra.linkedKind;
    int m_LinkedRecordID = 0; // from the record's id or name as typed
    QString m_LinkedTypeCode = QStringLiteral("I");
    QString& m_LinksCount = m_Extra.linksCount;
    bool& m_MissingFilesOnly = m_Extra.missingFiles;
    QList<int>& m_CheckedFlags = m_Extra.flagIds;

    bool OnInitDialog() override;
    void RefreshList(bool read) override;
    void RestoreFilter() override;
    bool SaveFilter() override;
    void ClearFilter() override;
    QString GetItemText(int row, int column) override;
    bool HasExtraFilter() override;
    void OnListNotify(const ListNotification& note) override;
    // The linked kind chosen in combo 1532: a kind of another record type
    // forgets the record; applies the kind's type code.
    void OnLinkedKindChanged(int kind);
    // The record ID typed in 1246: the record name edit shows the record.
    void OnRecordIdChanged();
    // A record chosen in the record name edit 2509: 1246 shows its ID.
    void OnLinkedRecordChanged();
    // Add: the picture file dialog, then AddMediaFromFile.
    void OnAdd();
    // Adds a media record for the file with the texts the file dialog read;
    // ends with kPickOne. The new id, 0 (nothing written) on failure.
    int AddMediaFromFile(const QString& path, int fileKind, const QString& title, const QString& description,
                         int creationSortDate, const QString& caption);

    QComboBox* SettingCombo() const { return m_SettingCombo; }
    QComboBox* SubjectCombo() const { return m_SubjectCombo; }
    CMyComboBox* MediaTypeCombo() const { return m_TypeCombo; }
    CMyComboBox* LinkedKindCombo() const { return m_KindCombo; }
    QLineEdit* RecordIdEdit() const { return m_RecordIdEdit; }
    CMyEdit* RecordNameEdit() const { return m_RecordNameEdit; }
    QLineEdit* LinksCountEdit() const { return m_LinksEdit; }
    QCheckBox* MissingFilesCheck() const { return m_MissingCheck; }
    CPickerFlagList* FlagList() const { return m_FlagList; }

private:
    void BuildFilterControls();
    void ApplyFieldChoice();
    // The record name edit takes the kind's link flags and the two record
    // edits are offered for a kind above 0.
    void ApplyLinkedKind(int kind);
    void ShowLinkedRecordName();
    struct RowInfo
    {
        int type = 0;
        QString changed;
        QString field;
    };
    const RowInfo& Info(int id);

    QComboBox* m_SettingCombo = nullptr;
    QComboBox* m_SubjectCombo = nullptr;
    CMyComboBox* m_TypeCombo = nullptr;
    CMyComboBox* m_KindCombo = nullptr;
    QLineEdit* m_RecordIdEdit = nullptr;
    CMyEdit* m_RecordNameEdit = nullptr;
    QLineEdit* m_LinksEdit = nullptr;
    QCheckBox* m_MissingCheck = nullptr;
    CPickerFlagList* m_FlagList = nullptr;
    QStringList m_MediaTypeNames;
    QHash<int, RowInfo> m_Info;
    RowInfo m_NoInfo;
};
