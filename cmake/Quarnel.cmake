# Build functions shared by every folder. Libraries, tests, benchmarks and
# fuzz targets are declared only through these, so flags live in one place.

include(GoogleTest)

set(QUARNEL_WARNINGS
    -Wall -Wextra -Wpedantic -Wformat=2 -Werror=format-security
    -Wnon-virtual-dtor -Werror)

function(quarnel_warnings target)
    target_compile_options(${target} PRIVATE ${QUARNEL_WARNINGS})
endfunction()

# quarnel_test_executable(<target>): the flags every test program has.
# Test files are built in batches (see quarnel_batch_sources). The Release
# build optimises the code under test; the test programs' own code needs no
# -O3.
function(quarnel_test_executable target)
    quarnel_warnings(${target})
    quarnel_batch_sources(${target} ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/separate-test-files.txt)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
endfunction()

# quarnel_batch_sources(<target> <folder> <list>): builds the target's files
# in batches of eight, so the headers they share are read once per batch; a
# file whose private names clash with a neighbour's is listed in <list>
# (its path relative to <folder>) and built on its own.
function(quarnel_batch_sources target folder list)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    file(STRINGS ${list} separate REGEX "^[^#]")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
        cmake_path(ABSOLUTE_PATH source NORMALIZE)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${folder} OUTPUT_VARIABLE relative)
        if(relative IN_LIST separate)
            set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

