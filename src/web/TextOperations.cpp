#include "TextOperations.h"
