#pragma once

#include "model/IDNameSet.h"

#include <QString>
#include <QByteArray>
#include <QStringList>

// The recordset on [Multimedia]: media records, each describing one file
// outside the database (a picture, a sound, a video, a web page, a
// document or an icon).
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
//
// Guarantees:
// - A save names the record, derives its kind and format from the file
//   name, and stores empty texts as null (the save rules of Update).
// - A stored path is never run: it is only a name; what may be opened is
//   decided by the media folder's opening rules.
// - Deletes and the relinking of many rows are all or nothing.
class CMediaSet : public CIDNameSet
{
public:
    explicit CMediaSet(DbDatabase* database);

    // Media kinds ([Media Type]).
    enum : int { kOtherFile = 0, kPicture = 1, kSound = 2, kVideo = 3, kWebPage = 4, kDocument = 5, kIcon = 6 };
    // Options of DeleteMedia.
    enum : int { kAskFirst = 0x01 };

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Every text empty, every number 0, then the base's AddNew.
    void AddNew() override;
    // The save rules, then the base's Update with its stamps.
    void Update() override;
    // DeleteMedia.
    int DeleteWithLinks(int id, int options) override;

    // Every member empty or 0, the edit state untouched.
    void ClearFields();
    // Deletes the media record (0: the current row) with its links, list
    // memberships, flags, content note and mark; with kAskFirst asks first
    // and reports the count. The rows deleted; 0 when the id is unknown,
    // the user declined or the engine failed (nothing changed then).
    int DeleteMedia(int id, int options);
    // The stored form of an absolute path: "data"\ or "pref"\ and the
    // rest when it lies below the data folder or the preferred folder (the
    // data folder first, letter case ignored), else the path itself.
    QString MakeRelativePath(const QString& path);
    // Rewrites every [File Name] below folder into the word's stored form
    // after asking; the rows changed (0 without matches, on No, or when the
    // engine failed).
    int RelinkFiles(const QString& folder, const QString& word);
    // Writes the content note (reference "M", note type "C") of the current
    // record; an empty text deletes it.
    void SetContentNote(const QString& text);
    // The note types kept in the row ("D" in [Description]): 1 when the type
    // is one of them (and, for a store, the row was written), else 0.
    int StoreNoteText(int id, const QString& noteType, const QString& text);
    int LoadNoteText(int id, const QString& noteType, QString& text);
    // Whether the current row passes a kind filter of the media lists.
    bool MatchesKindFilter(int filter) const;
    // Adds a copy of another set's current row (not its id, blob and
    // stamps), saved as it is; the new [ID], or 0 after an engine error.
    int AddCopy(const CMediaSet& source);

    // The upper-case extensions of a kind (1-5; empty for the others).
    static QStringList KindExtensions(int kind);
    // The kind a file's extension gives by the picture, sound and video
    // lists (the add-media dialog's rule); 0 for any other.
    static int KindOfFile(const QString& path);

    qint32 m_Subject = 0; // [Subject]
    qint32 m_Setting = 0; // [Setting]
    QString m_Title; // [Title]
    qint32 m_MediaType = 0; // [Media Type]
    QString m_MediaFormat; // [Media Format]
    qint32 m_Flags = 0; // [Flags]
    QString m_FileName; // [File Name]
    QByteArray m_Blob; // [Blob]
    qint32 m_CreationSortDate = 0; // [Creation Sort Date]
    QString m_CreationDate; // [Creation Date]
    QString m_Location; // [Location]
    QString m_Condition; // [Condition]
    QString m_Caption; // [Caption]
    QString m_Description; // [Description]
    qint32 m_PreferredSize = 0; // [Preferred Size]
    double m_StartPos = 0.0; // [StartPos]
    double m_PreviewPos = 0.0; // [PreviewPos]
    double m_StopPos = 0.0; // [StopPos]

private:
    void ApplySaveRules();
};

// Bit (kind + 1) of a report's media selection mask, for kinds 0-6.
bool IsMediaTypeSelected(int mask, int kind);
