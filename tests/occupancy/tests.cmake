# The occupancy grid's tests (paths from tests/).
kvartan_rules_test(tst_occupancy LINKS occupancy SOURCES
  occupancy/tst_gridmodel.cpp
  occupancy/tst_gridselection.cpp
  occupancy/tst_griddesk.cpp
  occupancy/tst_booking.cpp
  occupancy/tst_moving.cpp
  occupancy/tst_checkin.cpp
)
add_dependencies(tst_occupancy kvartan-tool)

kvartan_screens_test(tst_occupancy_screens SOURCES
  occupancy/tst_formshah.cpp
  occupancy/tst_gridbars.cpp
  occupancy/tst_posel.cpp
  ui/tst_desktopprompter.cpp
  ui/tst_datadialog.cpp
)
