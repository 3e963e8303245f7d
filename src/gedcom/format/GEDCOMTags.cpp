/*
 * Translates between tags, their codes and the names of source programs, all from one table of
 * strings. Going from code to string is a plain array access. Going from tag to code runs through
 * a hash index, filled from the same table at the first lookup and only read afterwards. Address
 * kinds and program names sit in the table behind the tags, so they are reached by offset and not
 * by the tag lookup.
 */
#include "gedcom/format/GEDCOMTags.h"

#include <array>

namespace {

// The position of a string is its code, so a new entry must go in where its code says. Too few
// strings would still compile and leave null pointers at the end.
constexpr const char16_t* kTags[kTagCount] = {
    u"NONE", u"ADOP", u"ANUL", u"BAPL", u"BAPM", u"BARM", u"BASM", u"BIRT",
    u"BLES", u"BURI", u"CAST", u"CENS", u"CHRA", u"CHR", u"CONF", u"CONL",
    u"CREM", u"DEAT", u"DIVF", u"DIV", u"DSCR", u"EDUC", u"EMIG", u"ENDL",
    u"ENGA", u"EVEN", u"FCOM", u"GRAD", u"IDNO", u"IMMI", u"MARB", u"MARC",
    u"MARL", u"MARR", u"MARS", u"NATI", u"NATU", u"NCHI", u"NMR", u"OCCU",
    u"ORDN", u"PROB", u"PROP", u"RELI", u"RESI", u"RETI", u"SLGC", u"SLGS",
    u"SSN", u"TITL", u"WILL", u"ABBR", u"ADDR", u"ADR1", u"ADR2", u"AGNC",
    u"ALIA", u"ANCE", u"AFN", u"ANCI", u"ASSO", u"AUTH", u"AGE", u"BLOB",
    u"CALN", u"CAUS", u"CHAN", u"CHAR", u"CHIL", u"CITY", u"COMM", u"CONC",
    u"CONT", u"COPR", u"CORP", u"CTRY", u"DATA", u"DATE", u"DESC", u"DESI",
    u"DEST", u"FAMC", u"FAMF", u"FAMS", u"FILE", u"FORM", u"FAM", u"GEDC",
    u"GIVN", u"HEAD", u"HUSB", u"INDI", u"LANG", u"LEGA", u"MEDI", u"NAME",
    u"NICK", u"NOTE", u"NPFX", u"NSFX", u"OBJE", u"ORDI", u"PAGE", u"PEDI",
    u"PHON", u"PLAC", u"POST", u"PUBL", u"QUAY", u"REFN", u"RELA", u"REPO",
    u"RESN", u"ROLE", u"RFN", u"RIN", u"SOUR", u"SPFX", u"STAE", u"STAT",
    u"SUBM", u"SUBN", u"SURN", u"SEX", u"TEMP", u"TEXT", u"TIME", u"TRLR",
    u"TYPE", u"VERS", u"WIFE", u"ABBREV", u"ABBREV_REVERSE", u"ADM", u"_ADDR", u"_AGNC",
    u"_AKA", u"ADR3", u"BIBLIOGRAPHY", u"_BIRTHGROUP", u"BRIEF", u"BRIEF_REVERSE", u"_CAPTION", u"CHART",
    u"_CHIL", u"CITATION1", u"CITATION2", u"_CITATION", u"CLASS", u"_CODE", u"COMPLETE", u"_CONDITION",
    u"_CONTACT", u"_CORR", u"_CREATED", u"_CREDIBILITY", u"DEFAULT", u"DEFAULTNAME", u"_DESCRIPTION", u"_DETAIL",
    u"_EMAIL", u"EMAIL", u"EMAL", u"_EMBED", u"_EVENT", u"_EVENT_DEFN", u"_EVENTTEMPLATE", u"_EXCLUDE",
    u"_FATH", u"_FAX", u"FAX", u"_FLAG", u"FLAGS", u"FORWARD", u"_FORWARD", u"FROM",
    u"_GROUP", u"GROUP", u"HIGHER", u"_IDENTTYPE", u"_INDFLAG", u"LABEL", u"_LANG", u"LAT",
    u"LEVEL", u"_LEVEL", u"_LIST", u"LOCAL", u"_LOCATION", u"LOCATER", u"LONG", u"LVNG",
    u"MAINID", u"MAINNAME", u"MAINTYPE", u"_MARNM", u"_MEDI", u"MEMBER", u"_MOTH", u"_NAME",
    u"_OBJEFLAG", u"OUTPUT", u"_PAREN", u"_PARENT", u"PARENT", u"_PLAC_DEFN", u"_PLACE", u"_PLACEFLAG",
    u"PROMPT", u"PROMPT_REVERSE", u"_PUBPLACE", u"_PUBLISHER", u"_PUBDATE", u"_PUBORIGDATE", u"_PREF", u"_PREFSIZE",
    u"_PREVIEWPOS", u"_PRIM", u"_PRIMARY", u"PRIORITY", u"_PRIV", u"_PROJOBJ", u"_QUAL", u"_QUAY",
    u"REF", u"REF2", u"_REFN", u"_RESEARCH", u"REVERSE", u"_REVERSE", u"_ROLE", u"_SCBK",
    u"_SEARCH", u"SECONDARY", u"SEQUENCE", u"_SOUR", u"_SORTDATE", u"STANDARD", u"STARTDATE", u"_STARTPOS",
    u"_STAT", u"STATUS", u"STOPDATE", u"_STOPPOS", u"_SUBJECT", u"SUBID", u"_SUBM", u"SUBNAME",
    u"SUBTYPE", u"SURETY", u"_SURETY", u"_SETTING", u"_SOURCETEMPLATE", u"TAG", u"TEMPLATE", u"TO",
    u"_TODO", u"_TYPE", u"_UID", u"_URL", u"URL", u"_VALU", u"_WEB", u"WEB",
    u"_WITN", u"WITNESS", u"WITEVENT", u"_WWW", u"WWW", u"WORDING", u"_ADPN", u"_AKAN",
    u"_BIRN", u"_CENN", u"_CURN", u"_FARN", u"_FKAN", u"_FRKA", u"_GERN", u"_HEBN",
    u"_INDN", u"_MARN", u"_OTHN", u"_RELN", u"_SHON", u"_SLDN", u"_EVN", u"EOF",
    u"home", u"school", u"work", u"other", u"UNKNOWN", u"GENERATIONS", u"TMG", u"FTW",
    u"REUNION", u"BROSKEEP", u"LEGACY", u"TAMRIX", u"EASYTREE", u"ROOTSMAGIC", u"",
};

constexpr int kLookupLimit = kTagEof; // the reader's lookup stops here
// Counting the empty entry in would make it match the names no other entry matched, and the long
// names would not be tried.
constexpr int kProgramCount = 10;     // up to the empty entry that ends the list
// The longest tag, "_SOURCETEMPLATE", has 15 characters. One of 16 would still enter the index,
// but both lookups turn that length away, so a longer tag needs a larger limit.
constexpr size_t kMaxTagBytes = 16;   // longer than any tag in the table

// An open-addressing table from tag bytes to code, built once: a power of
// two well above the 288 entries keeps probe runs short.
class TagIndex
{
public:
    TagIndex()
    {
        // Code 0 is a real entry, so a free slot has to be negative.
        m_slots.fill(-1);
        for (int code = 0; code <= kLookupLimit; ++code) {
            char bytes[kMaxTagBytes];
            const size_t n = Narrow(kTags[code], bytes);
            size_t slot = Hash(std::string_view(bytes, n)) & kMask;
            // Ends without a counter because at most 288 of the 1024 slots are taken, so a free
            // one is always met.
            while (m_slots[slot] >= 0) {
                // The first entry of a tag wins: a later equal one is not added.
                if (Equals(m_slots[slot], std::string_view(bytes, n)))
                    break;
                slot = (slot + 1) & kMask;
            }
            if (m_slots[slot] < 0)
                m_slots[slot] = short(code);
        }
    }

