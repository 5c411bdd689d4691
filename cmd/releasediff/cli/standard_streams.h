// Keeps the numbers of the standard descriptors taken while a run opens
// files, so that a closed standard output never becomes one of them.
#ifndef RELEASEDIFF_CLI_STANDARD_STREAMS_H_
#define RELEASEDIFF_CLI_STANDARD_STREAMS_H_

// Opens /dev/null, for reading only, on each of descriptors 0, 1 and 2 that
// is closed. Without it the first directory or cache file the run opens
// would get the number, and the report or the log lines would be aimed at
// it; with it a write there fails with "Bad file descriptor", as it would
// on the closed descriptor.
void reserveClosedStandardStreams();

#endif  // RELEASEDIFF_CLI_STANDARD_STREAMS_H_
