/*
 * Reads a GEDCOM file once before the import to count its records, list their keys and gather the
 * header's details. Run opens the file and insists on a proper HEAD line, then walks the lines: a
 * level 0 line starts a record in ReadRecordHead, and deeper lines go to the header, submitter or
 * general handler by the tag of the record they are in. The handlers share the current record's
 * tag and key and the last level 1 and level 2 tags, so these must be set before a handler runs.
 * Finish then closes the reader and turns what was gathered into the statistics and header texts.
 */
#include "gedcom/import/GEDCOMAnalyzer.h"

#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "platform/AppServices.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramLog.h"
#include "platform/ProgressWnd.h"

#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

constexpr int kAnimationFileCopy = 336;
// Window messages are handled and Cancel is looked at when the line number is a multiple of this,
// so a long file does not freeze the window.
constexpr int kPumpEvery = 1000;
constexpr int kProgressRange = 1000;
constexpr int kDeepest = CGEDCOMLineReader::kMaxLevel;

QString Dots(int id)
{
    return ResString(id) + QStringLiteral("...");
}

// The joiner goes in only between two pieces, so a text that was empty does not start with a blank
// line.
void AppendLine(QString& text, const QString& line, const QString& joiner = QStringLiteral("\r\n"))
{
    if (!text.isEmpty())
        text += joiner;
    text += line;
}

// The parts that are added below an address already begun. The address tags themselves are not
// among them, because the callers let those start the text.
bool IsContactTag(const GedcomImportTags& t, int code)
{
    return code == t.adr1 || code == t.adr2 || code == t.adr3 || code == t.city || code == t.stae || code == t.post
        || code == t.ctry || code == t.phon || code == t.emailExt || code == t.email || code == t.emal;
}

bool IsNameTag(const GedcomImportTags& t, int code)
{
    return code == t.name || code == t.givn || code == t.nick || code == t.npfx || code == t.nsfx || code == t.spfx
        || code == t.surn;
}

// Whether the whole file is valid UTF-8 with at least one character beyond
// ASCII: then a header that names an 8-bit set is wrong about it (ANSEL and
// the ANSI sets write accented letters as byte sequences UTF-8 refuses).
bool BytesAreUtf8(const QString& path)
{
    // The file is opened on its own here, apart from the line reader, so the reader's position in
    // the file is not disturbed.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // One decoder serves all blocks because it remembers an unfinished sequence: a two-byte letter
    // split across the 1 MiB boundary is completed by the next block instead of counting as an
    // error.
    QStringDecoder decoder(QStringDecoder::Utf8);
    bool beyondAscii = false;
    constexpr qint64 kBlock = 1 << 20;
    while (!file.atEnd()) {
        const QByteArray block = file.read(kBlock);
        if (block.isEmpty())
            break;
        // One byte with the high bit set settles the question, so later blocks skip this scan and
        // are only decoded.
        if (!beyondAscii) {
            for (const char c : block) {
                if (static_cast<unsigned char>(c) & 0x80) {
                    beyondAscii = true;
                    break;
                }
            }
        }
        const QString text = decoder.decode(block);
        if (decoder.hasError())
            return false;
    }
    // Pure ASCII gives false: it reads the same in UTF-8 and in the ANSI sets, so there would be
    // nothing to ask the user.
    return beyondAscii;
}

// Scales the bytes read to 0 to 1000, multiplying before dividing so the fraction is not lost:
// 250,000 of 1,000,000 bytes gives 250. An empty file gives 0 instead of a division by zero.
int ProgressOf(const CGEDCOMLineReader& reader)
{
    const qint64 size = reader.GetFileSize();
    return size > 0 ? int(reader.GetBytesRead() * kProgressRange / size) : 0;
}

} // namespace

// Each call gets a fresh analyzer, so the record state of an earlier file cannot leak into this
// one.
GedcomAnalysis CGEDCOMDoc::AnalyzeGEDCOM(CGEDCOMImportOptionsDoc& options)
{
    return CGEDCOMAnalyzer(*this, options).Run();
}

CGEDCOMAnalyzer::CGEDCOMAnalyzer(CGEDCOMDoc& document, CGEDCOMImportOptionsDoc& options)
    : m_doc(document)
    , m_options(options)
    , m_reader(document.m_reader)
    , m_lists(document.m_lists)
{
}

