# Builds everything with AddressSanitizer (which brings LeakSanitizer) and
# UndefinedBehaviorSanitizer. Any report ends the program with a failure: undefined behaviour
# does not go on as if nothing happened.
set(sanitizer_schalter -fsanitize=address,undefined -fno-sanitize-recover=all
    -fno-omit-frame-pointer)
add_compile_options(${sanitizer_schalter})
add_link_options(${sanitizer_schalter})

# Every program of the build carries the run-time settings, so that they hold wherever it runs:
# under ctest, in the test listing that the build runs, and as the program that the
# real-window tests start.
add_library(sanitizer_einstellungen OBJECT ${CMAKE_CURRENT_LIST_DIR}/einstellungen.cpp)
target_compile_definitions(sanitizer_einstellungen PRIVATE
    LSAN_UNTERDRUECKUNGEN="${CMAKE_CURRENT_LIST_DIR}/lsan.supp")
link_libraries(sanitizer_einstellungen)
