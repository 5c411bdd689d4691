// A scratch directory for the fuzz targets: where relative paths of a run
// find nothing, and where fixture trees go.
#ifndef RELEASEDIFF_FUZZ_SCRATCH_DIR_H_
#define RELEASEDIFF_FUZZ_SCRATCH_DIR_H_

namespace fuzzscratch {

// A fresh directory made once per process and removed when it exits.
const char* ScratchDir();

}  // namespace fuzzscratch

#endif  // RELEASEDIFF_FUZZ_SCRATCH_DIR_H_
