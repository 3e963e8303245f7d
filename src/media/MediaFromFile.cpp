/*
 * Turns a chosen file and its optional IPTC texts into the fields of a new media row, settling the
 * title first because the name is derived from it.
 */
#include "media/MediaFromFile.h"

#include "foundation/NameText.h"
#include "media/IptcReader.h"
#include "model/MediaSet.h"
#include "platform/FilePaths.h"

QString FillNewMediaFromFile(CMediaSet& media, const QString& path, const CIptcReader* iptc)
{
    media.m_FileName = path;
    media.m_MediaType = CMediaSet::KindOfFile(path);
    QString caption;
    if (iptc) {
        media.m_Title = iptc->m_Headline.isEmpty() ? iptc->m_ObjectName : iptc->m_Headline;
        media.m_Description = CIptcReader::WithLineBreaks(iptc->m_SpecialInstructions);
        media.m_CreationSortDate = iptc->CreationSortDate();
        caption = CIptcReader::WithLineBreaks(iptc->m_Caption);
    }
    // Without IPTC texts the title is whatever the row already held. A blank one sends the name to
    // the file: "IMG" or "img" goes to CapitaliseName, "Img" is left alone.
    media.m_Name = media.m_Title;
    if (media.m_Name.isEmpty()) {
        media.m_Name = GetFileBaseName(path);
        // A name typed with care keeps its capitals; one in a single case
        // gets them.
        if (media.m_Name == media.m_Name.toLower() || media.m_Name == media.m_Name.toUpper())
            CapitaliseName(media.m_Name);
    }
    media.m_FileName = media.MakeRelativePath(path);
    return caption;
}
