#pragma once

enum class Engine
{
    Baidu,
    Sogou
};
