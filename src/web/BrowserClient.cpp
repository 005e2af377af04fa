#include "BrowserClient.h"
