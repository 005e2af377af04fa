#include "Metrics.h"