// On success the HEAD line has already been consumed and the character set is settled; on failure
// the user has been told and the log written, so the caller only has to clean up its window.
bool CGEDCOMAnalyzer::OpenAndCheckHead()
{
    // A pipe, device or socket would be waited on forever (or read without
    // end); a folder has no lines. Only a regular file is opened.
    const QFileInfo info(m_doc.m_path);
    // A path that does not exist passes this test on purpose: opening it below fails and reports
    // the system's reason.
    if (info.exists() && !info.isFile()) {
        WriteLogLine(FormatText(ResString(kMsgNotRegularFile), m_doc.m_path));
        ErrorBoxRes(kMsgNotRegularFile, m_doc.m_path);
        return false;
    }
    QString error;
    // The reading is most of this pass: the file is read and split ahead on
    // a second thread while the records are counted.
    m_reader.SetReadAhead(true, CGEDCOMLineReader::kBatchLines);
    if (!m_reader.Open(m_doc.m_path, &error)) {
        // The system's reason (no permission, no such file) goes with it:
        // without it a user cannot tell what to change.
        WriteLogLine(QStringLiteral("Unable to Open File\r\n") + error);
        ErrorBox(QStringLiteral("Unable to open specified file\r\n") + QDir::toNativeSeparators(error));
        return false;
    }
    m_reader.BeginPass(true);
    // Problem logging stays off for the whole pass. Both ways out after this point, the failed
    // header check below and Finish, must turn it on again.
    m_reader.SetProblemLogOff(true);
    const int first = m_reader.ReadGEDCOMLine();
    // HEAD must be the very first line, at level 0, with neither a key nor a value. A blank or
    // unreadable line before it is enough to refuse the file.
    const bool head = first == CGEDCOMLineReader::kLineRead && m_reader.GetLevel() == 0
        && m_reader.GetTagCode() == kTagHead && m_reader.GetXrefText().isEmpty()
        && m_reader.GetValue().trimmed().isEmpty() && m_reader.GetLineNumber() == 1;
    if (!head) {
        m_reader.Close();
        m_reader.SetProblemLogOff(false);
        WriteLogLine(ResString(kMsgNotGedcom));
        ErrorBoxRes(kMsgNotGedcom);
        return false;
    }
    // Must come before Run copies the reader's character set into the options, since the user's
    // answer may change it.
    CheckDeclaredCharSet();
    return true;
}

// Asks the user only when the header names an 8-bit set but the bytes prove to be UTF-8. The cheap
// tests on the header come first, because the byte check may read the whole file.
void CGEDCOMAnalyzer::CheckDeclaredCharSet()
{
    const CGEDCOMLineReader::Encoding& encoding = m_reader.GetEncoding();
    const int declared = m_reader.GetCharSet();
    // Only a set the header names is questioned: a file that names none is
    // read as ANSI, as the header-less files of old programs are.
    if (!encoding.hasChar || encoding.utf16 || encoding.utf8Mark || declared == kCharSetUtf8
        || declared == kCharSetUnicode)
        return;
    if (!BytesAreUtf8(m_doc.m_path))
        return;
    const QString named =
        encoding.charValue.description.isEmpty() ? QStringLiteral("ANSI") : encoding.charValue.description;
    // The user decides: a file can hold UTF-8 by mistake in one note only.
    const bool asUtf8 = YesNoBox(ResString(kMsgCharIsUtf8), named);
    if (asUtf8)
        m_reader.SetCharSet(kCharSetUtf8);
    // Logged for either answer, so the log shows which set the file was read in.
    WriteLogLine(FormatText(ResString(kMsgCharReadAs), named, asUtf8 ? QStringLiteral("UTF-8") : named));
}

