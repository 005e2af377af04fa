#pragma once

// True when this Windows program runs under Wine on another system, where a few socket details
// differ from Windows; false on Windows itself and on every other system.
bool RunningUnderWine();
