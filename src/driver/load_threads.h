#pragma once

// How many threads loading the input may use, known before the switch scan
// runs (the job loads its sequence when it is built): the workers "-threads"
// asks for, read by the switch scan itself from the same words, so the two
// never disagree; one per hardware thread when it asks for 0 or is absent.
// Never more than the machine's hardware threads, as reading a file gains
// nothing from more. At least 1.
//
// `words` holds `count` switch words followed by one more word, as for
// scanOptions.
unsigned loadThreadCount(int count, const char* const* words);

// The same from the worker count the switch scan read (0 = one per hardware
// thread) and the machine's hardware threads (0 = unknown, taken as 1).
unsigned loadThreadCountFor(unsigned requestedWorkers, unsigned hardwareThreads);
