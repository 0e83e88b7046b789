# plexa_test_program(<exe> SOURCES file... [LIBS lib...] [LTO])
#   A test program: its sources, the shared gtest main and the libraries it
#   tests; ctest runs each of its tests by name in a process of its own. Its
#   own code is built without optimisation under the sanitizers (a third of
#   that build's time went into optimising test code, where the sanitizers
#   find the same faults without it). In the optimised build of the tests it
#   links the libraries' machine code without link-time optimisation, unless
#   LTO is given: then it is optimised across files as the shipped program is.
function(plexa_test_program exe)
  cmake_parse_arguments(PT "LTO" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${exe} ${PT_SOURCES})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE ${PT_LIBS} plexa_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${exe} PRIVATE PLEXA_TEST_PROGRAM="${exe}")
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(PLEXA_SANITIZE)
    target_compile_options(${exe} PRIVATE -O0)
  endif()
  if(NOT PT_LTO)
    plexa_without_lto(${exe})
  endif()
  # Parameterised cases are named by index: printed values may hold addresses.
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES)
endfunction()

# In the optimised build of the tests (PLEXA_LTO_SHIPPED_ONLY), a target that
# ships nothing is linked from the libraries' machine code, without
# link-time optimisation. It is linked by lld: the GNU linker, with the LTO
# plugins it loads by itself, takes members of archives of such objects twice.
function(plexa_without_lto target)
  if(PLEXA_LTO_SHIPPED_ONLY)
    set_property(TARGET ${target} PROPERTY INTERPROCEDURAL_OPTIMIZATION OFF)
    target_link_options(${target} PRIVATE -fno-lto -fuse-ld=lld)
  endif()
endfunction()

