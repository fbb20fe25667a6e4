# The host gorvex and its unit tests. The sector image is assembled here by
# nasm, so that the host build needs no other build step first.
find_program(NASM nasm)
if(NOT NASM)
  message(STATUS "nasm not found: the host gorvex is not built")
  return()
endif()
enable_language(ASM)

set(GORVEX_BOOT_DIR ${CMAKE_BINARY_DIR}/boot)
file(GLOB GORVEX_BOOT_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/gorvex/boot/*.asm
     ${CMAKE_SOURCE_DIR}/gorvex/boot/*.inc)
add_custom_command(
  OUTPUT ${GORVEX_BOOT_DIR}/sector.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GORVEX_BOOT_DIR}
  COMMAND ${NASM} -f bin -I ${CMAKE_SOURCE_DIR}/gorvex/boot/ -o ${GORVEX_BOOT_DIR}/sector.bin
          ${CMAKE_SOURCE_DIR}/gorvex/boot/sector.asm
  DEPENDS ${GORVEX_BOOT_INPUTS}
  COMMENT "nasm: sector image")

set(GORVEX_SECTOR_SOURCE ${CMAKE_SOURCE_DIR}/gorvex/sector.S)
set_source_files_properties(${GORVEX_SECTOR_SOURCE} PROPERTIES
  OBJECT_DEPENDS ${GORVEX_BOOT_DIR}/sector.bin
  COMPILE_OPTIONS "-I${GORVEX_BOOT_DIR}")

add_library(gorvex_parts OBJECT ${GORVEX_SOURCES} ${GORVEX_SECTOR_SOURCE})
add_executable(gorvex gorvex/main.cpp $<TARGET_OBJECTS:gorvex_parts> ${POSIX_OBJECTS})

file(GLOB GORVEX_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/gorvex/unit/*.cpp)
if(NOT ZUX_TESTS OR NOT GORVEX_UNIT_TESTS)
  return()
endif()
add_executable(test_gorvex ${GORVEX_UNIT_TESTS} $<TARGET_OBJECTS:gorvex_parts> ${FAKE_OBJECTS})
target_compile_definitions(test_gorvex PRIVATE SYS_FAKE)
target_link_libraries(test_gorvex GTest::gtest_main)
gtest_discover_tests(test_gorvex DISCOVERY_TIMEOUT 30)