// Returns Failed when the file cannot be opened or lacks a valid header; the statistics and texts
// are then not built. A cancelled run still goes through Finish and reports the part that was
// read.
GedcomAnalysis CGEDCOMAnalyzer::Run()
{
    m_doc.m_path = m_options.m_strSourcePath;
    m_doc.m_sourceProgram = 0;
    m_lists.Clear();
    m_options.m_nCounts.fill(0);
    m_options.m_nLines = 0;
    CProgressWnd& progress = AppServices::progress();
    progress.SetCaption(QStringLiteral("Import GEDCOM File"));
    progress.SetAnimation(kAnimationFileCopy);
    // The window shows before the first read: checking the header may read
    // the whole file (whether its bytes are UTF-8), which takes a while.
    progress.Reset();
    progress.SetRange(kProgressRange);
    progress.SetMessage(Dots(kMsgAnalysing));
    progress.Show();
    if (!OpenAndCheckHead()) {
        progress.Close();
        return GedcomAnalysis::Failed;
    }
    // Read only after the header check, which may have switched the set to UTF-8. Finish replaces
    // it with ANSI when the file says nothing about its set.
    m_options.m_nCharSet = m_reader.GetCharSet();
    QElapsedTimer timer;
    timer.start();

    // The HEAD line was consumed by the header check, so ReadRecordHead never sees it. Its record
    // tag and depth limit are therefore set here by hand.
    m_recordTag = kTagHead;
    m_reader.SetDepthLimit(kDeepest);
    bool cancelled = false;
    bool trailerSeen = false;
    int previousRecordTag = kTagHead;
    const GedcomImportTags& t = GedcomImportTags::Get();
    while (true) {
        // Tested before the read, so a cancel leaves the loop without taking another line.
        if (m_reader.GetLineNumber() % kPumpEvery == 0) {
            if (AppServices::pumpMessages() != 0 || progress.IsCancelled()) {
                cancelled = true;
                break;
            }
            progress.SetPos(ProgressOf(m_reader));
        }
        const int result = m_reader.ReadGEDCOMLine();
        if (result == CGEDCOMLineReader::kEndOfFile)
            break;
        // A skipped line leaves the record and level tags as they were.
        if (result == CGEDCOMLineReader::kSkipped)
            continue;
        if (m_reader.GetLevel() == 0) {
            const int tag = m_reader.GetTagCode();
            // The trailer ends the pass: whatever follows it in the file is neither counted nor
            // listed.
            if (tag == kTagTrlr) {
                progress.SetPos(ProgressOf(m_reader));
                trailerSeen = true;
                break;
            }
            // The message changes only when the kind of record does: 5,000 individuals in a row
            // cause one update, not 5,000.
            if (tag != previousRecordTag) {
                QString message = ResString(kMsgAnalysing);
                if (tag == t.indi || tag == t.fam || tag == t.sour)
                    message += QStringLiteral(": ") + ResString(tag == t.indi ? kMsgIndividuals
                                                          : tag == t.fam  ? kMsgFamilies
                                                                          : kMsgSources);
                progress.SetMessage(message + QStringLiteral("..."));
                previousRecordTag = tag;
            }
            ReadRecordHead();
        } else {
            // A new level 1 line clears the level 2 tag, so a deeper line is not credited to the
            // previous sibling's substructure. Lines at level 3 and below change neither tag and
            // can still see what they belong to.
            if (m_reader.GetLevel() == 1) {
                m_level1Tag = m_reader.GetTagCode();
                m_level2Tag = 0;
            } else if (m_reader.GetLevel() == 2) {
                m_level2Tag = m_reader.GetTagCode();
            }
            if (m_recordTag == kTagHead)
                ReadHeaderLine();
            else if (m_recordTag == t.subm)
                ReadSubmitterLine();
            else
                ReadRecordLine();
        }
    }
    // The user may have pressed Cancel after the last check inside the loop, so the flag is read
    // once more before the window closes.
    cancelled = cancelled || progress.IsCancelled();
    progress.Close();
    Finish(cancelled, trailerSeen, timer.elapsed());
    return cancelled ? GedcomAnalysis::Cancelled : GedcomAnalysis::Done;
}

