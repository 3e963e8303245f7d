// The loading pass's media: OBJE records, pointers to them and embedded
// media items, with their links to the records that show them.
#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "model/CitationsSet.h"
#include "model/MediaFlagNamesSet.h"
#include "model/MediaFlagsSet.h"
#include "model/MediaLinkSet.h"
#include "model/MediaSet.h"
#include "model/ReferenceCatalogue.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QRegularExpression>

namespace {

constexpr int kMediaItem = 33;
constexpr int kScrapbookLanguage = 1033;

// Finds the position of a word in a string-resource list, counted from 0, ignoring case and outer
// blanks. No match gives -1, which HandleMediaLine keeps for a setting or a subject but refuses
// for a media type.
int IndexOfWord(int listId, const QString& value, unsigned options = 0)
{
    QStringList words;
    LoadResStringList(words, listId, options);
    const QString wanted = value.trimmed();
    for (int i = 0; i < int(words.size()); ++i) {
        if (words.at(i).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace

// Reserves an id for each listed media key and writes no row yet, so a pointer can be resolved
// even if it is read before the record it names. With media switched off the map stays empty, and
// OpenMediaRecord then turns every media record away.
void CGEDCOMLoader::PreAllocateMedia()
{
    for (const QString& key : m_doc.m_lists.media) {
        if (m_mediaIds.contains(key)) {
            // The first record with a key keeps it; the id already reserved must not change.
            LogWarning(FormatText(ResString(kMsgDuplicateXref), key + QLatin1Char('@')));
            continue;
        }
        if (m_options.m_bMedia)
            m_mediaIds.insert(key, NextIdOf(QStringLiteral("Multimedia")));
        StepPreAllocation();
    }
}

void CGEDCOMLoader::OpenMediaRecord()
{
    const int id = m_mediaIds.value(m_reader.GetXrefText(), 0);
    // The row query catches a second record under one key. If two records share a key mapped to id
    // 7, the first writes row 7 when it closes, and the second finds that row and is reported
    // instead of overwriting it.
    if (id <= 0 || m_db->QueryValue(QStringLiteral("SELECT 1 FROM [Multimedia] WHERE [ID] = ?"), {id}).isValid()) {
        ReportNotImported(0);
        return;
    }
    m_recordId = id;
    m_recordOpen = true;
    m_context[0] = {Ref::Media, id, kMediaItem};
    // HandleMediaLine takes lines for this context only while pending is set; CompleteMedia clears
    // it.
    m_context[0].media.pending = true;
}

// Trims the path in place and tells whether it stays inside the media folder. The text is examined
// as written and is not looked up on disk.
bool CGEDCOMLoader::CheckedMediaPath(QString& path)
{
    // A path from the file is only ever a name to show and to look for
    // under the media folder; one that could reach elsewhere is said.
    const QString text = path.trimmed();
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    // This copy with forward slashes serves the tests only. ".." counts only as a whole path step:
    // "..\a.jpg" becomes "../a.jpg" and is outside, while "a..b/c.jpg" is not.
    const QString slashed = QString(text).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool outside = slashed.startsWith(QLatin1Char('/')) || drive.match(text).hasMatch()
        || scheme.match(text).hasMatch() || slashed == QLatin1String("..") || slashed.startsWith(QLatin1String("../"))
        || slashed.contains(QLatin1String("/../")) || slashed.endsWith(QLatin1String("/.."));
    // The path goes back trimmed but with its own slashes, also when it is outside, so the caller
    // still has the name to show.
    path = text;
    if (outside)
        LogWarning(FormatText(ResString(kMsgUnsafeMediaPath), text));
    return !outside;
}

// Collects an OBJE into the PendingMedia of its context; the database row waits for CompleteMedia,
// since later lines may still add to it. True means the line was used. False leaves it to others,
// in some cases with m_reason saying what was wrong with it.
bool CGEDCOMLoader::HandleMediaLine(int tag)
{
    const GedcomImportTags& t = m_tags;
    const int level = m_level;
    if (tag == t.obje && m_continuation == 0 && level >= 1) {
        if (!m_options.m_bMedia) {
            SkipSubtree();
            return false;
        }
        // A citation's media belong to its source (linked when the OBJE
        // closes).
        LevelContext& context = m_context[size_t(level)];
        context = {Ref::Media, 0, kMediaItem};
        // A known pointer takes the id reserved by PreAllocateMedia. Otherwise the OBJE is an
        // embedded item and needs a new id of its own.
        const int id = m_mediaIds.value(m_reader.GetPointerText(), 0);
        if (id > 0) {
            context.id = id;
            context.media.pointer = true;
        } else {
            context.id = NextIdOf(QStringLiteral("Multimedia"));
        }
        context.media.pending = true;
        return true;
    }
    // The lines of the OBJE: level 0 of a media record, or deeper.
    int owner = level - 1;
    // Lines may stand one level deeper, under FILE. For "1 OBJE, 2 FILE, 3 FORM" the FORM starts
    // with owner 2, which is no media context, and moves up to owner 1; underFile is then true
    // because 1 equals 3 - 2.
    if (owner >= 1 && m_context[size_t(owner)].ref != Ref::Media && m_reader.GetTagCodeAt(owner) == t.file)
        --owner;
    if (owner < 0 || m_context[size_t(owner)].ref != Ref::Media || !m_context[size_t(owner)].media.pending)
        return false;
    PendingMedia& media = m_context[size_t(owner)].media;
    const bool underFile = owner == level - 2;
    const QString& value = m_reader.GetValue();
    const bool cont = m_continuation != 0;
    // Adds to what the column already holds, so a continued or repeated line extends the text
    // instead of replacing it.
    const auto append = [&](QString& column) { column += m_joiner + value; };
    // TITL and FORM are tested before the underFile check because both are accepted below FILE as
    // well as directly below OBJE.
    if (tag == t.titl) {
        append(media.title);
        return true;
    }
    if (tag == t.form && !cont) {
        media.format = value.trimmed();
        return true;
    }
    if (underFile)
        return false;
    if (media.pointer) {
        // A pointer to a media record links it; the record keeps its own
        // values.
        if (tag == t.prim && !cont) {
            media.primary = value.trimmed().startsWith(u'Y');
            return true;
        }
        return false;
    }
    if (tag == t.file) {
        if (cont) {
            // A continued path is joined without m_joiner, as anything put between the two pieces
            // would change the file name.
            media.fileName += value;
        } else {
            media.fileName = value;
        }
        return true;
    }
    // Title and file name were dealt with above, so location and description are the remaining
    // columns that can run over several lines.
    if (cont) {
        if (tag == t.location) {
            append(media.location);
            return true;
        }
        if (tag == t.description) {
            append(media.description);
            return true;
        }
        return false;
    }
    if (tag == t.refnExt) {
        media.name = value;
    } else if (tag == t.condition) {
        media.condition = value;
    } else if (tag == t.location) {
        append(media.location);
    } else if (tag == t.description) {
        append(media.description);
    } else if (tag == t.setting) {
        media.setting = IndexOfWord(kMsgMediaSettings, value);
    } else if (tag == t.subject) {
        media.subject = IndexOfWord(kMsgMediaSubjects, value);
    } else if (tag == t.typeExt) {
        if (value.trimmed().isEmpty()) {
            m_reason = kReasonEmptyValue;
            return false;
        }
        media.mediaType = IndexOfWord(kMsgMediaTypes, value);
        // "IMAGE" is accepted as another word for position 1 when the list itself does not have
        // it.
        if (media.mediaType < 0 && value.trimmed().compare(QLatin1String("IMAGE"), Qt::CaseInsensitive) == 0)
            media.mediaType = 1;
        if (media.mediaType < 0) {
            m_reason = kReasonBadValue;
            return false;
        }
    } else if (tag == t.prefSize) {
        media.preferredSize = value.trimmed().toInt();
    } else if (tag == t.previewPos || tag == t.startPos || tag == t.stopPos) {
        // The position is read as a whole number and then widened; text that is not a number gives
        // 0.
        const double number = double(value.trimmed().toInt());
        (tag == t.previewPos ? media.previewPos : tag == t.startPos ? media.startPos : media.stopPos) = number;
    } else if (tag == t.date || tag == t.created) {
        QString text = value.trimmed();
        // A date of "unknown" leaves both date columns unset, yet the line still counts as
        // handled.
        if (text.compare(QLatin1String("unknown"), Qt::CaseInsensitive) != 0) {
            int sortDate = 0;
            ConvertDate(text, sortDate);
            media.creationDate = text;
            media.creationSortDate = sortDate;
        }
    } else if (tag == t.prim) {
        media.primary = value.trimmed().startsWith(u'Y');
    } else if ((tag == t.scbk || tag == t.flag) && !m_options.m_bRecordFlags) {
        // The user chose to leave the file's flags of records out.
    } else if (tag == t.scbk) {
        if (value.trimmed().startsWith(u'Y'))
            media.flags.append(
                m_mediaFlagNames->FindOrAddFlag(QStringLiteral("_SCBK"), kScrapbookLanguage, QStringLiteral("Scrapbook"), QString()));
    } else if (tag == t.flag) {
        if (value.trimmed().isEmpty()) {
            m_reason = kReasonEmptyValue;
            return false;
        }
        media.flags.append(m_mediaFlagNames->FindOrAddFlag(value.trimmed(), 0, QString(), QString()));
    } else {
        return false;
    }
    return true;
}

void CGEDCOMLoader::KeepMergedMediaTexts(int kept, const PendingMedia& merged)
{
    // What the merged record says is not lost: a title where the kept one
    // has none, its description after the kept one's.
    CMediaSet& row = *m_media;
    if (!row.FindByID(kept))
        return;
    // The description test looks for the text anywhere in the kept one: if that reads "Wedding,
    // 1920", a merged "Wedding" adds nothing. With neither text to add, the row is not touched.
    const bool title = row.m_Title.isEmpty() && !merged.title.isEmpty();
    const bool description = !merged.description.isEmpty() && !row.m_Description.contains(merged.description);
    if (!title && !description)
        return;
    row.Edit();
    if (title)
        row.m_Title = merged.title;
    if (description)
        row.m_Description = row.m_Description.isEmpty() ? merged.description
                                                        : row.m_Description + QStringLiteral("\\par ") + merged.description;
    // The option is set for this one Update and taken off again, because m_media is reused for
    // other rows.
    row.m_UpdateOptions |= kUpdateKeepStamps;
    row.Update();
    row.m_UpdateOptions &= ~kUpdateKeepStamps;
}

// Carries out the merges CompleteMedia noted down. It has to run after the last pointer has been
// read, since m_mediaIds goes on giving out the merged id until then.
void CGEDCOMLoader::MergeMediaByPath()
{
    for (auto it = m_mergedMedia.cbegin(); it != m_mergedMedia.cend(); ++it) {
        const int merged = it.key();
        // Duplicates must go before the references are moved. With kept 5 and merged 9, a person
        // linked to both loses the link to 9, while a person linked to 9 alone keeps that link for
        // RepointReferences. In the notes query IS is used instead of = so that two NULL values
        // count as equal.
        const int kept = it.value();
        // A record that showed both shows the kept one once.
        m_db->Execute(QStringLiteral("DELETE FROM [Multimedia Link] WHERE [Multimedia Ref] = ?2 AND EXISTS "
                                     "(SELECT 1 FROM [Multimedia Link] k WHERE k.[Ref Type] = [Multimedia Link].[Ref Type] "
                                     "AND k.[Ref] = [Multimedia Link].[Ref] AND k.[Multimedia Ref] = ?1)"),
            {kept, merged});
        // A note both records carry (one note record both pointed to, or the
        // same text) is the kept record's once.
        m_db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = 'M' AND [Ref] = ?2 AND EXISTS "
                                     "(SELECT 1 FROM [Notes] k WHERE k.[Ref Type] = 'M' AND k.[Ref] = ?1 "
                                     "AND k.[Note Type] IS [Notes].[Note Type] AND k.[Note] IS [Notes].[Note])"),
            {kept, merged});
        RepointReferences(*m_db, QStringLiteral("Multimedia"), kept, merged);
    }
    m_mergedMedia.clear();
}

// Called when an OBJE closes. A media record at level 0 gets its row or is noted for merging; a
// deeper OBJE also gets a link to what encloses it.
void CGEDCOMLoader::CompleteMedia(int level)
{
    LevelContext& context = m_context[size_t(level)];
    // The collected values are taken out and the context is reset at once, so no later line can
    // add to an item that is already closed.
    PendingMedia media = context.media;
    context.media = PendingMedia();
    if (context.id <= 0)
        return;
    QString path = media.fileName;
    CheckedMediaPath(path);
    if (!media.pointer && !path.trimmed().isEmpty()) {
        // The same file named again is the media record it already has: an
        // embedded item links to it; a keyed record is merged into it once
        // every pointer to it has been read.
        const QVariant same = m_db->QueryValue(
            QStringLiteral("SELECT [ID] FROM [Multimedia] WHERE [File Name] = ? ORDER BY [ID] LIMIT 1"), {path});
        // A row found under the item's own id is no duplicate, hence the last test.
        if (same.isValid() && same.toInt() > 0 && same.toInt() != context.id) {
            if (level == 0) {
                // Links to this id may exist already and more may follow, so the pair is only
                // noted here. Title, description and flags go to the kept row now, because the
                // return below leaves the merged record without a row.
                m_mergedMedia.insert(context.id, same.toInt());
                KeepMergedMediaTexts(same.toInt(), media);
                for (int flag : std::as_const(media.flags)) {
                    if (flag > 0)
                        m_mediaFlags->SetFlag(same.toInt(), flag, true);
                }
                return;
            }
            context.id = same.toInt();
            // From here the embedded item is treated like a pointer: no row is written and just
            // the link is made.
            media.pointer = true;
        }
    }
    const int id = context.id;
    if (!media.pointer) {
        CMediaSet& row = *m_media;
        // An id that already has a row has its columns overwritten; otherwise the row is added
        // under the reserved id.
        if (row.FindByID(id)) {
            row.Edit();
        } else {
            row.AddNew();
            row.m_ID = id;
        }
        row.m_Title = media.title;
        row.m_MediaFormat = media.format;
        row.m_FileName = path;
        row.m_Name = media.name;
        row.m_Condition = media.condition;
        row.m_Location = media.location;
        row.m_CreationDate = media.creationDate;
        row.m_CreationSortDate = media.creationSortDate;
        row.m_Description = media.description;
        row.m_Setting = media.setting;
        row.m_Subject = media.subject;
        row.m_MediaType = media.mediaType;
        row.m_PreferredSize = media.preferredSize;
        row.m_PreviewPos = media.previewPos;
        row.m_StartPos = media.startPos;
        row.m_StopPos = media.stopPos;
        row.m_Researcher = media.researcher > 0 ? media.researcher : m_stampResearcher;
        row.m_ChangeDate = m_recordChange;
        row.m_UpdateOptions |= kUpdateKeepStamps;
        row.Update();
        row.m_UpdateOptions &= ~kUpdateKeepStamps;
        for (int flag : std::as_const(media.flags)) {
            if (flag > 0)
                m_mediaFlags->SetFlag(id, flag, true);
        }
    }
    // A media record has no enclosing level, and level - 1 would index below the array.
    if (level == 0)
        return;
    // The link to the record or structure the OBJE stands in.
    QString refType = RefLetter(level - 1);
    int ref = m_context[size_t(level - 1)].id;
    // A link for a citation goes to its source instead. This relies on m_citations still standing
    // on the citation that encloses the OBJE.
    if (refType == QLatin1String("T")) {
        refType = QStringLiteral("S");
        ref = m_citations->m_SourceRef;
    }
    if (refType.isEmpty() || ref <= 0)
        return;
    // A record that names the same media twice keeps one link.
    if (m_db->QueryValue(QStringLiteral("SELECT 1 FROM [Multimedia Link] WHERE [Ref Type] = ? AND [Ref] = ? AND "
                                        "[Multimedia Ref] = ?"),
            {refType, ref, id})
            .isValid())
        return;
    // Reached for the first link of this pair only, so the primary mark of a repeated OBJE does
    // not change the link already made.
    CMediaLinkSet& link = *m_mediaLinks;
    link.AddNew();
    link.m_MultimediaRef = id;
    link.m_RefType = refType;
    link.m_Ref = ref;
    link.m_Primary = media.primary;
    link.Update();
}
