# The fuzz targets: each NAME.cpp here defines LLVMFuzzerTestOneInput and has
# its seed corpus in corpus/NAME/. DWEK_FUZZ_SOURCES_<NAME> lists sources
# outside the base set that a target needs (paths from the source root).
set(DWEK_FUZZ_TARGETS Archive BlendMesh MeshFile Persist TextBlocks Tga)
set(DWEK_FUZZ_SOURCES_BlendMesh blendmesh/native/Data.cpp)
