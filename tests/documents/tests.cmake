# The documents' tests (paths from tests/).
kvartan_rules_test(tst_documents LINKS documents USES doc-test-support SOURCES
  documents/tst_reportdata.cpp
  documents/tst_rtffill.cpp
  documents/tst_formfill.cpp
  documents/tst_spreadsheet.cpp
  documents/tst_registerbook.cpp
  documents/tst_officecopy.cpp
)
target_link_libraries(tst_documents PRIVATE PkgConfig::LIBZIP)
target_compile_definitions(tst_documents PRIVATE KVARTAN_DOC_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
add_dependencies(tst_documents formfill)
