#pragma once

#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <QString>

#include <memory>

// A section of the given kind about the given record, starting a page of its
// own under the given title, appended to the report's sections.
inline void AddNewPageSection(CRepOptionsDoc& options, int kind, int key, const QString& title)
{
    auto section = std::make_unique<CRepSection>();
    section->m_SectionType = kind;
    section->m_KeyId = key;
    section->m_NewPage = 1;
    section->m_Title = title;
    options.m_Sections.push_back(std::move(section));
}
