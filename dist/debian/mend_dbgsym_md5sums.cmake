# Run by cpack once the packages are made (CPACK_POST_BUILD_SCRIPTS). CMake's
# Debian generator writes the md5sums of the debug symbols package with the
# absolute paths of its own staging folder in the build tree, where dpkg
# expects paths within the package: debsums cannot check it, and it differs
# with the folder the package was built in. Here it is written with the
# package's own paths, and the package made again by dpkg-deb, which sorts
# its members and gives them root as owner and SOURCE_DATE_EPOCH as time.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.ddeb$")
        continue()
    endif()
    set(tree ${package}.tree)
    file(REMOVE_RECURSE ${tree})
    execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
    file(STRINGS ${tree}/DEBIAN/md5sums lines)
    set(mended "")
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "^([0-9a-f]+  )/.*/_CPack_Packages/[^/]+/DEB/[^/]+/" "\\1" line "${line}")
        string(APPEND mended "${line}\n")
    endforeach()
    file(WRITE ${tree}/DEBIAN/md5sums "${mended}")
    execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build ${tree} ${package}
        OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE ${tree})
endforeach()
