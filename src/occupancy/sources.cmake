# The occupancy grid: rules in kvartan_model, screens in kvartan_screens (paths from src/).
list(APPEND KVARTAN_MODEL_SOURCES
  core/TextTable.cpp
  occupancy/GridModel.cpp
  occupancy/GridSelection.cpp
  occupancy/Booking.cpp
  occupancy/Moving.cpp
  occupancy/CheckIn.cpp
)
list(APPEND KVARTAN_SCREEN_SOURCES
  occupancy/screens/GridTable.cpp
  occupancy/screens/FormShah.cpp
  occupancy/screens/BookingDialogs.cpp
  occupancy/screens/Posel.cpp
)
