# Each layer of src/ is an object library built from every source file in its folder, so that
# adding a file needs no change here. A layer links only the layers below it and the Qt modules
# it may use: data and db know nothing of Qt Widgets.
function(tavun_layer name folder)
  cmake_parse_arguments(L "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.c)
  if(L_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${L_EXCLUDE}")
  endif()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${L_DEPS})
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/pch.h)
  # A fresh build compiles each layer's files in batches: a few times less work than one
  # compiler run per file, which is what a build on a small machine waits for.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${TAVUN_UNITY_BUILD}
                        UNITY_BUILD_BATCH_SIZE 16)
endfunction()
