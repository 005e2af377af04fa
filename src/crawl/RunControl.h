#pragma once

#include <string>

#include "crawl/RunChanges.h"

// What a crawl worker may do: the changes, and reads of the settings. A worker never touches
// a control itself. A read sees the settings as they are at that moment, after the worker's
// earlier changes, so that a change during a run takes effect at once.
class RunControl : public RunChanges
{
public:
    virtual bool StopRequested() = 0;
    virtual std::string ReadTypedKeyword() = 0;
    virtual std::string ReadEncodedKeyword() = 0;
    virtual std::string ReadDepth() = 0;
    virtual std::string ReadInterval() = 0;
    virtual bool ReadLowIndexFilter() = 0;
};