# quarnel_add_library(<name> DIR <folder> [DEPS <libs>...] [EXTRA_SOURCES <files>...])
# A library with sources in <folder>/src is SHARED; without any it is an
# INTERFACE library of the same name, so the first source switches it here.
# Public headers live in <folder>/include/<name>/ and are included as
# "<name>/Header.h"; include folders propagate only along the DEPS edges.
function(quarnel_add_library name)
    cmake_parse_arguments(ARG "" "DIR" "DEPS;EXTRA_SOURCES" ${ARGN})
    set(dir ${CMAKE_SOURCE_DIR}/${ARG_DIR})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/src/*.cpp ${dir}/src/*.c)
    list(APPEND sources ${ARG_EXTRA_SOURCES})
    if(sources)
        add_library(${name} SHARED ${sources})
        quarnel_batch_sources(${name} ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/cmake/separate-library-files.txt)
        target_include_directories(${name} PUBLIC ${dir}/include PRIVATE ${dir}/src)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
        # clang leaves the sanitizer runtime out of shared objects, so the
        # check for unresolved symbols only holds in the other builds.
        if(NOT (QUARNEL_SANITIZERS AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
            target_link_options(${name} PRIVATE -Wl,--no-undefined)
        endif()
        quarnel_warnings(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${dir}/include)
        target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
endfunction()

# The seed the sanitizer build shuffles every test program's tests with;
# another one shows other orders: cmake --preset asan -DQUARNEL_TEST_SEED=7.
set(QUARNEL_TEST_SEED 1 CACHE STRING "Seed of the sanitizer build's shuffled test order")

# quarnel_register_tests(<target> PREFIX <name> [WORKING_DIRECTORY <dir>]
#     [TIMEOUT <s>] [PROGRAM_TIMEOUT <s>] [SHARDS <n>] [PER_TEST]
#     [RESOURCE_LOCK <name>] [ENVIRONMENT <k=v>...])
# The Release build registers every GoogleTest test on its own (TIMEOUT each),
# so a failure names its test. The sanitizer build runs all of a program's
# tests in one process as the test <target>, shuffled with a fixed seed: one sanitizer start-up
# and leak check per program instead of per test, and a test that leans on
# the one before fails. GoogleTest ends the output with the failing tests'
# names. A program that alone would hold a core for minutes is split into
# SHARDS that run side by side; PROGRAM_TIMEOUT holds for each, and is the
# COST that starts the longest first. PER_TEST keeps the sanitizer build
# test by test as well, for programs that start a process per test anyway.
function(quarnel_register_tests target)
    cmake_parse_arguments(ARG "PER_TEST" "PREFIX;WORKING_DIRECTORY;TIMEOUT;PROGRAM_TIMEOUT;SHARDS;RESOURCE_LOCK"
        "ENVIRONMENT" ${ARGN})
    if(NOT ARG_WORKING_DIRECTORY)
        set(ARG_WORKING_DIRECTORY ${QUARNEL_BIN_DIR})
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 120)
    endif()
    if(NOT ARG_PROGRAM_TIMEOUT)
        set(ARG_PROGRAM_TIMEOUT 120)
    endif()
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS 1)
    endif()
    set(environment SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 ${ARG_ENVIRONMENT})
    set(lock)
    if(ARG_RESOURCE_LOCK)
        set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
    endif()
    if(NOT QUARNEL_SANITIZERS OR ARG_PER_TEST)
        list(JOIN environment ";" environment)
        gtest_discover_tests(${target}
            DISCOVERY_MODE PRE_TEST
            TEST_PREFIX "${ARG_PREFIX}."
            WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY}
            PROPERTIES TIMEOUT ${ARG_TIMEOUT} ${lock} ENVIRONMENT "${environment}")
        return()
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
        set(name ${target})
        set(shard_environment ${environment})
        if(ARG_SHARDS GREATER 1)
            math(EXPR number "${shard} + 1")
            set(name ${target}.shard${number})
            list(APPEND shard_environment GTEST_TOTAL_SHARDS=${ARG_SHARDS} GTEST_SHARD_INDEX=${shard})
        endif()
        add_test(NAME ${name}
            COMMAND ${target} --gtest_shuffle --gtest_random_seed=${QUARNEL_TEST_SEED}
            WORKING_DIRECTORY ${ARG_WORKING_DIRECTORY})
        set_tests_properties(${name} PROPERTIES
            TIMEOUT ${ARG_PROGRAM_TIMEOUT} COST ${ARG_PROGRAM_TIMEOUT} ${lock}
            ENVIRONMENT "${shard_environment}")
    endforeach()
endfunction()

# quarnel_add_test(<lib> [DIR <tests folder>] [LIBS <libs>...] [ENVIRONMENT <k=v>...]
#                  [EXCLUDE <subfolder>...] [PROGRAM_TIMEOUT <s>] [SHARDS <n>]
#                  [TARGET <name>])
# One executable <lib>_tests from every .cpp in tests/<folder>, registered
# with ctest as quarnel_register_tests does. Sources under an EXCLUDE
# subfolder (such as test plug-ins built on their own) stay out. TARGET names
# a second program of the library's tests, whose tests keep the library's
# prefix.
function(quarnel_add_test lib)
    cmake_parse_arguments(ARG "" "DIR;PROGRAM_TIMEOUT;SHARDS;TARGET" "LIBS;ENVIRONMENT;EXCLUDE"
        ${ARGN})
    if(NOT ARG_DIR)
        set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
    foreach(excluded ${ARG_EXCLUDE})
        list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${excluded}/")
    endforeach()
    if(NOT sources)
        return()
    endif()
    set(target ${lib}_tests)
    if(ARG_TARGET)
        set(target ${ARG_TARGET})
    endif()
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE ${lib} quarnel_test_support ${ARG_LIBS}
        quarnel_test_main GTest::gmock)
    target_include_directories(${target} PRIVATE ${ARG_DIR})
    quarnel_test_executable(${target})
    set(fitted)
    if(ARG_PROGRAM_TIMEOUT)
        list(APPEND fitted PROGRAM_TIMEOUT ${ARG_PROGRAM_TIMEOUT})
    endif()
    if(ARG_SHARDS)
        list(APPEND fitted SHARDS ${ARG_SHARDS})
    endif()
    quarnel_register_tests(${target} PREFIX ${lib} ${fitted} ENVIRONMENT ${ARG_ENVIRONMENT})
endfunction()

# quarnel_add_benchmark(<name> SOURCES <files>... LIBS <libs>...)
# Built with the rest, never run by the test command.
function(quarnel_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    set(target bench_${name})
    add_executable(${target} ${ARG_SOURCES})
    # What the benchmark programs share, bench/common.
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/bench)
    target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
    quarnel_warnings(${target})
endfunction()

# The harness in front of every fuzz target (fuzz/support): the control
# footer, the failing allocation it asks for, the sanitizer limits and the
# set-ups only a libFuzzer binary runs. Made by the first target.
function(quarnel_fuzz_harness)
    if(TARGET quarnel_fuzz_harness)
        return()
    endif()
    add_library(quarnel_fuzz_harness OBJECT ${CMAKE_SOURCE_DIR}/fuzz/support/Harness.cpp)
    target_include_directories(quarnel_fuzz_harness PUBLIC ${CMAKE_SOURCE_DIR}/fuzz/support)
    target_link_libraries(quarnel_fuzz_harness PUBLIC platform)
    quarnel_warnings(quarnel_fuzz_harness)
    add_library(quarnel_fuzz_replay_main OBJECT ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    quarnel_warnings(quarnel_fuzz_replay_main)
endfunction()

# An executable of a target's sources behind the harness. The target's
# LLVMFuzzerTestOneInput becomes entry point 0 under another name, so the
# harness's own is the one libFuzzer and the replay call.
function(quarnel_fuzz_executable executable)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    quarnel_fuzz_harness()
    add_executable(${executable} ${ARG_SOURCES})
    target_compile_definitions(${executable} PRIVATE LLVMFuzzerTestOneInput=QuarnelFuzzTarget)
    target_link_libraries(${executable} PRIVATE quarnel_fuzz_harness ${ARG_LIBS})
    quarnel_warnings(${executable})
endfunction()

# quarnel_add_fuzz_target(<name> SOURCES <files>... LIBS <libs>... [CORPUS <folder>])
# With g++ (and always under ctest) a replay executable feeds every file of
# the committed corpus through the harness; with clang and QUARNEL_FUZZ a
# real libFuzzer binary fuzz_<name> is built as well, which fuzz/run (and so the
# fuzz stage of ./check) finds by that name. Limits and the footer are the
# harness's, so every target has them.
function(quarnel_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_CORPUS)
        set(ARG_CORPUS ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    endif()
    set(replay fuzz_${name}_replay)
    quarnel_fuzz_executable(${replay}
        SOURCES ${ARG_SOURCES} LIBS quarnel_fuzz_replay_main ${ARG_LIBS})
    add_test(NAME fuzz_replay.${name} COMMAND ${replay} ${ARG_CORPUS}
        WORKING_DIRECTORY ${QUARNEL_BIN_DIR})
    set_tests_properties(fuzz_replay.${name} PROPERTIES TIMEOUT 600)
    if(QUARNEL_FUZZ AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(fuzzer fuzz_${name})
        quarnel_fuzz_executable(${fuzzer} SOURCES ${ARG_SOURCES} LIBS ${ARG_LIBS})
        target_compile_options(${fuzzer} PRIVATE -fsanitize=fuzzer)
        target_link_options(${fuzzer} PRIVATE -fsanitize=fuzzer)
        # What fuzz/run builds: the fuzzers and their libraries, not the
        # program, the plug-ins, the assets or the replays.
        if(NOT TARGET fuzzers)
            add_custom_target(fuzzers)
        endif()
        add_dependencies(fuzzers ${fuzzer})
    endif()
endfunction()
