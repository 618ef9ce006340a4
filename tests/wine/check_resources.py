#!/usr/bin/python3
"""Reads the version record, the icon, the manifest, the buttons' pictures
and the imported libraries back from the built Windows program.

    check_resources.py Tavrolo.exe HELPER.exe PICTURES_DIR VERSION

VERSION is the project's, in four numbers.
"""
import os
import struct
import sys

import pefile

RT_BITMAP, RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 2, 3, 14, 16, 24
ITALIAN = 0x0410
# Libraries that come with every Windows: the program needs no others.
SYSTEM_LIBRARIES = {"advapi32.dll", "comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
                    "oleaut32.dll", "user32.dll", "windowscodecs.dll", "winmm.dll"}

failures = []
pictures_dir = None  # where tools/drawpictures wrote the hands
version = None  # the project's, as four numbers


def check(ok, what):
    if not ok:
        failures.append(what)


def resources(pe, kind):
    """(name or id, language, bytes) of every resource of a kind."""
    found = []
    for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for named in entry.directory.entries:
            for language in named.directory.entries:
                data = language.data.struct
                found.append((named.id if named.id is not None else str(named.name), language.id,
                              pe.get_data(data.OffsetToData, data.Size)))
    return found


def check_version(pe):
    fixed = pe.VS_FIXEDFILEINFO[0]
    numeric = lambda most, least: (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)
    check(numeric(fixed.FileVersionMS, fixed.FileVersionLS) == version, "numeric file version %s" % (version,))
    check(numeric(fixed.ProductVersionMS, fixed.ProductVersionLS) == version, "numeric product version %s" % (version,))
    strings = {}
    translations = []
    for info in pe.FileInfo[0]:
        if info.Key == b"StringFileInfo":
            strings = {table.LangID: table.entries for table in info.StringTable}
        elif info.Key == b"VarFileInfo":
            translations = [var.entry.get(b"Translation") for var in info.Var]
    italian = strings.get(b"041004B0", strings.get(b"041004b0"))
    check(italian is not None, "strings in Italian (0410), Unicode (04B0): found %s" % list(strings))
    # The game's own notation: the minor number in two digits and the fourth in four (2.03.0004 for 2.3.0.4).
    shown = ("%d.%02d.%04d" % (version[0], version[1], version[3])).encode()
    expected = {b"FileVersion": shown, b"ProductVersion": shown, b"FileDescription": b"Executable",
                b"InternalName": b"Tavrolo", b"OriginalFilename": b"Tavrolo.exe"}
    for key, value in expected.items():
        got = (italian or {}).get(key)
        check(got == value, "%s is %s, not %s" % (key.decode(), value.decode(), got))
    check(translations == ["0x0410 0x04b0"], "translation 0x0410, 1200: found %s" % translations)
    check([language for _, language, _ in resources(pe, RT_VERSION)] == [ITALIAN], "the version record is Italian")


def check_icon(pe):
    groups = resources(pe, RT_GROUP_ICON)
    check(len(groups) == 1, "one icon: found %d" % len(groups))
    if not groups:
        return
    _, language, data = groups[0]
    check(language == ITALIAN, "the icon is recorded as Italian")
    _, kind, count = struct.unpack_from("<HHH", data)
    check(kind == 1 and count == 3, "an icon group of three images: found %d" % count)
    images = []
    for index in range(count):
        width, height, colours, _, _, bits, _, _ = struct.unpack_from("<BBBBHHIH", data, 6 + 14 * index)
        images.append((width or 256, height or 256, colours or 2 ** bits))
    check(sorted(images) == sorted([(32, 32, 2), (32, 32, 16), (16, 16, 16)]),
          "images 32x32 in 2 colours, 32x32 and 16x16 in 16: found %s" % images)
    check(len(resources(pe, RT_ICON)) == 3, "three icon images in the program")


def check_manifest(pe):
    manifests = resources(pe, RT_MANIFEST)
    check([name for name, _, _ in manifests] == [1], "one manifest, read when the program starts")
    text = manifests[0][2].decode("utf-8") if manifests else ""
    check('name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' in text, "common controls version 6")
    check("PerMonitorV2" in text, "per-monitor DPI awareness")
    check("<longPathAware" in text and ">true</longPathAware>" in text, "long path awareness")


def check_helper(helper):
    """The picture helper beside the game: its own manifest, and Windows' own libraries only."""
    manifests = resources(helper, RT_MANIFEST)
    text = manifests[0][2].decode("utf-8") if manifests else ""
    check(">true</longPathAware>" in text, "the picture helper is long path aware")
    imported = {entry.dll.decode().lower() for entry in helper.DIRECTORY_ENTRY_IMPORT}
    check(imported <= SYSTEM_LIBRARIES, "the helper imports only Windows' own libraries: also %s"
          % sorted(imported - SYSTEM_LIBRARIES))
    check("windowscodecs.dll" in imported, "the helper runs the imaging component")


HANDS = {101: "fist", 102: "scissors", 103: "paper"}
SCALES = (100, 125, 150, 175, 200, 250, 300)


def check_pictures(pe):
    """Each hand at every scale, exactly the bitmap file tools/drawpictures wrote
    (less its file header), the id being the hand's plus ten times the scale."""
    found = {name: data for name, _, data in resources(pe, RT_BITMAP)}
    wanted = {}
    for hand, file in HANDS.items():
        for percent in SCALES:
            name = "%s.bmp" % file if percent == 100 else "%s-%d.bmp" % (file, percent)
            wanted[hand if percent == 100 else hand + 10 * percent] = (name, percent)
    check(sorted(found) == sorted(wanted), "the bitmaps' ids: %s" % sorted(found))
    for id, (name, percent) in wanted.items():
        with open(os.path.join(pictures_dir, name), "rb") as file:
            check(found.get(id) == file.read()[14:], "bitmap %d is %s byte for byte" % (id, name))
        if id in found:
            dpi = percent * 96 // 100
            size = struct.unpack_from("<ii", found[id], 4)
            check(size == ((101 * dpi + 48) // 96, (95 * dpi + 48) // 96), "bitmap %d's size at %d %%: %s"
                  % (id, percent, size))


def check_imports(pe):
    imported = {entry.dll.decode().lower() for entry in pe.DIRECTORY_ENTRY_IMPORT}
    check(imported <= SYSTEM_LIBRARIES, "only Windows' own libraries: also %s" % sorted(imported - SYSTEM_LIBRARIES))
    check("windowscodecs.dll" not in imported, "the game leaves the imaging component to its helper")


def main():
    pe = pefile.PE(sys.argv[1])
    helper = pefile.PE(sys.argv[2])
    global pictures_dir, version
    pictures_dir = sys.argv[3]
    version = tuple(int(number) for number in sys.argv[4].split("."))
    for part, program in ((check_version, pe), (check_icon, pe), (check_manifest, pe), (check_pictures, pe),
                          (check_imports, pe), (check_helper, helper)):
        before = len(failures)
        part(program)
        print(("PASS   " if len(failures) == before else "FAIL!  ") + part.__name__)
    for failure in failures:
        print("  not so:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
