# The occupancy grid's tests (paths from tests/).
kvartan_add_test(tst_occupancy
  core/main_widgets.cpp
  core/TestSupport.cpp
  ui/TestPrompter.cpp
  occupancy/GridFixture.cpp
  occupancy/tst_gridmodel.cpp
  occupancy/tst_gridselection.cpp
  occupancy/tst_gridbars.cpp
  occupancy/tst_griddesk.cpp
  occupancy/tst_formshah.cpp
  occupancy/tst_booking.cpp
  occupancy/tst_moving.cpp
  occupancy/tst_checkin.cpp
  occupancy/tst_posel.cpp
  ui/tst_desktopprompter.cpp
)
target_link_libraries(tst_occupancy PRIVATE kvartan_screens)
add_dependencies(tst_occupancy kvartan-tool)
