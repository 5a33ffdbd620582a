# Project-wide compile settings applied to every target we own.
add_library(zkv_options INTERFACE)
target_compile_options(zkv_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(ZKV_WERROR)
  target_compile_options(zkv_options INTERFACE -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 reports uninitialized reads inside libstdc++ (std::regex,
    # std::function) under the sanitizers, and null dereferences inside
    # std::streambuf in optimised builds, that are not there; keep them as
    # warnings so a -Werror build does not fail on the standard library.
    target_compile_options(zkv_options INTERFACE -Wno-error=maybe-uninitialized
      -Wno-error=null-dereference)
  endif()
endif()
if(ZKV_SANITIZE)
  target_compile_options(zkv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(zkv_options INTERFACE -fsanitize=address,undefined)
endif()
if(ZKV_BUILD_FUZZ)
  # libFuzzer suspects a leak when mallocs and frees of one input differ;
  # pooled syntax tree nodes would make them differ.
  target_compile_definitions(zkv_options INTERFACE ZKV_NO_NODE_POOL)
  target_compile_options(zkv_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(zkv_options INTERFACE -fsanitize=address,undefined)
endif()
