#!/bin/sh
# The filler the screen tests start instead of formfill (KVARTAN_FORMFILL, set by CTest): it
# records its argument line in its working folder (the report folder) and does nothing else,
# so that no document program is left running after a test or writes into its removed folder.
echo "$*" >> filler-calls.txt 2>/dev/null
exit 0