# plexa_subsystem(<name> [DEPS lib...] [LIBS syslib...] [TEST_DEPS lib...])
#   Builds the folder's sources (everything but tests/ and bench/) into the static
#   library plexa_<name>, its tests/*_test.cpp into one test program
#   <name>_tests (named in <name>_TESTS for the settings of the folder's
#   CMakeLists.txt) and one benchmark per bench/*.cpp. Tests and benchmarks
#   also link TEST_DEPS (the layers above that register what the tested code
#   reaches through tables).
function(plexa_subsystem name)
  cmake_parse_arguments(PS "" "" "DEPS;LIBS;TEST_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  # Matched below the folder only, so that a checkout under a folder named
  # like one of them keeps its sources.
  string(LENGTH "${CMAKE_CURRENT_SOURCE_DIR}/" prefix)
  set(kept)
  foreach(s ${srcs})
    string(SUBSTRING "${s}" ${prefix} -1 rel)
    if(NOT rel MATCHES "(^|/)(tests|bench|fuzz)/")
      list(APPEND kept ${s})
    endif()
  endforeach()
  set(srcs ${kept})
  # A subfolder with a CMakeLists.txt of its own is a library of its own.
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  set(subfolders)
  foreach(l ${own_lists})
    get_filename_component(d ${l} DIRECTORY)
    list(APPEND subfolders ${d})
    list(FILTER srcs EXCLUDE REGEX "^${d}/")
  endforeach()
  set(lib plexa_${name})
  if(srcs)
    add_library(${lib} STATIC ${srcs})
    target_include_directories(${lib} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${lib} PUBLIC ${PS_DEPS} ${PS_LIBS})
  else()
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${lib} INTERFACE ${PS_DEPS} ${PS_LIBS})
  endif()
  set_property(GLOBAL APPEND PROPERTY PLEXA_SUBSYSTEM_LIBS ${lib})
  set(targets)
  set(program)

  if(PLEXA_TESTS)
    # With the tests, the definitions that several of them share (*_fixture.cpp).
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp
         ${CMAKE_CURRENT_SOURCE_DIR}/*_fixture.cpp)
    list(FILTER tests INCLUDE REGEX "/tests/")
    foreach(d ${subfolders})
      list(FILTER tests EXCLUDE REGEX "^${d}/")
    endforeach()
    if(tests)
      set(program ${name}_tests)
      plexa_test_program(${program} SOURCES ${tests} LIBS ${lib} ${PS_TEST_DEPS})
      target_compile_definitions(${program} PRIVATE
        PLEXA_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
        PLEXA_BUILD_DIR="${CMAKE_BINARY_DIR}")
      list(APPEND targets ${program})
    endif()
  endif()

  if(PLEXA_BENCH AND benchmark_FOUND)
    file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
    foreach(b ${benches})
      get_filename_component(bname ${b} NAME_WE)
      add_executable(${name}_bench_${bname} ${b})
      list(APPEND targets ${name}_bench_${bname})
      target_link_libraries(${name}_bench_${bname} PRIVATE ${lib} ${PS_TEST_DEPS} benchmark::benchmark)
      set_target_properties(${name}_bench_${bname} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    endforeach()
  endif()
  # The folder's test program and benchmarks, for settings added after the call.
  set(${name}_TEST_TARGETS ${targets} PARENT_SCOPE)
  set(${name}_TESTS ${program} PARENT_SCOPE)
endfunction()

# Gives every test and benchmark of the subsystem the executable's resources
# (without the built-in documents) as its own.
function(plexa_formula_vocabulary name)
  foreach(t ${${name}_TEST_TARGETS})
    plexa_executable_resources(${t} ${PROJECT_SOURCE_DIR}/resources/plexa32_core.rc)
  endforeach()
endfunction()

# plexa_executable_resources(<target> <script.rc> [INCLUDE_DIRS dir...] [DEPENDS file...] [AFTER target...])
#   Gives the executable <target> the script's resources as its own (found
#   through the null module). The script is compiled once, into an object
#   library that every executable asking for it links; AFTER names the
#   targets that make the files it DEPENDS on.
function(plexa_executable_resources target script)
  cmake_parse_arguments(PE "" "" "INCLUDE_DIRS;DEPENDS;AFTER" ${ARGN})
  get_filename_component(abs ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  string(MAKE_C_IDENTIFIER "${abs}" key)
  string(MD5 key "${key}")
  string(SUBSTRING ${key} 0 10 key)
  get_filename_component(stem ${script} NAME_WE)
  set(objects plexa_own_rc_${stem}_${key})
  if(NOT TARGET ${objects})
    add_library(${objects} OBJECT)
    plexa_resources(${objects} "" ${abs} INCLUDE_DIRS ${PE_INCLUDE_DIRS} DEPENDS ${PE_DEPENDS})
    plexa_without_lto(${objects})
    if(PE_AFTER)
      add_dependencies(${objects} ${PE_AFTER})
    endif()
  endif()
  target_link_libraries(${target} PRIVATE ${objects})
endfunction()

# Links static libraries whole into a shared object, so that modules that
# register themselves at load keep their registration objects.
function(plexa_whole_archive target)
  set(files)
  foreach(l ${ARGN})
    get_target_property(type ${l} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND files $<TARGET_FILE:${l}>)
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${files} -Wl,--no-whole-archive ${ARGN})
  add_dependencies(${target} ${ARGN})
endfunction()

# Gives the executable <target> the program's whole resources (the built-in
# documents and user-interface streams among them) as its own.
function(plexa_program_resources target)
  plexa_executable_resources(${target} ${PROJECT_SOURCE_DIR}/resources/plexa32.rc
    INCLUDE_DIRS ${CMAKE_BINARY_DIR}/resources
    DEPENDS ${CMAKE_BINARY_DIR}/resources/builtin_2020.pxd ${CMAKE_BINARY_DIR}/resources/builtin_2023.uis
    AFTER plexa_builtin_document_images plexa_builtin_ui_streams)
endfunction()

# plexa_resources(<target> <module-name> <script.rc> [INCLUDE_DIRS dir...] [DEPENDS file...])
#   Compiles the resource script with plexa_rc at build time and adds the
#   generated source to the target. In an executable or a static library the
#   resources register themselves under <module-name> at start-up (an empty
#   name: the executable that links them); in a shared object they are
#   exported for LoadLibraryA (one script per shared object).
function(plexa_resources target module script)
  cmake_parse_arguments(PR "" "" "INCLUDE_DIRS;DEPENDS" ${ARGN})
  get_filename_component(abs ${script} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(stem ${script} NAME_WE)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${stem}_rc.cpp)
  get_target_property(type ${target} TYPE)
  set(mode --module ${module})
  if(module STREQUAL "")
    set(mode --executable)
  elseif(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
    list(APPEND mode --export)
  endif()
  set(incs)
  foreach(d ${PR_INCLUDE_DIRS})
    get_filename_component(ad ${d} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND incs -I ${ad})
  endforeach()
  # Binary resources drawn at build time (tools/) are found there too.
  if(TARGET plexa_generated_resources)
    list(APPEND incs -I ${PLEXA_GENERATED_DIR})
    add_dependencies(${target} plexa_generated_resources)
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND plexa_rc ${mode} ${incs} -o ${out} --depfile ${out}.d ${abs}
    DEPENDS plexa_rc ${abs} ${PR_DEPENDS}
    DEPFILE ${out}.d
    COMMENT "Compiling resources ${script} of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# plexa_fuzz_target(<name> <source> [LIBS lib...] [SEEDS <seed-maker source>])
#   With PLEXA_FUZZ: the libFuzzer program fuzz/<name> in the build, and, with
#   SEEDS, fuzz/<name>_seeds, which writes small valid inputs (made by the
#   program's own writers) into the folder it is given. scripts/fuzz runs
#   every target listed here, its corpus seeded from the maker, from the
#   kept inputs in fuzz/seeds/<name>/ beside the source, from the folder's
#   test data in tests/data/ and from the regression inputs kept in
#   tests/data/<name>/.
function(plexa_fuzz_target name source)
  if(NOT PLEXA_FUZZ)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "PLEXA_FUZZ needs clang (configure with CMAKE_CXX_COMPILER=clang++)")
  endif()
  cmake_parse_arguments(PF "" "SEEDS" "LIBS" ${ARGN})
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${PF_LIBS} -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  set(line "${name}\t${CMAKE_CURRENT_SOURCE_DIR}/fuzz")
  if(PF_SEEDS)
    add_executable(${name}_seeds ${PF_SEEDS})
    target_link_libraries(${name}_seeds PRIVATE ${PF_LIBS})
    target_include_directories(${name}_seeds PRIVATE ${PROJECT_SOURCE_DIR})
    set_target_properties(${name}_seeds PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(${name} ${name}_seeds)
  endif()
  set_property(GLOBAL APPEND PROPERTY PLEXA_FUZZ_TARGETS ${name})
  set_property(GLOBAL APPEND_STRING PROPERTY PLEXA_FUZZ_LIST "${line}\n")
endfunction()

# Writes the list of fuzz targets (name, then the folder of its kept inputs)
# for scripts/fuzz, and a target that builds them all. Called once, last.
function(plexa_fuzz_finish)
  if(NOT PLEXA_FUZZ)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY PLEXA_FUZZ_TARGETS)
  get_property(list GLOBAL PROPERTY PLEXA_FUZZ_LIST)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/targets.tsv "${list}")
  add_custom_target(fuzz_all DEPENDS ${targets})
endfunction()
