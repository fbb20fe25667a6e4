# The benchmark programs: host builds against the posix backend.
add_executable(scan_bench tests/bench/scan_bench.cpp ${ZUX_OBJECTS} ${POSIX_OBJECTS})
