# The document filler: merges a report data file into an RTF template (paths from src/).
add_executable(formfill formfill/main.cpp formfill/FillerRun.cpp)
target_link_libraries(formfill PRIVATE kvartan_model)
target_include_directories(formfill PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
