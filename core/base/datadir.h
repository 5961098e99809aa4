#pragma once
// Where the data directory is, and the installation's map key.

#include <QString>

namespace qm {

// Linux and macOS: the folder "Resources" beside the program.
QString dataDirectory();

// The Google Maps key of this installation: the environment variable
// QUILLMERE_MAPS_KEY, else the first line of the file "mapkey" in the data
// directory; empty when neither is there. Only the first 4 KiB of a regular
// file are read: a pipe, a device or a folder named "mapkey" gives no key
// and a line on standard error naming the path. Never print or log the key.
QString loadMapKey(const QString& dataDir);

} // namespace qm
