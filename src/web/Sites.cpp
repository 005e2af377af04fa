#include "Sites.h"
