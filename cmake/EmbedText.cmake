# Writes a C++ source file defining `std::string_view <FUNCTION>()` that gives the bytes of
# one text file, so the program carries the text and reads no data file at run time.
# Usage: cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DFUNCTION=<name> -DHEADER=<header> -P EmbedText.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
set(body "// Generated at build time; do not edit.\n#include \"${HEADER}\"\n\nnamespace {\nconst unsigned char text[] = {\n${bytes}0};\n} // namespace\n\nstd::string_view ${FUNCTION}()\n{\n    return {reinterpret_cast<const char*>(text), ${size}};\n}\n")
file(WRITE "${OUTPUT}.tmp" "${body}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
