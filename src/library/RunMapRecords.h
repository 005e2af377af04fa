#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "library/RelatedMap.h"
#include "library/RunInfo.h"

class LibraryView;

// Every record of the run, in the order it was found, for its map; a read that fails says so
// through `problem`, and so does a library that cannot be read.
std::vector<MapRecord> RunMapRecords(const LibraryView &view, RunId run,
                                     std::optional<QString> *problem);
