# parlino_include_root(<target> <module directory or header>)
# Gives target, and whatever links it, the module's include root: a directory in the build
# tree that holds the module's directory (or the one header) alone, at its path in the tree.
# The directory holds a symbolic link to each entry of the module's directory except the
# subdirectories that are modules of their own (with a CMakeLists.txt), which have roots of
# their own. A target thus sees the headers of the modules it links and no others;
# cmake/layers.txt says which those may be.
function(parlino_include_root target module_dir)
  file(RELATIVE_PATH module ${PROJECT_SOURCE_DIR} ${module_dir})
  string(REPLACE "/" "." root_name ${module})
  set(root ${PROJECT_BINARY_DIR}/include_roots/${root_name})
  if(IS_DIRECTORY ${module_dir})
    # The module's path in a root is a real directory of links; a link in its place (to the
    # whole module directory) would show the sub-modules' headers too, so it goes.
    if(IS_SYMLINK ${root}/${module})
      file(REMOVE ${root}/${module})
    endif()
    file(MAKE_DIRECTORY ${root}/${module})
    file(GLOB entries CONFIGURE_DEPENDS LIST_DIRECTORIES true RELATIVE ${module_dir} ${module_dir}/*)
    foreach(entry IN LISTS entries)
      if(NOT EXISTS ${module_dir}/${entry}/CMakeLists.txt AND NOT IS_SYMLINK ${root}/${module}/${entry})
        file(CREATE_LINK ${module_dir}/${entry} ${root}/${module}/${entry} SYMBOLIC)
      endif()
    endforeach()
  elseif(NOT IS_SYMLINK ${root}/${module})
    get_filename_component(parent ${root}/${module} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${module_dir} ${root}/${module} SYMBOLIC)
  endif()
  target_include_directories(${target} INTERFACE ${root})
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} PRIVATE ${root})
  endif()
endfunction()

# parlino_module(NAME <target> [SHARED] [LIBS ...] [TEST_LIBS ...] [TEST_PROPERTIES ...])
# A library from the directory's *.cpp files, and one gtest executable from tests/*_test.cpp
# (plus tests/support/*.cpp), registered with ctest (each test with the TEST_PROPERTIES).
function(parlino_module)
  cmake_parse_arguments(MOD "SHARED" "NAME" "LIBS;TEST_LIBS;TEST_PROPERTIES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(MOD_SHARED)
    add_library(${MOD_NAME} SHARED ${sources})
  else()
    add_library(${MOD_NAME} STATIC ${sources})
  endif()
  parlino_include_root(${MOD_NAME} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${MOD_NAME} PUBLIC ${MOD_LIBS})
  if(PARLINO_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
    if(tests)
      file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/*.cpp)
      add_executable(${MOD_NAME}_tests ${tests} ${support})
      target_include_directories(${MOD_NAME}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
      target_link_libraries(${MOD_NAME}_tests PRIVATE ${MOD_NAME} ${MOD_TEST_LIBS} parlino_testing GTest::gtest_main GTest::gmock)
      target_compile_definitions(${MOD_NAME}_tests PRIVATE
        PARLINO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" PARLINO_BINARY_DIR="${PROJECT_BINARY_DIR}")
      gtest_discover_tests(${MOD_NAME}_tests DISCOVERY_TIMEOUT 60 PROPERTIES ${MOD_TEST_PROPERTIES})
    endif()
  endif()
endfunction()
