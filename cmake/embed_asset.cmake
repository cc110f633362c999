# Turns one file into C++ that holds its bytes, for the build to compile into
# the program. Run as a script:
#
#   cmake -DASSET=<file> -DHEADER=<out.h> -DSOURCE=<out.cpp> -DINCLUDE=<how SOURCE includes HEADER>
#         -DNAMESPACE=<a::b> -DSYMBOL=<name> [-DSHOWN_AS=<name in comments>] -P embed_asset.cmake
#
# The header declares `extern const std::string_view SYMBOL;`, the source
# defines it over a char array of the file's bytes, exactly as they are (no
# line end conversion, no terminating zero). A char array rather than one
# string literal: compilers cap the length of a single literal.

foreach(variable ASSET HEADER SOURCE INCLUDE NAMESPACE SYMBOL)
  if(NOT DEFINED ${variable} OR "${${variable}}" STREQUAL "")
    message(FATAL_ERROR "embed_asset.cmake: -D${variable}=... is missing")
  endif()
endforeach()
if(NOT DEFINED SHOWN_AS)
  set(SHOWN_AS "${ASSET}")
endif()

file(READ "${ASSET}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")

set(banner "// Generated from ${SHOWN_AS} by cmake/embed_asset.cmake; edit that file, not this one.\n")

file(WRITE "${HEADER}" "${banner}#pragma once

#include <string_view>

namespace ${NAMESPACE} {

// The ${size} bytes of ${SHOWN_AS}.
extern const std::string_view ${SYMBOL};

}  // namespace ${NAMESPACE}
")

if(size EQUAL 0)
  # A zero-length array is not C++.
  set(definition "constinit const std::string_view ${SYMBOL}{};\n")
else()
  # Every byte as a character literal, twelve to a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1', " bytes "${hex}")
  string(REPEAT "'[^']*', " 12 twelve)
  string(REGEX REPLACE "(${twelve})" "\\1\n    " bytes "${bytes}")
  string(REGEX REPLACE "[ \n]+$" "" bytes "${bytes}")
  set(definition "namespace {

constexpr char kBytes[${size}] = {
    ${bytes}
};

}  // namespace

constinit const std::string_view ${SYMBOL}{kBytes, sizeof kBytes};
")
endif()

file(WRITE "${SOURCE}" "${banner}#include \"${INCLUDE}\"

namespace ${NAMESPACE} {

${definition}
}  // namespace ${NAMESPACE}
")
