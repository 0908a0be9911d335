# The fuzz targets: each NAME.cpp here defines LLVMFuzzerTestOneInput and has
# its seed corpus in corpus/NAME/.
set(DWEK_FUZZ_TARGETS Archive Persist TextBlocks Tga)
