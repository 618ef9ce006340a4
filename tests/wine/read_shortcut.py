#!/usr/bin/python3
"""Prints what a Windows shortcut (.lnk, the Shell Link format) starts: its
target, its start-in folder and its icon, one to a line.

    read_shortcut.py Tavrolo.lnk
"""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON, IS_UNICODE = (
    1 << bit for bit in range(8))


def read(data):
    flags = struct.unpack_from("<I", data, 20)[0]
    at = 76  # after the header
    if flags & HAS_ID_LIST:
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, _, info_flags, _, base_path = struct.unpack_from("<IIIII", data, at)
        if info_flags & 1:  # a local path
            end = data.index(b"\0", at + base_path)
            target = data[at + base_path:end].decode("mbcs" if sys.platform == "win32" else "latin-1")
        at += size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON):
        if flags & flag:
            count = struct.unpack_from("<H", data, at)[0]
            width = 2 if flags & IS_UNICODE else 1
            text = data[at + 2:at + 2 + count * width]
            strings[flag] = text.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            at += 2 + count * width
    return target, strings.get(HAS_WORKING_DIR, ""), strings.get(HAS_ICON, "")


def main():
    with open(sys.argv[1], "rb") as file:
        for line in read(file.read()):
            print(line)


if __name__ == "__main__":
    main()
