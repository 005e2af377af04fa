#pragma once

// Ctrl+C (SIGINT) and SIGTERM only note the request; the batch looks at it from its event loop
// and stops the current seed as the Stop button would.
void CatchStopSignals();
bool StopSignalled();
