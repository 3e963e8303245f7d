// The builders of a box section's content, one per kind of part, each
// appending its parts to the box through the section's context. A section's
// content is the builders run in the order of kBoxContentBuilders: the
// parts keep that order within a section until layout sorts them by their
// content order.
#pragma once

#include <array>

struct BoxContentContext;

using BoxContentBuilder = void (*)(BoxContentContext&);

// The subject's picture: the first picture or video linked to it, or the
// link marked primary after it.
void BuildPicturePart(BoxContentContext& context);
// The name line, further names, the ID line and the family's ID line.
void BuildNameParts(BoxContentContext& context);
// The age, sex, generation and relation lines.
void BuildDetailParts(BoxContentContext& context);
// The event lines, the marriage number and the blank lines of basic events
// the section lacks; marks whether the family section shows a marriage.
void BuildEventParts(BoxContentContext& context);
// The attribute lines the detail settings choose.
void BuildAttributeParts(BoxContentContext& context);
// The flags line.
void BuildFlagParts(BoxContentContext& context);
// The fixed texts of the person and partner groups.
void BuildFixedTextParts(BoxContentContext& context);
// The icons of the section's group.
void BuildIconParts(BoxContentContext& context);
// The notes of the record (the family's or the individual's).
void BuildNoteParts(BoxContentContext& context);

inline constexpr std::array<BoxContentBuilder, 9> kBoxContentBuilders = {BuildPicturePart, BuildNameParts,
    BuildDetailParts, BuildEventParts, BuildAttributeParts, BuildFlagParts, BuildFixedTextParts, BuildIconParts,
    BuildNoteParts};
