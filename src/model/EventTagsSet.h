#pragma once

#include "model/IDNameSet.h"

#include <QHash>
#include <QString>

// Category bits of [Flags] and [Flags Reverse].
enum : qint32 {
    kTagUnique = 0x001,
    kTagGroupA = 0x002,
    kTagGroupB = 0x004,
    kTagStandard = 0x008,
    kTagRecent = 0x010,
    kTagGroupC = 0x020,
    kTagGroupD = 0x040,
    kTagBasic = 0x080,
    kTagNotBasic = 0x100, // a category index's value only: the absence of kTagBasic
    kTagHidden = 0x200,
    kTagAttribute = 0x400,
};

// Modes of CEventTagsSet::SeekTag (and of the role and template finders).
enum : int {
    kSeekFirstRow = 0,       // the first row of the code, whatever its language
    kSeekNearest = 0x1,      // the best-matching language when the asked one has no row
    kSeekExact = 0x2,        // only the asked language
    kSeekSamePrimary = 0x4,  // a row of the same primary language
};

// The recordset on [Event Tags]: event tags, one row per tag and language.
// It binds every column of the table in the table's order; [ID], [Name],
// [Researcher] and [Change Date] go to the members of the base.
//
// Tags are looked up by seeks on the TagLanguage index (or, on a dynaset, by
// a bound condition), so a tag may hold any character, quotes included.
class CEventTagsSet : public CIDNameSet
{
public:
    explicit CEventTagsSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Fills in the tag, the default sentences and labels of a new row (see
    // the .cpp), then the base save.
    void Update() override;

    // Positions on the row of the tag in the language; mode as above. A
    // language of 0 or kSeekFirstRow takes the first row of the tag. After
    // false the position is undefined.
    bool SeekTag(const QString& tag, int language, int mode);
    bool IsGlobalTag() const;
    bool IsInitialTag() const;
    // Make sure the special row exists in the language and position on it.
    void EnsureGlobalTag(int language);
    void EnsureInitialTag(int language);
    // INITIAL and GLOBAL in the language, and the four built-in tags (in
    // English) unless a row of the tag exists in any language.
    void AddDefaultTags(int language);
    // Adds a tag made from the text (or the name): blanks become "_", upper
    // case, a number appended while the code is taken in the language.
    // Returns the code stored; empty when the save failed.
    QString AddUniqueTag(const QString& tagText, const QString& name, int language, bool copyInitial);
    // Copies the source's current row: within its language as a new tag with
    // its roles and templates, else as a translation. Rows written; 0 on a
    // failed save.
    int DuplicateTag(CEventTagsSet& source, int language);
    // Deletes the current tag row and, with cascade, its roles and templates
    // of its language, all or nothing. The tag's last row, while events use
    // the tag, is kept for them as the definition of every language
    // ([Language] 0) after the user agrees (told how many events). Rows
    // deleted or kept so; 0 when declined or on an engine error.
    int DeleteTag(bool cascade);
    // Gives every row without a language the language, here and in the
    // roles and templates, all or nothing. Rows changed; 0 when the user
    // declined; -1 when a row could not be written (shown, nothing kept).
    int FillBlankLanguages(int language, bool ask);
    // Whether a row of the tag has that sentence (which 1 forward, 2 reverse).
    bool FindTagSentence(const QString& tag, const QString& text, int which);
    // Every bound column but [ID] and [Researcher] from the other's current row.
    void CopyFields(const CEventTagsSet& other);
    bool AddCopyOf(CEventTagsSet& source, const QHash<qint32, qint32>* templateMap,
        const QHash<qint32, qint32>* researcherMap);
    bool MergeFrom(const CEventTagsSet& other, const QHash<qint32, qint32>* templateMap);
    // The language-independent values of the other row; saved only when one differed.
    void SyncProperties(const CEventTagsSet& other);
    // Category index 0-11 (see CategoryFlag).
    bool HasTagFlag(int id, int category);
    void SetTagFlag(int id, int category, bool set);
    bool GetTextByCode(int id, QChar code, QString& text);
    bool SetTextByCode(int id, QChar code, const QString& text);
    void ParseFlagWords(const QString& text, bool reverse);
    // Empties the texts and zeroes the numbers of the current row, keeping
    // its tag and language, and saves.
    void ClearFields();

    // The flag bit of a category index: 0 none, 1 BASIC, 2 not basic (0x100),
    // 3-6 GROUPA-D, 7 UNIQUE, 8 HIDDEN, 9 STANDARD, 10 ATTRIBUTE, 11 RECENT.
    static qint32 CategoryFlag(int category);

    QString m_Tag; // [Tag]
    qint32 m_Language = 0; // [Language]
    QString m_NameReverse; // [Name Reverse]
    bool m_Directional = false; // [Directional]
    bool m_LDS = false; // [LDS]
    bool m_Religious = false; // [Religious]
    quint8 m_Class = 0; // [Class]
    quint8 m_ClassReverse = 0; // [Class Reverse]
    quint8 m_Secondary = 0; // [Secondary]
    qint32 m_SecType = 0; // [SecType]
    QString m_Standard; // [Standard]
    QString m_Definition; // [Definition]
    QString m_Sentence; // [Sentence]
    QString m_Reverse; // [Reverse]
    QString m_BriefForward; // [Brief Forward]
    QString m_BriefReverse; // [Brief Reverse]
    QString m_Witnessed; // [Witnessed]
    QString m_WitnessEvent; // [Witness Event]
    QString m_Local; // [Local]
    QString m_Place; // [Place]
    QString m_Detail; // [Detail]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_FlagsReverse = 0; // [Flags Reverse]
    qint32 m_DefaultSourceTemplate = 0; // [Default Source Template]
    qint32 m_DefaultLocalSiteType = -1; // [Default Local Site Type]
    QString m_Notes; // [Notes]
    QString m_SecondaryLabel; // [Secondary Label]
    QString m_ReverseLabel; // [Reverse Label]
    QString m_ChartLabel; // [Chart Label]
    QString m_ChartLabelReverse; // [Chart Label Reverse]

    // The GLOBAL row's texts, kept by EnsureGlobalTag for the sentence writer.
    QString m_GlobalSentence;
    QString m_GlobalWitnessed;
    QString m_GlobalWitnessEvent;

private:
    void EnsureSpecialTag(const QString& code, int language);
    QString* TextOfCode(QChar code);
};
