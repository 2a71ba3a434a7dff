# The same commit, options and compilers give the same bytes in any folder, so that anyone can
# build a template again and compare it with the one they were given: no link time in the PE
# header (nor the checksum, which follows from it), and no folder in what the compiler writes
# (__FILE__, debug information). The build folder is named after the source folder, since it
# usually lies inside it and GCC takes the last map that matches.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>"
                    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
add_link_options(-Wl,--no-insert-timestamp)
