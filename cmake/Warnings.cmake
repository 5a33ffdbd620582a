# Project-wide compile settings applied to every target we own.
add_library(zkv_options INTERFACE)
target_compile_options(zkv_options INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
  -Wcast-align -Wunused -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
if(ZKV_WERROR)
  target_compile_options(zkv_options INTERFACE -Werror)
endif()
if(ZKV_SANITIZE)
  target_compile_options(zkv_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(zkv_options INTERFACE -fsanitize=address,undefined)
endif()
if(ZKV_BUILD_FUZZ)
  target_compile_options(zkv_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined)
  target_link_options(zkv_options INTERFACE -fsanitize=address,undefined)
endif()
