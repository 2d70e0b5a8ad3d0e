# The documents' tests (paths from tests/); kvartan_add_test(tst_documents ...) when there are some.
