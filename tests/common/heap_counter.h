// Counts every heap allocation the process makes (operator new, malloc,
// calloc, realloc, aligned forms), from any library. Linked only into the
// binaries that prove a frame step allocates nothing.
#pragma once

namespace heap_counter {

long long Allocations();

}  // namespace heap_counter