// Adds an entry to the list of the record's kind, counts it and tells the reader how deep this
// record must be read. The line handlers fill in the last entry of a list, so the entry has to
// exist before the record's next line arrives.
void CGEDCOMAnalyzer::ReadRecordHead()
{
    const GedcomImportTags& t = GedcomImportTags::Get();
    auto& counts = m_options.m_nCounts;
    const int tag = m_reader.GetTagCode();
    m_recordTag = tag;
    m_recordKey = m_reader.GetXrefText();
    m_level1Tag = 0;
    m_level2Tag = 0;
    // The deepest level wanted from this record. It stays 0 for kinds whose key or count is all
    // that matters, and for unknown tags.
    int depth = 0;
    if (tag == kTagHead) {
        depth = kDeepest;
    } else if (tag == t.indi) {
        GedcomRecordLists::Individual entry;
        // The usual keys are kept as a plain number, the others as text: prefix "@I" with id 12
        // stores number 12 and leaves the key empty, while any other prefix stores the whole key.
        if (m_reader.GetXrefPrefix() == QLatin1String("@I") && m_reader.GetXrefId() > 0)
            entry.number = m_reader.GetXrefId();
        else
            entry.key = m_recordKey;
        entry.line = m_reader.GetLineNumber();
        m_lists.individuals.append(entry);
        ++counts[kCountIndividuals];
        // Level 2 is needed because name parts below a NAME line may carry keys of their own, and
        // ReadRecordLine lists those too.
        depth = 2;
    } else if (tag == t.fam) {
        GedcomFamilyEntry entry;
        if (m_reader.GetXrefPrefix() == QLatin1String("@F") && m_reader.GetXrefId() > 0)
            entry.number = m_reader.GetXrefId();
        else
            entry.key = m_recordKey;
        entry.line = m_reader.GetLineNumber();
        m_lists.families.append(entry);
        ++counts[kCountFamilies];
        depth = 1;
    } else if (tag == t.subm) {
        // The key stands in for the name until a NAME line replaces it, so a submitter without a
        // name can still be told apart.
        m_lists.submitters.append({m_recordKey, m_recordKey});
        m_submitterIndex = int(m_lists.submitters.size()) - 1;
        // When the header points to no submitter, the first one in the file takes that role.
        if (m_lists.headerSubmitter.isEmpty())
            m_lists.headerSubmitter = m_recordKey;
        ++counts[kCountSubmitters];
        depth = kDeepest;
    } else {
        struct Listed
        {
            int tag;
            QStringList* list;
            int count;
        };
        // Kinds of which only the key is listed; a new kind of this sort needs just a row here.
        // Their depth stays 0.
        const Listed listed[] = {{kTagNote, &m_lists.notes, kCountNotes}, {kTagSour, &m_lists.sources, kCountSources},
            {t.obje, &m_lists.media, kCountMedia}, {t.citation, &m_lists.citations, kCountCitations},
            {t.corr, &m_lists.correspondence, kCountCorrespondence}, {t.research, &m_lists.research, kCountResearch},
            {t.projObj, &m_lists.projects, kCountProjects}, {t.list, &m_lists.lists, kCountLists}};
        bool found = false;
        for (const Listed& kind : listed) {
            if (tag == kind.tag) {
                kind.list->append(m_recordKey);
                ++counts[kind.count];
                found = true;
            }
        }
        if (!found) {
            if (tag == t.repo) {
                m_lists.repositories.append({m_recordKey, m_recordKey});
                ++counts[kCountRepositories];
                depth = 2;
            } else if (tag == t.place) {
                // Only the count is raised here. The names are listed by ReadRecordLine, which
                // uses the flag reset below to recognise the first NAME line of this place.
                ++counts[kCountPlaces];
                m_placeListed = false;
                depth = 1;
            } else if (QList<GedcomRecordLists::Definition>* definitions = DefinitionList(tag)) {
                definitions->append({m_recordKey, QString(), QString(), 0, QString(), QString()});
                // The last branch may stand for place flags without a test, because DefinitionList
                // accepts exactly these six tags. A seventh kind added there needs a branch here,
                // or it would be counted as a place flag.
                ++counts[tag == t.eventTemplate ? kCountEventTemplates
                        : tag == t.sourceTemplate ? kCountSourceTemplates
                        : tag == t.identType      ? kCountIdentTypes
                        : tag == t.indFlag        ? kCountIndividualFlags
                        : tag == t.objeFlag       ? kCountMediaFlags
                                                  : kCountPlaceFlags];
                depth = 1;
            }
        }
    }
    m_reader.SetDepthLimit(depth);
}

