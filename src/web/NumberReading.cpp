#include "NumberReading.h"
