# The session page: the files under sim/view/page become byte arrays compiled into ll_sim_view, so the
# command writes a self-contained page wherever it runs; and the QR encoder the printed faces use.
set(LL_VIEW_DIR ${CMAKE_CURRENT_SOURCE_DIR}/sim/view)
file(GLOB LL_PAGE_FILES CONFIGURE_DEPENDS ${LL_VIEW_DIR}/page/*.html ${LL_VIEW_DIR}/page/*.css
     ${LL_VIEW_DIR}/page/*.js)
set(LL_PAGE_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/page_assets.cpp)
add_custom_command(
  OUTPUT ${LL_PAGE_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${LL_VIEW_DIR}/page -DOUTPUT=${LL_PAGE_SOURCE}
          -P ${LL_VIEW_DIR}/make_page_source.cmake
  DEPENDS ${LL_PAGE_FILES} ${LL_VIEW_DIR}/make_page_source.cmake
  COMMENT "Compiling the session page into the command"
  VERBATIM)
target_sources(ll_sim_view PRIVATE ${LL_PAGE_SOURCE})

find_path(LL_QRENCODE_INCLUDE_DIR qrencode.h)
find_library(LL_QRENCODE_LIBRARY qrencode)
if(NOT LL_QRENCODE_INCLUDE_DIR OR NOT LL_QRENCODE_LIBRARY)
  message(FATAL_ERROR "libqrencode was not found: scripts/setup.sh installs it (Debian package libqrencode-dev)")
endif()
target_include_directories(ll_sim_view PRIVATE ${LL_QRENCODE_INCLUDE_DIR})
target_link_libraries(ll_sim_view PRIVATE ${LL_QRENCODE_LIBRARY})
