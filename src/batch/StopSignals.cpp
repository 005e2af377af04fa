/*
 * Turns SIGINT and SIGTERM into a flag, the only thing the handler touches, for callers to poll.
 */
#include "StopSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_stopSignalled = 0;

extern "C" void NoteStopSignal(int)
{
    g_stopSignalled = 1;
}

}  // namespace

void CatchStopSignals()
{
    std::signal(SIGINT, NoteStopSignal);
    std::signal(SIGTERM, NoteStopSignal);
}

bool StopSignalled()
{
    return g_stopSignalled != 0;
}
