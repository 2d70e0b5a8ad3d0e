# The occupancy grid's tests (paths from tests/); kvartan_add_test(tst_occupancy ...) when there are some.