// Relies on Run having stored the level 1 and level 2 tags, including those of the current line.
// Each block returns once it has claimed its lines, so the order of the blocks decides which field
// a tag such as COPR fills.
void CGEDCOMAnalyzer::ReadHeaderLine()
{
    const GedcomImportTags& t = GedcomImportTags::Get();
    const int tag = m_reader.GetTagCode();
    const int level = m_reader.GetLevel();
    const QString& value = m_reader.GetValue();
    CGEDCOMImportOptionsDoc& o = m_options;
    // The level test excludes the CORP or DATA line itself, which has already set the level 2 tag
    // when this runs.
    const bool underCorp = m_level2Tag == t.corp && level > 2;
    const bool underData = m_level2Tag == t.data && level > 2;
    // CONT starts a new line and CONC continues the same one: "Smith" followed by CONC "son" gives
    // "Smithson". Source data is the exception, where both are joined with a space.
    if (tag == kTagCont || tag == kTagConc) {
        const QString joiner = tag == kTagCont ? QStringLiteral("\r\n") : QString();
        if (m_level1Tag == kTagNote)
            o.m_strHeaderNote += joiner + value;
        else if (underCorp)
            o.m_strCorporationAddress += joiner + value;
        else if (underData)
            o.m_strSourceData += QLatin1Char(' ') + value;
        return;
    }
    if (level == 1) {
        if (tag == kTagSour) {
            o.m_strSourceProgram = value;
            m_doc.m_sourceProgram = SourceProgramCode(value);
        } else if (tag == t.dest) {
            o.m_strDestination = value;
        } else if (tag == t.date) {
            o.m_strDate = value;
        } else if (tag == t.file) {
            AppendLine(o.m_strFileText, ResString(kMsgFileLabel) + QLatin1Char(' ') + value);
        } else if (tag == t.gedc) {
            // Pieces of the GEDCOM line are collected in file order, each with a space in front:
            // GEDC, VERS 5.5.1 and FORM LINEAGE-LINKED give " GEDCOM 5.5.1 LINEAGE-LINKED".
            // BuildHeaderTexts removes the leading space.
            o.m_strGEDCOMText += QStringLiteral(" GEDCOM");
        } else if (tag == t.lang) {
            o.m_strGEDCOMText += QLatin1Char(' ') + value;
        } else if (tag == kTagNote) {
            o.m_strHeaderNote = value;
        } else if (tag == t.copr) {
            o.m_strCopr = value;
        } else if (tag == t.subm) {
            // Kept as key text, to be compared with each submitter record's key. This works
            // because HEAD is the first record, so the pointer is known before any submitter is
            // read.
            m_lists.headerSubmitter = m_reader.GetPointerText();
        } else if (tag == kTagChar) {
            o.m_strGEDCOMText += QLatin1Char(' ') + m_reader.GetEncoding().charValue.description;
        }
        return;
    }
    if (level == 2 && m_level1Tag == kTagSour) {
        if (tag == t.vers)
            o.m_strSourceVersion = value;
        else if (tag == t.name)
            o.m_strSourceName = value;
        else if (tag == t.corp)
            o.m_strCorporation = value;
        else if (tag == t.data)
            AppendLine(o.m_strSourceData, QStringLiteral("DATA SOURCE: ") + value);
        return;
    }
    if (level == 2 && (m_level1Tag == t.gedc || m_level1Tag == kTagChar)) {
        // VERS counts under both GEDC and CHAR, FORM only under GEDC.
        if (tag == t.vers || (tag == t.form && m_level1Tag == t.gedc))
            o.m_strGEDCOMText += QLatin1Char(' ') + value;
        return;
    }
    if (level == 2 && m_level1Tag == t.date && tag == t.time) {
        o.m_strDate += QLatin1Char(' ') + value;
        return;
    }
    if (underCorp) {
        if (tag == t.addr || tag == t.addrExt)
            o.m_strCorporationAddress = value;
        else if (IsContactTag(t, tag))
            o.m_strCorporationAddress += QStringLiteral("\r\n") + value;
        return;
    }
    if (underData) {
        if (tag == t.copr)
            AppendLine(o.m_strSourceData, QStringLiteral("DATA COPYRIGHT: ") + value);
        else if (tag == t.date)
            AppendLine(o.m_strSourceData, QStringLiteral("PUBLICATION DATE: ") + value);
        return;
    }
    // Reached by lines below level 1 that no block above has claimed.
    if (tag == t.copr)
        o.m_strCopr = value;
}

