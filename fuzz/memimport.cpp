// The import of frequencies from another memory file (see
// memimport_check.h).
#include "memimport_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kyv::fuzz::check_mem_import(data, size, kyv::MemImportKind::Frequencies);
    return 0;
}
