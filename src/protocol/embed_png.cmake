# Writes OUTPUT, a C++ source that defines zkv::IconStripPng() over the bytes of INPUT.
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp"
  "// Generated from icons/icon_strip.png by embed_png.cmake; edit the PNG, not this file.\n"
  "#include \"protocol/icon_strip.h\"\n\n"
  "namespace zkv {\n\nnamespace {\n\nconstexpr unsigned char kPng[] = {\n${bytes}};\n\n}  // namespace\n\n"
  "std::string_view IconStripPng() { return {reinterpret_cast<const char*>(kPng), sizeof kPng}; }\n\n"
  "}  // namespace zkv\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
