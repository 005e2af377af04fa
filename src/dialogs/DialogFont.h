#pragma once

#include <QFont>

// "宋体" at 12 pixels, falling back to the CJK fonts a Linux desktop usually has.
QFont DialogFont();
