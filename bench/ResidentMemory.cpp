/*
 * Scans the status file for the named field and parses the number after its colon.
 */
#include "ResidentMemory.h"

#include <fstream>
#include <string>

long ProcessStatusKiB(std::string_view field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // The colon rules out longer names sharing the prefix.
        if (line.size() > field.size() && line.starts_with(field) && line[field.size()] == ':')
            return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}