// Every submitter gets its name into the list, but only the one the header points to supplies the
// submitter text and address shown to the user.
void CGEDCOMAnalyzer::ReadSubmitterLine()
{
    const GedcomImportTags& t = GedcomImportTags::Get();
    const int tag = m_reader.GetTagCode();
    const QString& value = m_reader.GetValue();
    CGEDCOMImportOptionsDoc& o = m_options;
    const bool header = m_recordKey == m_lists.headerSubmitter;
    if (tag == kTagCont || tag == kTagConc) {
        const QString joiner = tag == kTagCont ? QStringLiteral("\r\n") : QString();
        if (m_level1Tag == t.comm) {
            o.m_strHeaderNote += joiner + value;
        } else if (header) {
            // An ADDR line may be empty with the address in the CONT lines below it; without this
            // test the text would start with a line break.
            if (!o.m_strSubmitterAddress.isEmpty())
                o.m_strSubmitterAddress += joiner;
            o.m_strSubmitterAddress += value;
        }
        return;
    }
    if (m_reader.GetLevel() == 1 && tag == t.name && m_submitterIndex >= 0) {
        m_lists.submitters[m_submitterIndex].name = value;
        if (header)
            o.m_strSubmitterText = value;
    } else if (m_reader.GetLevel() == 1 && tag == t.comm) {
        o.m_strHeaderNote = value;
    } else if (header && (tag == t.addr || tag == t.addrExt)) {
        o.m_strSubmitterAddress = value;
    } else if (header && IsContactTag(t, tag)) {
        o.m_strSubmitterAddress += QStringLiteral("\r\n") + value;
    } else if (tag == t.copr) {
        o.m_strCopr = value;
    }
}

// Handles lines of records other than the header and submitters. The current record is the last
// entry of its list, because ReadRecordHead has just appended it.
void CGEDCOMAnalyzer::ReadRecordLine()
{
    const GedcomImportTags& t = GedcomImportTags::Get();
    const int tag = m_reader.GetTagCode();
    if (m_recordTag == t.fam) {
        if (m_reader.GetLevel() == 1 && (tag == t.husb || tag == t.wife) && !m_lists.families.isEmpty()) {
            GedcomFamilyEntry& family = m_lists.families.last();
            const bool numbered = m_reader.GetPointerPrefix() == QLatin1String("@I") && m_reader.GetPointerId() > 0;
            int& number = tag == t.husb ? family.husbandNumber : family.wifeNumber;
            QString& key = tag == t.husb ? family.husbandKey : family.wifeKey;
            // Number and key are both written, so exactly one form of the pointer is in use even
            // when a second HUSB or WIFE line replaces the first.
            number = numbered ? m_reader.GetPointerId() : 0;
            key = numbered ? QString() : m_reader.GetPointerText();
        } else if (m_reader.GetLevel() == 1 && !m_reader.GetXrefText().isEmpty()) {
            ListKeyedLine();
        }
    } else if (m_recordTag == t.indi) {
        if (!m_reader.GetXrefText().isEmpty() && (IsNameTag(t, tag) || m_reader.GetLevel() == 1))
            ListKeyedLine();
    } else if (m_recordTag == t.repo) {
        // A blank NAME is ignored, which leaves the key as the repository's name.
        if (m_reader.GetLevel() == 1 && tag == t.name && !m_lists.repositories.isEmpty()
            && !m_reader.GetValue().trimmed().isEmpty())
            m_lists.repositories.last().name = m_reader.GetValue().trimmed();
    } else if (m_recordTag == t.place) {
        if (tag == t.name && m_reader.GetLevel() == 1) {
            const bool keyed = !m_reader.GetXrefText().isEmpty();
            // The first NAME of a place is listed with or without a key, later ones only with a
            // key. Three NAME lines of which only the second has a key give two entries.
            if (keyed || !m_placeListed) {
                ++m_options.m_nCounts[kCountPlaceNames];
                m_lists.placeNames.append({m_recordKey, m_reader.GetXrefText(), m_reader.GetValue().trimmed()});
            }
            m_placeListed = true;
        } else if (m_reader.GetLevel() == 1 && (tag == t.level || tag == t.levelPlain)) {
            // The entry is created on first use, so a place with neither a level nor a type has
            // none.
            m_lists.placeRecords[m_recordKey].level = m_reader.GetValue().trimmed();
        } else if (m_reader.GetLevel() == 1 && tag == t.type) {
            m_lists.placeRecords[m_recordKey].type = m_reader.GetValue().trimmed();
        }
    } else if (QList<GedcomRecordLists::Definition>* definitions = DefinitionList(m_recordTag)) {
        // Only the definition's own lines matter; its details are skipped.
        if (m_reader.GetLevel() != 1 || definitions->isEmpty())
            return;
        GedcomRecordLists::Definition& entry = definitions->last();
        const QString value = m_reader.GetValue().trimmed();
        if (tag == t.tag) {
            entry.tag = value;
        } else if (tag == t.name) {
            entry.name = value;
        } else if (tag == t.langExt) {
            bool number = false;
            // The language may be written as a number or as an abbreviation: "9" is taken as 9,
            // and text that is no number is looked up.
            const int language = value.toInt(&number);
            entry.language = number ? language : GetLanguageFromAbbrev(value);
        } else if (tag == t.classTag) {
            entry.eventClass = value;
        } else if (tag == t.secondary) {
            entry.secondary = value;
        } else {
            m_reader.SetDepthLimit(1);
        }
    }
}

