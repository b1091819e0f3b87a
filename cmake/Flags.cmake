# Numerics are part of the contract: results must be bit-identical between
# the g++ and clang builds, so no contraction into fused multiply-adds, no
# fast-math and no flush-to-zero anywhere.
add_compile_options(-ffp-contract=off -fno-fast-math -Wall -Wextra)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # The pool writes its dead-node mark after destruction; keep g++ from
  # treating stores into dead objects as removable.
  add_compile_options(-fno-lifetime-dse)
endif()

set(KS_SANITIZE "" CACHE STRING "Sanitizers to build with (address,undefined)")
if(KS_SANITIZE)
  add_compile_options(-fsanitize=${KS_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${KS_SANITIZE})
endif()

if(KS_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The fuzz targets need clang")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
