// The tag codes the import's passes test, looked up once by their text so
// that no pass compares tag strings per line.
#pragma once

#include "gedcom/format/GEDCOMTags.h"

struct GedcomImportTags
{
    int addr, addrExt, adr1, adr2, adr3, city, stae, post, ctry, phon, emailExt, email, emal;
    int alia, afn, chan, chil, comm, copr, corp, data, date, dest, even, eventExt, famc, fams, fam, file,
        form, gedc, givn, head, husb, idno, indi, lang, langExt, nchi, name, nick, note, npfx, nsfx, obje,
        pedi, place, placeFlag, primary, priv, pref, refn, repo, rfn, sour, spfx, ssn, stat, subm, subn, surn,
        tag, time, titl, trlr, type, typeExt, uid, vers, wife, fath, moth, parent, parentPlain, exclude,
        birthGroup, childExt, aka, marnm, citation, corr, research, projObj, list, eventTemplate,
        sourceTemplate, identType, indFlag, objeFlag, cont, conc;
    // The second half of the import: events, sources, notes, places, media.
    int sex, lvng, anci, desi, flag, asso, rela, nameExt, rin, subExt, age, caus, detail, quay, quayExt, adop,
        sortDate, witn, role, templ, plac, agnc, temp, agncExt, page, text, auth, abbr, publ, caln, medi, mediExt,
        surety, suretyExt, prim, scbk, created, evn, forward, reverse, statPlain, qual, level, sourExt, pubPlace,
        publisher, pubDate, pubOrigDate, startDate, stopDate, citation1, citation2, bibliography, credibility,
        flags, sequence, embed, location, condition, description, caption, refnExt, setting, subject, prefSize,
        previewPos, startPos, stopPos, resn, blob, higher, contact, fax, faxExt, groupTag, groupExt, url, urlExt, web,
        webExt, www, wwwExt;
    // Research, correspondence, lists and the definition records.
    int from, to, mainId, mainName, mainType, subId, subName, subType, search, priority, status, complete, member,
        ref2, levelPlain, local, standard, classTag, secondary, label, reverseTag, chart, forwardPlain, brief,
        briefReverse, prompt, promptReverse, abbrev, abbrevReverse, defaultTag, locater, defaultName;
    int nameKindFirst, nameKindLast; // _ADPN to _SLDN

    static const GedcomImportTags& Get();
    bool IsNameKind(int code) const { return code >= nameKindFirst && code <= nameKindLast; }
    bool IsWebTag(int code) const
    {
        return code == url || code == urlExt || code == web || code == webExt || code == www || code == wwwExt;
    }
};
