/*
 * Holds the vocabulary of citation templates as a constant table and looks names up in it. The
 * formatter asks for a name once it has taken the number and the marks off a bracketed field, then
 * acts on the row it gets: the kind picks the action, the code picks the value or character. When
 * a template is scanned for what it uses, the usage bit and its scope are read as well. The rows
 * are constant, so pointers to them stay valid for the whole run.
 */
#include "sources/CitationFieldTable.h"

namespace {
// Short forms used in the rows below. kF is a kind while kD, kS and kR are scopes, so they belong
// in different columns although all are ints and the compiler would accept a mix-up.
constexpr int kF = kFieldKindValue;
constexpr int kD = kUsageDocument;
constexpr int kS = kUsageSource;
constexpr int kR = kUsageAny;
} // namespace

// Row order matters twice: the lookup takes the first equal name, and a preview shows the first
// name with the wanted code, so [CITATION DETAIL] is shown as [CD]. For format rows the code is an
// index into the formatter's tag words: 0 bold, 1 italic, 2 underline. A DOC row and a SOURCE row
// may share a bit, as both titles do with 0x10; the scope tells which one is counted.
const CitationFieldEntry CitationFieldTable[kCitationFieldTableSize] = {
    {u"BOLD", 1, kFieldKindFormat, 0, 0, kUsageNone},
    {u"UNDL", 1, kFieldKindFormat, 2, 0, kUsageNone},
    {u"ITAL", 1, kFieldKindFormat, 1, 0, kUsageNone},
    {u"", 0, kFieldKindCharacter, 10, 0, kUsageNone},
    {u"", 0, kFieldKindCharacter, 10, 0, kUsageNone},
    {u"DOC TITLE", 0, kF, kFieldDocTitle, 0x10, kD},
    {u"DOC SHORT TITLE", 0, kF, kFieldDocShortTitle, 0x4000, kD},
    {u"DOC PLACE", 0, kF, kFieldDocPlace, 0x100, kD},
    {u"DOC PLACE INV", 0, kF, kFieldDocPlaceInv, 0x100, kD},
    {u"DOC COUNTRY", 0, kF, kFieldDocCountry, 0x100, kD},
    {u"DOC STATE", 0, kF, kFieldDocState, 0x100, kD},
    {u"DOC COUNTY", 0, kF, kFieldDocCounty, 0x100, kD},
    {u"DOC TOWNSHIP", 0, kF, kFieldDocTownship, 0x100, kD},
    {u"DOC CITY", 0, kF, kFieldDocCity, 0x100, kD},
    {u"DOC LOCAL SITE", 0, kF, kFieldDocLocalSite, 0x100, kD},
    {u"DOC AUTHOR", 0, kF, kFieldDocAuthor, 0x40, kD},
    {u"DOC AUTHOR TYPE", 0, kF, kFieldDocAuthorType, 0x20, kD},
    {u"DOC SUBJECT", 0, kF, kFieldDocSubject, 0x200, kD},
    {u"DOC DATE", 0, kF, kFieldDocDate, 0x400, kD},
    {u"DOC ORIGINAL DATE", 0, kF, kFieldDocOriginalDate, 0x800, kD},
    {u"DOC COPY DATE", 0, kF, kFieldDocOriginalDate, 0x800, kD},
    {u"DOC LOCATER", 0, kF, kFieldDocLocater, 0x2000, kD},
    {u"DOC QUALIFIER", 0, kF, kFieldDocQualifier, 0x80, kD},
    {u"DOC NOTES", 0, kF, kFieldDocNotes, 0x8000, kD},
    {u"DOC TEXT", 0, kF, kFieldDocText, 0x80000, kD},
    {u"NEWL", 0, kF, kFieldNewLine, 0, kUsageNone},
    {u"SOURCE TITLE", 0, kF, kFieldSourceTitle, 0x10, kS},
    {u"SOURCE SHORT TITLE", 0, kF, kFieldSourceShortTitle, 0x4000, kS},
    {u"SOURCE AUTHOR", 0, kF, kFieldSourceAuthor, 0x40, kS},
    {u"SOURCE AUTHOR TYPE", 0, kF, kFieldSourceAuthorType, 0x20, kS},
    {u"SOURCE LOCATER", 0, kF, kFieldSourceLocater, 0x2000, kS},
    {u"SOURCE QUALIFIER", 0, kF, kFieldSourceQualifier, 0x80, kS},
    {u"SOURCE NOTES", 0, kF, kFieldSourceNotes, 0x8000, kS},
    {u"SOURCE TEXT", 0, kF, kFieldSourceText, 0x80000, kS},
    {u"TEMPLATE", 0, kF, kFieldTemplate, 0, kUsageNone},
    {u"PUBLISHER", 0, kF, kFieldPublisher, 0x200, kS},
    {u"PUB DATE", 0, kF, kFieldPubDate, 0x400, kS},
    {u"PUB ORIGINAL DATE", 0, kF, kFieldPubOriginalDate, 0x800, kS},
    {u"PUB PLACE", 0, kF, kFieldPubPlace, 0x100, kS},
    {u"PUB PLACE INV", 0, kF, kFieldPubPlaceInv, 0x100, kS},
    {u"REPOSITORY", 0, kF, kFieldRepository, 0x1000, kR},
    {u"REPOSITORY PLACE", 0, kF, kFieldRepositoryPlace, 0x1000, kR},
    {u"REPOSITORY PLACE INV", 0, kF, kFieldRepositoryPlaceInv, 0x1000, kR},
    {u"REPOSITORY ADDRESS", 0, kF, kFieldRepositoryAddress, 0x1000, kR},
    {u"REPOSITORY URL", 0, kF, kFieldRepositoryUrl, 0x1000, kR},
    {u"REPOSITORY EMAIL", 0, kF, kFieldRepositoryEmail, 0x1000, kR},
    {u"REPOSITORY COUNTRY", 0, kF, kFieldRepositoryCountry, 0x1000, kR},
    {u"REPOSITORY STATE", 0, kF, kFieldRepositoryState, 0x1000, kR},
    {u"REPOSITORY COUNTY", 0, kF, kFieldRepositoryCounty, 0x1000, kR},
    {u"REPOSITORY TOWNSHIP", 0, kF, kFieldRepositoryTownship, 0x1000, kR},
    {u"REPOSITORY CITY", 0, kF, kFieldRepositoryCity, 0x1000, kR},
    {u"REPOSITORY LOCAL SITE", 0, kF, kFieldRepositoryLocalSite, 0x1000, kR},
    {u"REPOSITORY NOTES", 0, kF, kFieldRepositoryNotes, 0x1000, kR},
    {u"ANNOTATION", 0, kF, kFieldAnnotation, 0, kUsageNone},
    {u"LEAD TEXT", 0, kF, kFieldLeadText, 0, kUsageNone},
    {u"CD", 0, kF, kFieldCitationDetail, 0, kUsageNone},
    {u"EXCERPT", 0, kF, kFieldExcerpt, 0, kUsageNone},
    {u"CR", 0, kF, kFieldCarriageReturn, 0, kUsageNone},
    {u"TAB", 0, kF, kFieldTab, 0, kUsageNone},
    {u"*", 0, kF, kFieldNothing, 0, kUsageNone},
    {u"COMMENT", 0, kF, kFieldNothing, 0, kUsageNone},
    {u"...", 0, kF, kFieldFirstPass, 0, kUsageNone},
    {u"CITATION DETAIL", 0, kF, kFieldCitationDetail, 0, kUsageNone},
    {u"CITATION ID", 0, kF, kFieldCitationId, 0, kUsageNone},
    {u"DOC ID", 0, kF, kFieldDocId, 0, kUsageNone},
    {u"SOURCE ID", 0, kF, kFieldSourceId, 0, kUsageNone},
    {u"RATIONALE", 0, kF, kFieldRationale, 0, kUsageNone},
    {u"sic", 0, kF, kFieldSic, 0, kUsageNone},
    {u"<", 0, kFieldKindCharacter, '<', 0, kUsageNone},
    {u">", 0, kFieldKindCharacter, '>', 0, kUsageNone},
    {u"[", 0, kFieldKindCharacter, '[', 0, kUsageNone},
    {u"]", 0, kFieldKindCharacter, ']', 0, kUsageNone},
    {u"\\", 0, kFieldKindCharacter, '\\', 0, kUsageNone},
    {u"|", 0, kFieldKindCharacter, '|', 0, kUsageNone},
};

const CitationFieldEntry* FindCitationField(QStringView name)
{
    // [12] leaves an empty name once its number is taken off. Without this test it would match the
    // first unnamed row and write character 10 instead of showing as typed.
    if (name.isEmpty())
        return nullptr;
    for (const CitationFieldEntry& entry : CitationFieldTable) {
        // Case is ignored but blanks count: "doc title" finds DOC TITLE, while two blanks between
        // the words find nothing.
        if (name.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    // Null is a normal outcome: the formatter then writes the bracketed text as it was typed.
    return nullptr;
}
