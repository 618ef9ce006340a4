# Builds the installer from the files gathered in FILES_DIR, so that the same
# files always give the same bytes: each file and the cabinet hold the time
# SOURCE_DATE_EPOCH, told in UTC; the product code and the package code are
# UUIDs named by what the package holds and its version, not drawn at random;
# and the summary's times are SOURCE_DATE_EPOCH's (wixl writes the time of
# the build there, and a random package code).
#
#   cmake -D FILES_DIR=... -D OUTPUT=... -D VERSION=... -D PRODUCT_NAME=... -D MANUFACTURER=...
#         -D HELPER_FILE=... -D SOURCE_DATE_EPOCH=... -D WIXL=... -D PYTHON=... -P buildinstaller.cmake
foreach(name IN ITEMS FILES_DIR OUTPUT VERSION PRODUCT_NAME MANUFACTURER HELPER_FILE SOURCE_DATE_EPOCH WIXL PYTHON)
    if(NOT DEFINED ${name})
        message(FATAL_ERROR "buildinstaller.cmake: ${name} is not given")
    endif()
endforeach()

# What the package holds: every file's name and digest, in one order, and the version.
file(GLOB files LIST_DIRECTORIES false RELATIVE ${FILES_DIR} ${FILES_DIR}/*)
list(SORT files)
set(contents "${PRODUCT_NAME} ${VERSION}\n")
foreach(file IN LISTS files)
    file(SHA256 ${FILES_DIR}/${file} digest)
    string(APPEND contents "${file} ${digest}\n")
endforeach()
# Two namespaces of our own, so that the two codes differ.
string(UUID product_code NAMESPACE 6f0e4c1e-5b1a-4a57-9d5e-2b7f3c6a8d10 NAME "${contents}" TYPE SHA1 UPPER)
string(UUID package_code NAMESPACE 0c8d2b71-93e4-4f0a-8a65-7d1e5f9b2c34 NAME "${contents}" TYPE SHA1 UPPER)

set(ENV{TZ} UTC)
execute_process(COMMAND touch -d @${SOURCE_DATE_EPOCH} ${files} WORKING_DIRECTORY ${FILES_DIR}
    COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${WIXL} --arch x64 -D ProductName=${PRODUCT_NAME} -D Manufacturer=${MANUFACTURER}
        -D Version=${VERSION} -D HelperFile=${HELPER_FILE} -D ProductCode=${product_code} -o ${OUTPUT} tavrolo.wxs
    WORKING_DIRECTORY ${FILES_DIR} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/settle_msi_summary.py ${OUTPUT} ${SOURCE_DATE_EPOCH}
        ${package_code}
    COMMAND_ERROR_IS_FATAL ANY)
