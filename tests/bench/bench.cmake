# The host floors of the benchmarks, in plain C.
enable_language(C)
add_executable(search_floor tests/bench/search_floor.c)
add_executable(scan_floor tests/bench/scan_floor.c)