// Serves both as the test for a definition record and as the way to its list; null means the tag
// is of another kind.
QList<GedcomRecordLists::Definition>* CGEDCOMAnalyzer::DefinitionList(int tag)
{
    const GedcomImportTags& t = GedcomImportTags::Get();
    if (tag == t.eventTemplate)
        return &m_lists.eventTemplates;
    if (tag == t.sourceTemplate)
        return &m_lists.sourceTemplates;
    if (tag == t.identType)
        return &m_lists.identTypes;
    if (tag == t.indFlag)
        return &m_lists.individualFlags;
    if (tag == t.placeFlag)
        return &m_lists.placeFlags;
    if (tag == t.objeFlag)
        return &m_lists.mediaFlags;
    return nullptr;
}

// A line of an INDI or FAM record with a key of its own: a name when it is
// a name line of an individual or its key reads "@N...", else an event.
void CGEDCOMAnalyzer::ListKeyedLine()
{
    const GedcomImportTags& t = GedcomImportTags::Get();
    const QString& key = m_reader.GetXrefText();
    const int tag = m_reader.GetTagCode();
    const bool nameTag = m_recordTag == t.indi && IsNameTag(t, tag);
    // The length test also protects the access to the second character. "@N12@" counts as a name
    // key, "@E3@" does not.
    const bool nameKey = key.size() >= 3 && key.at(1) == u'N';
    if (nameTag || (m_reader.GetLevel() == 1 && nameKey)) {
        m_lists.names.append({m_recordKey, key, m_reader.GetValue(), m_reader.GetTag().toString()});
        ++m_options.m_nCounts[kCountNames];
    } else if (m_reader.GetLevel() == 1) {
        m_lists.events.append(key);
        ++m_options.m_nCounts[kCountEvents];
    }
}

// Runs after a complete and after a cancelled pass. The line count and the encoding are taken
// before the reader closes, and the statistics need that line count.
void CGEDCOMAnalyzer::Finish(bool cancelled, bool trailerSeen, qint64 elapsedMs)
{
    m_options.m_nLines = m_reader.GetLineNumber();
    // What the file said of its set is read before closing forgets it.
    const CGEDCOMLineReader::Encoding encoding = m_reader.GetEncoding();
    m_reader.Close();
    m_reader.SetProblemLogOff(false);
    if (!encoding.hasChar && !encoding.utf16 && !encoding.utf8Mark)
        m_options.m_nCharSet = kCharSetAnsi;
    BuildStatistics(cancelled, trailerSeen, elapsedMs);
    BuildHeaderTexts();
}