    // Walks the same probe sequence as the constructor. A free slot proves the tag absent, which
    // holds only because entries are never removed.
    int Find(std::string_view tag) const
    {
        if (tag.empty() || tag.size() >= kMaxTagBytes)
            return kTagNone;
        size_t slot = Hash(tag) & kMask;
        while (m_slots[slot] >= 0) {
            if (Equals(m_slots[slot], tag))
                return m_slots[slot];
            slot = (slot + 1) & kMask;
        }
        return kTagNone;
    }

private:
    static constexpr size_t kSlots = 1024;
    static constexpr size_t kMask = kSlots - 1;

    static size_t Narrow(const char16_t* text, char* out)
    {
        size_t n = 0;
        while (text[n] != 0 && n < kMaxTagBytes) {
            out[n] = char(text[n]);
            ++n;
        }
        return n;
    }
    static size_t Hash(std::string_view s)
    {
        size_t h = 2166136261u;
        for (char c : s)
            h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        // The mask keeps just the low ten bits, so higher ones are folded into them first.
        return h ^ (h >> 11);
    }
    static bool Equals(int code, std::string_view tag)
    {
        const char16_t* entry = kTags[code];
        size_t i = 0;
        for (; i < tag.size(); ++i) {
            if (entry[i] != static_cast<unsigned char>(tag[i]))
                return false;
        }
        // The entry must end where the tag does; otherwise "CHR" could be taken for "CHRA".
        return entry[i] == 0;
    }

