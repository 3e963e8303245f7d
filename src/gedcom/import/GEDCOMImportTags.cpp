/*
 * Builds the table of tag codes that the import compares with the code of each line read. Build
 * fills it from tag texts and a few constants, and Get makes it on first use and hands out the
 * same table from then on.
 */
#include "gedcom/import/GEDCOMImportTags.h"

namespace {

// The compiler cannot check the texts, so a misspelt one shows only in lines that are no longer
// matched.
GedcomImportTags Build()
{
    const auto c = [](const char* tag) { return LookupTagCode(std::string_view(tag)); };
    GedcomImportTags t{};
    t.addr = c("ADDR");
    t.addrExt = c("_ADDR");
    t.adr1 = c("ADR1");
    t.adr2 = c("ADR2");
    // Plain and underscored tags are separate codes, and a handler that accepts both must test
    // both.
    t.adr3 = c("ADR3");
    t.city = c("CITY");
    t.stae = c("STAE");
    t.post = c("POST");
    t.ctry = c("CTRY");
    t.phon = c("PHON");
    t.emailExt = c("_EMAIL");
    t.email = c("EMAIL");
    t.emal = c("EMAL");
    t.alia = c("ALIA");
    t.afn = c("AFN");
    t.chan = c("CHAN");
    t.chil = c("CHIL");
    t.comm = c("COMM");
    t.copr = c("COPR");
    t.corp = c("CORP");
    t.data = c("DATA");
    t.date = c("DATE");
    t.dest = c("DEST");
    t.even = c("EVEN");
    t.eventExt = c("_EVENT");
    t.famc = c("FAMC");
    t.fams = c("FAMS");
    t.fam = c("FAM");
    t.file = c("FILE");
    t.form = c("FORM");
    t.gedc = c("GEDC");
    t.givn = c("GIVN");
    t.head = c("HEAD");
    t.husb = c("HUSB");
    t.idno = c("IDNO");
    t.indi = c("INDI");
    t.lang = c("LANG");
    t.langExt = c("_LANG");
    t.nchi = c("NCHI");
    t.name = c("NAME");
    t.nick = c("NICK");
    t.note = c("NOTE");
    t.npfx = c("NPFX");
    t.nsfx = c("NSFX");
    t.obje = c("OBJE");
    t.pedi = c("PEDI");
    // The field name does not always reveal the underscore: place, primary and stat hold
    // underscored tags without an Ext suffix, while parentPlain marks the form without one.
    t.place = c("_PLACE");
    t.placeFlag = c("_PLACEFLAG");
    t.primary = c("_PRIMARY");
    t.priv = c("_PRIV");
    t.pref = c("_PREF");
    t.refn = c("REFN");
    t.repo = c("REPO");
    t.rfn = c("RFN");
    t.sour = c("SOUR");
    t.spfx = c("SPFX");
    t.ssn = c("SSN");
    t.stat = c("_STAT");
    t.subm = c("SUBM");
    t.subn = c("SUBN");
    t.surn = c("SURN");
    t.tag = c("TAG");
    t.time = c("TIME");
    t.titl = c("TITL");
    t.trlr = c("TRLR");
    t.type = c("TYPE");
    t.typeExt = c("_TYPE");
    t.uid = c("_UID");
    t.vers = c("VERS");
    t.wife = c("WIFE");
    t.fath = c("_FATH");
    t.moth = c("_MOTH");
    t.parent = c("_PARENT");
    t.parentPlain = c("PARENT");
    t.exclude = c("_EXCLUDE");
    t.birthGroup = c("_BIRTHGROUP");
    t.childExt = c("_CHIL");
    t.aka = c("_AKA");
    t.marnm = c("_MARNM");
    t.citation = c("_CITATION");
    t.corr = c("_CORR");
    t.research = c("_RESEARCH");
    t.projObj = c("_PROJOBJ");
    t.list = c("_LIST");
    t.eventTemplate = c("_EVENTTEMPLATE");
    t.sourceTemplate = c("_SOURCETEMPLATE");
    t.identType = c("_IDENTTYPE");
    t.indFlag = c("_INDFLAG");
    t.objeFlag = c("_OBJEFLAG");
    // These two come from the constants that the line loop also tests directly, so both spellings
    // in the code agree.
    t.cont = kTagCont;
    t.conc = kTagConc;
    // The ends of an inclusive range: IsNameKind accepts every code between them, so it depends on
    // the order of the tag codes, and an unrelated tag numbered in between would pass as a name
    // kind.
    t.nameKindFirst = c("_ADPN");
    t.nameKindLast = c("_SLDN");
    return t;
}

} // namespace

const GedcomImportTags& GedcomImportTags::Get()
{
    // Initialised once, even if threads arrive together, and kept until the program ends, so the
    // loader can hold a reference to it.
    static const GedcomImportTags tags = Build();
    return tags;
}
