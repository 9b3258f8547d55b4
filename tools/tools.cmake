# The asset tools that need the engine (each tools/<name>.cpp with a main(), linked with the soft-body engine and the runtime base,
# built into <build>/tools/). Included at the end of the top-level CMakeLists.txt.
# make_art.cpp is not one of them: it needs only SDL and is built by tools/make_art.sh.
set(SLIME_ENGINE_TOOLS bake_soft_body)
foreach(name ${SLIME_ENGINE_TOOLS})
  add_executable(${name} ${CMAKE_CURRENT_LIST_DIR}/${name}.cpp)
  slime_link_layers(${name} physics)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endforeach()
