# The benchmark programs: host builds against the posix backend.
add_executable(search_bench tests/bench/search_bench.cpp ${ZUX_OBJECTS} ${POSIX_OBJECTS})
add_executable(scan_bench tests/bench/scan_bench.cpp ${ZUX_OBJECTS} ${POSIX_OBJECTS})
