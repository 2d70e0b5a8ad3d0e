# The documents: rules in kvartan_model, screens in kvartan_screens (paths from src/).
list(APPEND KVARTAN_MODEL_SOURCES
  documents/ReportData.cpp
  documents/RtfFill.cpp
  documents/RegisterBook.cpp
  documents/Spreadsheet.cpp
)
list(APPEND KVARTAN_SCREEN_SOURCES
)
