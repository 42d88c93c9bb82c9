#pragma once

#include "core/BitFlags.h"

namespace TZ2
{
// Where a data file comes from. 0 is a plain file on disk; 6 a scrambled entry of the archive.
enum eArchiveType
{
    ARCHIVETYPE_CURRENT = 1,   // use FileArchive::g_CurrentArchiveType instead
    ARCHIVETYPE_ZIP = 2,       // an entry of the application's data archive
    ARCHIVETYPE_ENCRYPTED = 4, // stored scrambled, under the name with ".!" appended
};

typedef BitFlags_t<eArchiveType> ArchiveFlags;
} // namespace TZ2
