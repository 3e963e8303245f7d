#pragma once

#include "model/IDNameSet.h"

#include <QString>

#include <memory>

class CCitationsSet;
class CSourcesSet;

// The built-in source templates that import completion and new sources
// choose by kind. Each is found by its key in [Template Key], never by a
// record number: numbers differ between databases.
enum class BuiltInTemplate : int {
    Bible,     // a title holding a Bible
    Interview, // an interview
    Authored,  // a work with an author
    Document,  // anything else
};

// The recordset on [Source Templates]: source templates, the Global
// Template that wraps every citation text, and the entry point through which
// every part of the program formats a citation.
//
// Guarantees:
// - A save recomputes the usage bits of [Flags] from the three citation
//   texts at the template's level, keeping the bits 0x8 and 0x200000 and
//   the key bits above the usage mask; empty texts are stored as null.
// - The built-in templates are found by key; a database that lacks one
//   gives 0, and no template is ever found by a fixed record number.
// - A delete reassigns the sources of the template from a list of ids made
//   first, in one all-or-nothing operation, and never gives a source the
//   template being deleted.
// Used on the user-interface thread only.
class CSourceTemplateSet : public CIDNameSet
{
public:
    // [Flags] bits.
    enum : int {
        kFlagEditable = 0x8,     // set on new templates
        kUsageMask = 0xFFFF0,    // bits 4-19: the fields the citation texts name
        kFlagHidden = 0x200000,  // not offered for new sources
    };
    // Styles of FormatCitation (flags & 7).
    enum : int { kStyleSubsequent = 0, kStyleFootnote = 1, kStyleShort = 2, kStyleBibliography = 3, kStyleDefaultName = 4 };

    explicit CSourceTemplateSet(DbDatabase* database);
    ~CSourceTemplateSet() override;

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    void AddNew() override;
    void Update() override;
    int DeleteWithLinks(int id, int options) override;

    // Empty texts, level 0, flags kFlagEditable, the change date now.
    void ClearFields();
    bool IsGlobalTemplate() const;
    // The Global Template's citation texts, by the style they wrap.
    struct GlobalTexts {
        QString primary;      // footnotes
        QString secondary;    // short and subsequent footnotes
        QString bibliography; // bibliographies
        QString defaultName;  // default names
    };
    // The texts the Global Template is added with.
    static GlobalTexts NewGlobalTemplateTexts();
    // Positions on the Global Template; its ID, 0 when the database lacks it.
    int FindGlobalTemplate();
    // Positions on the Global Template, adding it with the texts above when
    // missing; its ID, 0 when it can be neither found nor added.
    int FindOrCreateGlobalTemplate();
    // [Name] cut before the first of ",;:([{<" (not at the start), trimmed.
    QString ShortTemplateName() const;
    // Adds a copy of the other set's current template (renamed with
    // message 1980 when asked); the new ID, 0 when the engine refuses.
    int CopyTemplate(CSourceTemplateSet& other, bool rename);
    // Fills the current row's empty texts and zero numbers from the other
    // set's current template and ORs the flags; the ID, 0 on an error.
    int MergeTemplate(CSourceTemplateSet& other);
    // The general note of a template lives in [Notes]; other note types are
    // not handled (false).
    bool SetNotesText(int id, const QString& noteType, const QString& text);
    bool GetNotesText(int id, const QString& noteType, QString& text);
    // Deletes the template (0: the current row): its sources are given a
    // template from their titles. Flag 1 asks first and reports. 1 when the
    // row was deleted, else 0.
    int DeleteRecord(int id, int flags);

    // Formats a citation, or a source or a document without one, through
    // the installed citation formatter; see CCitationService.
    QString FormatCitation(unsigned flags, CCitationsSet* citation, const QString& detail, CSourcesSet* document,
        CSourcesSet* source, const QString& templateText);

    // The built-in templates: the ID in db, 0 when the database lacks it.
    static int FindBuiltInTemplate(DbDatabase* db, BuiltInTemplate which);
    // The level a source of the built-in template has.
    static int BuiltInTemplateLevel(BuiltInTemplate which);
    // Adds the built-in templates the database lacks; the number added.
    static int AddBuiltInTemplates(DbDatabase* db);

    qint32 m_Language = 0; // [Language]
    qint32 m_Level = 1; // [Level]
    qint32 m_Flags = 0; // [Flags]
    QString m_TitleLabel; // [Title Label]
    QString m_AuthorLabel; // [Author Label]
    QString m_QualifierLabel; // [Qualifier Label]
    QString m_PlaceLabel; // [Place Label]
    QString m_SubjectLabel; // [Subject Label]
    QString m_DateLabel; // [Date Label]
    QString m_LocaterLabel; // [Locater Label]
    QString m_TitleDefault; // [Title Default]
    qint32 m_AuthorTypeDefault = 0; // [Author Type Default]
    QString m_QualifierDefault; // [Qualifier Default]
    QString m_SubjectDefault; // [Subject Default]
    qint32 m_HigherSourceDefault = 0; // [Higher Source Default]
    QString m_Primary; // [Primary]
    QString m_Secondary; // [Secondary]
    QString m_Bibliography; // [Bibliography]
    QString m_DefaultName; // [Default Name]
    QString m_Notes; // [Notes]
    QString m_TemplateKey; // [Template Key]: set on the built-in templates only

    // The author of the last bibliography entry, for the dash of the next.
    QString m_RememberedAuthor;
};

// What formats citation texts: installed by the sources subsystem (one
// formatter for the whole run); until then texts format as nothing and the
// usage bits of a saved template stay as they were.
class CCitationService
{
public:
    virtual ~CCitationService() = default;
    // The usage mask of a citation text at a template level.
    virtual int ScanUsage(unsigned flags, int level, const QString& text) = 0;
    virtual QString FormatCitation(CSourceTemplateSet& templates, unsigned flags, CCitationsSet* citation,
        const QString& detail, CSourcesSet* document, CSourcesSet* source, const QString& templateText) = 0;
};

// The installed service; none before one is installed.
CCitationService* GetCitationService();
// Installs a service and returns the one installed before.
std::unique_ptr<CCitationService> InstallCitationService(std::unique_ptr<CCitationService> service);