void CGEDCOMAnalyzer::BuildStatistics(bool cancelled, bool trailerSeen, qint64 elapsedMs)
{
    QString& s = m_options.m_strStatistics;
    s.clear();
    // A cancelled pass normally stops short of the trailer, so the missing trailer is reported
    // only for a pass that ran to the end.
    if (cancelled)
        s += QStringLiteral("** ") + ResString(kMsgAnalysisCancelled) + QStringLiteral(" **\r\n");
    else if (!trailerSeen)
        s += QStringLiteral("* ") + ResString(kMsgNoTrailer) + QStringLiteral(" *\r\n");
    const int lines = m_options.m_nLines;
    s += QStringLiteral("%1\t%2\r\n").arg(lines).arg(ResString(kMsgLines));
    // Time and speed are left out for passes of a second or less. With 180,000 lines in 90,000 ms
    // the text shows 1.50 minutes and 2000.00 lines per second.
    if (elapsedMs > 1000) {
        const bool minutes = elapsedMs > 59999;
        const double time = minutes ? double(elapsedMs) / 60000.0 : double(elapsedMs) / 1000.0;
        s += QString::asprintf("%.2f\t", time) + ResString(minutes ? kMsgMinutes : kMsgSeconds) + QStringLiteral("\r\n");
        s += QString::asprintf("%.2f\t", double(lines) * 1000.0 / double(elapsedMs)) + ResString(kMsgLinesPerSecond)
            + QStringLiteral("\r\n");
    }
    const auto& n = m_options.m_nCounts;
    const auto line = [&s](int count, int label) { s += QStringLiteral("%1\t%2\r\n").arg(count).arg(ResString(label)); };
    // Individuals and families are shown even when they are zero; the kinds below appear only when
    // the file has some, in the order of the table.
    line(n[kCountIndividuals], kMsgIndividuals);
    line(n[kCountFamilies], kMsgFamilies);
    const std::pair<int, int> optional[] = {{kCountCitations, kMsgCitations}, {kCountSources, kMsgSources},
        {kCountRepositories, kMsgRepositories}, {kCountMedia, kMsgMedia}, {kCountSubmitters, kMsgSubmitters},
        {kCountPlaces, kMsgPlaces}, {kCountCorrespondence, kMsgCorrespondence}, {kCountResearch, kMsgResearch},
        {kCountProjects, kMsgProjects}, {kCountLists, kMsgLists}, {kCountEventTemplates, kMsgEventTemplates},
        {kCountSourceTemplates, kMsgSourceTemplates}, {kCountIdentTypes, kMsgIdentTypes},
        {kCountIndividualFlags, kMsgIndividualFlags}, {kCountPlaceFlags, kMsgPlaceFlags},
        {kCountMediaFlags, kMsgMediaFlags}};
    for (const auto& [count, label] : optional) {
        if (n[count] > 0)
            line(n[count], label);
    }
}

// Joins the collected pieces into the file, program and submitter texts. The file and submitter
// texts are extended in place, so a second call on the same pieces would repeat their contents.
void CGEDCOMAnalyzer::BuildHeaderTexts()
{
    CGEDCOMImportOptionsDoc& o = m_options;
    const QString crlf = QStringLiteral("\r\n");
    QString& file = o.m_strFileText;
    if (!file.isEmpty())
        file += crlf;
    if (!o.m_strCopr.isEmpty())
        file += o.m_strCopr + crlf;
    QString gedcom = o.m_strGEDCOMText;
    while (gedcom.startsWith(QLatin1Char(' ')))
        gedcom.remove(0, 1);
    if (!gedcom.isEmpty())
        file += gedcom + crlf;
    file += o.m_strHeaderNote;

    QString program = o.m_strSourceProgram;
    if (!program.isEmpty())
        program += QLatin1Char(' ');
    program += o.m_strSourceVersion;
    if (!program.isEmpty())
        program += crlf;
    // The product name is left out when it merely repeats the program identifier above it.
    if (!o.m_strSourceName.isEmpty() && o.m_strSourceName != o.m_strSourceProgram)
        program += o.m_strSourceName + crlf;
    for (const QString* part : {&o.m_strCorporation, &o.m_strCorporationAddress}) {
        if (!part->isEmpty())
            program += *part + crlf;
    }
    program += o.m_strSourceData;
    o.m_strProgramText = program;

    // Until here the submitter text holds just the name; the address goes on the lines below it,
    // or stands alone when there is no name.
    if (!o.m_strSubmitterText.isEmpty())
        o.m_strSubmitterText += crlf;
    o.m_strSubmitterText += o.m_strSubmitterAddress;
}
