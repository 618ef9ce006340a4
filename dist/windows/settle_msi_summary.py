#!/usr/bin/env python3
"""Gives an MSI built by wixl the summary that the same contents always get.

wixl writes the time of the build into the summary information (created,
last saved) and draws the package code (the revision number) at random. Here
the times become SOURCE_DATE_EPOCH's and the package code a name-based UUID
of what the package holds, so that two builds of one commit are the same
bytes while a package with other contents still has a code of its own.

    settle_msi_summary.py MSI SOURCE_DATE_EPOCH PACKAGE_CODE
"""
import struct
import sys

import olefile

SUMMARY = "\x05SummaryInformation"
REVISION_NUMBER, CREATED, LAST_SAVED = 9, 12, 13
VT_LPSTR, VT_FILETIME = 0x1E, 0x40
FILETIME_OF_UNIX_EPOCH = 11644473600  # seconds from 1601 to 1970


def settle(data, epoch, package_code):
    data = bytearray(data)
    (set_offset,) = struct.unpack_from("<I", data, 0x2C)  # the first (only) property set
    _, count = struct.unpack_from("<II", data, set_offset)
    found = set()
    for index in range(count):
        pid, offset = struct.unpack_from("<II", data, set_offset + 8 + 8 * index)
        at = set_offset + offset
        (kind,) = struct.unpack_from("<H", data, at)
        if pid in (CREATED, LAST_SAVED):
            if kind != VT_FILETIME:
                raise ValueError(f"property {pid} is not a time")
            struct.pack_into("<Q", data, at + 4, (epoch + FILETIME_OF_UNIX_EPOCH) * 10_000_000)
            found.add(pid)
        elif pid == REVISION_NUMBER:
            (size,) = struct.unpack_from("<I", data, at + 4)
            code = ("{" + package_code.upper() + "}").encode("ascii") + b"\0"
            if kind != VT_LPSTR or size != len(code):
                raise ValueError("the revision number is not a package code")
            data[at + 8 : at + 8 + size] = code
            found.add(pid)
    missing = {REVISION_NUMBER, CREATED, LAST_SAVED} - found
    if missing:
        raise ValueError(f"the summary has no property {sorted(missing)}")
    return bytes(data)


def main():
    path, epoch, package_code = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with olefile.OleFileIO(path, write_mode=True) as msi:
        msi.write_stream(SUMMARY, settle(msi.openstream(SUMMARY).read(), epoch, package_code))


if __name__ == "__main__":
    try:
        main()
    except (OSError, ValueError, IndexError, struct.error) as error:
        sys.exit(f"settle_msi_summary.py: {sys.argv[1] if len(sys.argv) > 1 else ''}: {error}")
