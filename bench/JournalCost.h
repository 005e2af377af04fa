#pragma once

// What the library writer's journal costs the thread that hands records over, in microseconds a
// record: the median of a few rounds of records like a run's appended to a journal in a
// temporary folder, each written through to the system as the writer's are.
double JournalMicrosPerRecord();
