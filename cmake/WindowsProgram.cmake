# shopfront.exe: the Windows GUI program, statically linked into one file.
file(GLOB_RECURSE WIN32_SOURCES CONFIGURE_DEPENDS src/platform/win32/*.cpp)
add_executable(shopfront WIN32 ${WIN32_SOURCES} resources/shopfront.rc)
target_compile_options(shopfront PRIVATE ${PROJECT_WARNINGS})
target_compile_definitions(shopfront PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                           _WIN32_WINNT=0x0601 WINVER=0x0601)
target_link_options(shopfront PRIVATE -municode -mwindows -static -static-libgcc -static-libstdc++ -s)
target_link_libraries(shopfront PRIVATE shopfront_core
  d2d1 dwrite windowscodecs winhttp oleacc ole32 oleaut32 uuid shell32 shlwapi imm32 gdi32 user32)
# windres does not report the files the script pulls in, so name them for rebuilds.
file(GLOB RESOURCE_FILES CONFIGURE_DEPENDS resources/*.manifest resources/*.ico resources/*.rc resources/pictures/*)
set_source_files_properties(resources/shopfront.rc PROPERTIES OBJECT_DEPENDS "${RESOURCE_FILES}")

# The reference of the start-up benchmark: a bare Direct2D window that draws one frame.
add_executable(bare_d2d_window WIN32 bench/bare_window/bare_window.cpp)
target_compile_options(bare_d2d_window PRIVATE ${PROJECT_WARNINGS})
target_compile_definitions(bare_d2d_window PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_options(bare_d2d_window PRIVATE -municode -mwindows -static -static-libgcc -static-libstdc++ -s)
target_link_libraries(bare_d2d_window PRIVATE d2d1 user32)

# The reference of the animated-frame benchmark: a bare Direct2D window that turns a spinner.
add_executable(bare_spinner_window WIN32 bench/bare_spinner/bare_spinner.cpp)
target_compile_options(bare_spinner_window PRIVATE ${PROJECT_WARNINGS})
target_compile_definitions(bare_spinner_window PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_options(bare_spinner_window PRIVATE -municode -mwindows -static -static-libgcc -static-libstdc++ -s)
target_link_libraries(bare_spinner_window PRIVATE d2d1 user32)

# shopfront-procstat.exe: threads, handles and working set of a running program, read by the
# long-run test under the same Wine prefix.
add_executable(shopfront-procstat tests/soak/procstat.cpp)
target_compile_options(shopfront-procstat PRIVATE ${PROJECT_WARNINGS})
target_compile_definitions(shopfront-procstat PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN)
target_link_options(shopfront-procstat PRIVATE -municode -static -static-libgcc -static-libstdc++ -s)
target_link_libraries(shopfront-procstat PRIVATE psapi)
set_target_properties(shopfront-procstat PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# screen_reader.exe: the end-to-end tests' screen reader, which reads and drives the program's
# window from a process of its own (tests/e2e/test_screen_reader.py).
add_executable(screen_reader tests/reader/screen_reader.cpp)
target_compile_options(screen_reader PRIVATE ${PROJECT_WARNINGS})
target_compile_definitions(screen_reader PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
target_link_options(screen_reader PRIVATE -static -static-libgcc -static-libstdc++ -s)
target_link_libraries(screen_reader PRIVATE oleacc ole32 oleaut32 uuid user32)
