find_program(CL65 cl65 REQUIRED)
set(CARTRIDGE_DIR ${CMAKE_BINARY_DIR}/cartridges)
file(MAKE_DIRECTORY ${CARTRIDGE_DIR})
add_custom_target(cartridges ALL)

# Builds <name>.pce, 8 KiB, from one file: assembler on our own layout, C on cc65's run-time.
function(add_cartridge name source)
  set(image ${CARTRIDGE_DIR}/${name}.pce)
  set(object ${CARTRIDGE_DIR}/${name}.o)
  set(kit ${CMAKE_SOURCE_DIR}/examples/demo)
  cmake_path(GET source PARENT_PATH folder)
  file(GLOB includes ${kit}/*.inc ${kit}/*.cfg ${folder}/*.inc)
  if(source MATCHES "\\.c$")
    set(layout -t pce)
  else()
    set(layout -t none -C ${kit}/cartridge.cfg)
  endif()
  add_custom_command(
    OUTPUT ${image}
    COMMAND ${CL65} -c -O -t pce --asm-include-dir ${kit} -o ${object} ${source}
    COMMAND ${CL65} ${layout} -o ${image} ${object}
    DEPENDS ${source} ${includes}
    VERBATIM)
  add_custom_target(${name}_cartridge DEPENDS ${image})
  add_dependencies(cartridges ${name}_cartridge)
endfunction()
