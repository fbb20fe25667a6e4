# The libFuzzer targets of `make fuzz`: each tests/fuzz/<name>.cpp over the
# parts it drives and the fake platform, built with clang, the sanitizers and
# the fuzzer's coverage (the options come from the top level with FUZZ on).
set(FUZZ_NAMES match pathnorm search stack args)
foreach(name ${FUZZ_NAMES})
  add_executable(fuzz_${name} tests/fuzz/${name}.cpp ${ZUX_FAKE_OBJECTS} ${FAKE_OBJECTS})
  target_compile_definitions(fuzz_${name} PRIVATE SYS_FAKE)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endforeach()

# gorvex takes its arguments through the host's FCB parse: the host backend's
# command line and disk services in place of the fake's, the rest of the fake
# platform.
set(FUZZ_GORVEX_FAKE ${FAKE_SOURCES})
list(FILTER FUZZ_GORVEX_FAKE EXCLUDE REGEX "platform/fake/(cmdline|disk)\\.cpp$")
add_executable(fuzz_gorvex tests/fuzz/gorvex.cpp $<TARGET_OBJECTS:gorvex_parts>
               $<TARGET_OBJECTS:platform_common> ${FUZZ_GORVEX_FAKE}
               ${CMAKE_SOURCE_DIR}/platform/posix/cmdline.cpp ${CMAKE_SOURCE_DIR}/platform/posix/disk.cpp)
target_compile_definitions(fuzz_gorvex PRIVATE SYS_FAKE)
target_link_options(fuzz_gorvex PRIVATE -fsanitize=fuzzer)

set(FUZZ_TARGETS)
foreach(name ${FUZZ_NAMES} gorvex)
  list(APPEND FUZZ_TARGETS fuzz_${name})
endforeach()
add_custom_target(fuzz_targets DEPENDS ${FUZZ_TARGETS})