    std::array<short, kSlots> m_slots;
};

const TagIndex& Index()
{
    // Built on the first call; the language makes this initialization happen once even when
    // several threads arrive together.
    static const TagIndex index;
    return index;
}

} // namespace

int LookupTagCode(std::string_view tag)
{
    return Index().Find(tag);
}

int LookupTagCode(QStringView tag)
{
    char bytes[kMaxTagBytes];
    // Tested before the copy, as the buffer holds only 16 bytes.
    if (tag.size() >= qsizetype(kMaxTagBytes))
        return kTagNone;
    for (qsizetype i = 0; i < tag.size(); ++i) {
        // Cutting such a character to a byte could forge a tag: U+0144 would become 0x44, a "D".
        if (tag[i].unicode() > 127)
            return kTagNone;
        bytes[i] = char(tag[i].unicode());
    }
    return Index().Find(std::string_view(bytes, size_t(tag.size())));
}

// The view points into the static table, so it stays valid for the whole run; a code out of range
// gives a null view.
QStringView TagString(int code)
{
    if (code < 0 || code >= kTagCount)
        return {};
    return QStringView(kTags[code]);
}

QStringView AddressKindWord(int addressType)
{
    // The four words stand side by side, and the check keeps a larger type from reaching the
    // entries behind them.
    if (addressType < 0 || addressType > 3)
        return {};
    return TagString(kTagFirstAddressKind + addressType);
}

int SourceProgramCode(const QString& programName)
{
    const QString name = programName.toUpper();
    for (int code = 0; code < kProgramCount; ++code) {
        const QStringView id = TagString(kTagFirstProgram + code);
        // Only the start has to match, so text after the id does no harm: "ftw for Windows" is
        // found through "FTW".
        if (name.startsWith(id))
            return code == kProgramEasyTree ? kProgramGenerations : code;
    }
    // The programs as users name them: an export's destination is typed,
    // and some headers give the long name.
    static constexpr struct {
        // Must be in upper case, because the name was converted above and the comparison is
        // case-sensitive.
        const char* longName;
        int code;
    } kLongNames[] = {{"FAMILY TREE MAKER", kProgramFtw}, {"THE MASTER GENEALOGIST", kProgramTmg},
        {"BROTHERS KEEPER", kProgramBrosKeep}, {"BROTHER'S KEEPER", kProgramBrosKeep}, {"ROOTS MAGIC", kProgramRootsMagic}};
    for (const auto& entry : kLongNames) {
        // Reached when no short id fits: "Brother's Keeper" parts from "BROSKEEP" at the fourth
        // letter and is found here.
        if (name.startsWith(QLatin1String(entry.longName)))
            return entry.code;
    }
    return kProgramUnknown;
}
