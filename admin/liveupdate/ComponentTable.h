#pragma once

#include <QString>

// Where the files of an update component belong on this computer and which version of it is installed.
// The download client, the start-up update check and the update installer share these look-ups.

// The target folder of a component number, with a trailing "/"; empty for a number without a folder
// and when the folder it lies below is not configured.
QString ComponentFolder(int Nr);

// The installed version of a component: for 6 the database structure version (option 75); for a
// number with an installed file the file's version ("-1" when the file is missing, empty when it carries
// no version); empty for any other number. Program files are found with or without ".exe".
QString ComponentVersion(int Nr);

// The installed file's name of a component number; empty when the number has none.
QString ComponentFileName(int Nr);
