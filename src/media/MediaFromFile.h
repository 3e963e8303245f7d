// A new media record filled from the file the user chose in the add-media
// dialog and the IPTC texts read from it.
#pragma once

#include <QString>

class CIptcReader;
class CMediaSet;

// Fills the current new row of media: the stored path (relative to the
// data or preferred folder where it lies below one), the kind by the
// extension, the title (the IPTC headline, else the object name), the
// description (the special instructions), the creation date and the name
// (the title, else the file's name, capitalised when it is all one case).
// iptc may be none. Gives the caption, to be written as the content note
// once the row is saved.
QString FillNewMediaFromFile(CMediaSet& media, const QString& path, const CIptcReader* iptc);
