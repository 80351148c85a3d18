# The desktop build's part of the browser build: the faces the page hands to the tracker and the
# painter's kit.
add_executable(ll_site_faces ${CMAKE_CURRENT_SOURCE_DIR}/web/native/write_faces.cpp)
target_link_libraries(ll_site_faces PRIVATE ll_camera_faces ll_camera_tracker ll_sim_view)
