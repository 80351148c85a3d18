# Writes OUTPUT, a C++ source holding every file of PAGE_DIR as a byte array, and pageAsset().
file(GLOB files RELATIVE ${PAGE_DIR} ${PAGE_DIR}/*.html ${PAGE_DIR}/*.css ${PAGE_DIR}/*.js)
list(SORT files)
set(arrays "")
set(table "")
set(index 0)
foreach(name ${files})
  file(READ ${PAGE_DIR}/${name} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(LENGTH "${hex}" hex_length)
  math(EXPR length "${hex_length} / 2")
  string(APPEND arrays "const unsigned char kFile${index}[] = {${bytes}0};\n")
  string(APPEND table "    {\"${name}\", kFile${index}, ${length}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from sim/view/page by sim/view/make_page_source.cmake.
#include <cstddef>

#include \"sim/view/page_assets.h\"

namespace ll::sim::view {

namespace {

${arrays}
struct Asset {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

const Asset kAssets[] = {
${table}    {nullptr, nullptr, 0},
};

}  // namespace

std::string_view pageAsset(std::string_view name) {
  for (const Asset* a = kAssets; a->name; ++a) {
    if (name == a->name) return {reinterpret_cast<const char*>(a->data), a->size};
  }
  return {};
}

}  // namespace ll::sim::view
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
