#pragma once

#include <string>

// What a run reads while it goes: the window's controls, or a batch's options. Texts are GBK.
struct RunSettings
{
    std::string typedKeyword;
    std::string encodedKeyword;
    std::string depth = "1";
    std::string interval = "0";
    bool lowIndexFilter = true;
    bool stopRequested = true;
};
