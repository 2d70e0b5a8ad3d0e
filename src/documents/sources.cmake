# The documents: rules in kvartan_model, screens in kvartan_screens (paths from src/).
list(APPEND KVARTAN_MODEL_SOURCES
)
list(APPEND KVARTAN_SCREEN_SOURCES
)
