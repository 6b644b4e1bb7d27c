#pragma once

#include "foundation/errors/ERuVexaError.h"

#include <QString>

// A zip archive could not be read, written or unpacked; the message is German and names the archive
// or the entry.
class EZipError : public ERuVexaError
{
public:
    using ERuVexaError::ERuVexaError;
};

// Where an entry of an archive may be unpacked: its name as a path relative to the target folder,
// "/" separated, or empty when the entry must not be written. Archives come from outside (banks,
// update packages), so a name is refused when it is empty, absolute ("/x", "\x", "C:x") or when
// its ".." parts lead out of the target folder; "\" counts as a separator as in archives made on
// Windows. "a/../b" stays inside and becomes "b". A name ending in a separator is a folder: the
// result then ends in "/".
QString ZipEntryRelativePath(const QString& entryName);

// Whether a file name matches a Windows file mask ("*.*" is every file, "?" one character, without
// regard to case).
bool ZipMaskMatches(const QString& mask, const QString& fileName);
