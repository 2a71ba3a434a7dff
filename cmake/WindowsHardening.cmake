# What the compiler and linker can do against memory faults in the shipped programs, for
# every target of the Windows builds (the core included): canaries on stack frames with
# arrays or addresses taken, checked copies where the size is known at compile time, and
# the loader's address randomisation and no-execute data. libssp holds the canary and
# checked-copy routines; the programs link statically, so it goes into the executable.
add_compile_options(-fstack-protector-strong)
# _FORTIFY_SOURCE needs the optimiser; the Windows presets always build Release.
add_compile_definitions(_FORTIFY_SOURCE=2)
add_link_options(-fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  # Randomisation over the whole 64-bit address space, not only the low 4 GB.
  add_link_options(-Wl,--high-entropy-va)
endif()
