#!/usr/bin/env python3
"""Checks the version record (VS_VERSIONINFO) of Velmora.exe, as extracted by
`wrestool -x --type=16`: the fixed file and product versions and the U.S.
English Unicode string table.

Usage: check-versioninfo.py version.bin AUTHOR YEAR VERSION
"""
import struct
import sys


def read_block(data, pos):
    """One version-record node at pos: (key, value bytes, children, end)."""
    length, value_length, value_type = struct.unpack_from("<HHH", data, pos)
    end = pos + length
    key_start = pos + 6
    key_end = key_start
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_start:key_end].decode("utf-16-le")
    value_start = (key_end + 2 + 3) & ~3
    # For text values the length counts UTF-16 units, for binary ones bytes.
    value_bytes = value_length * 2 if value_type == 1 else value_length
    value = data[value_start:value_start + value_bytes]
    children = []
    child = (value_start + value_bytes + 3) & ~3
    while child < end:
        node = read_block(data, child)
        children.append(node)
        child = (node[3] + 3) & ~3
    return key, value, children, end


def main():
    path, author, year, version = sys.argv[1:5]
    data = open(path, "rb").read()
    key, fixed, children, _ = read_block(data, 0)
    problems = []
    if key != "VS_VERSION_INFO":
        problems.append(f"root key {key!r}")
    signature, _, fv_ms, fv_ls, pv_ms, pv_ls = struct.unpack_from("<IIIIII", fixed, 0)
    if signature != 0xFEEF04BD:
        problems.append("no VS_FIXEDFILEINFO")
    major, minor = (int(x) for x in version.split(".")[:2])
    expected_numbers = ((major << 16) | minor, 0)
    for name, got in (("FILEVERSION", (fv_ms, fv_ls)), ("PRODUCTVERSION", (pv_ms, pv_ls))):
        shown = f"{got[0] >> 16},{got[0] & 0xFFFF},{got[1] >> 16},{got[1] & 0xFFFF}"
        print(f"{name} {shown}")
        if got != expected_numbers:
            problems.append(f"{name} is {shown}, not {major},{minor},0,0")

    tables = {}
    translations = b""
    for ckey, _, cchildren, _ in children:
        if ckey == "StringFileInfo":
            for tkey, _, strings, _ in cchildren:
                tables[tkey] = {
                    s[0]: s[1].decode("utf-16-le").rstrip("\0") for s in strings}
        elif ckey == "VarFileInfo":
            for vkey, vvalue, _, _ in cchildren:
                if vkey == "Translation":
                    translations = vvalue
    if list(tables) != ["040904B0"] and list(tables) != ["040904b0"]:
        problems.append(f"string tables {list(tables)}, not one U.S. English Unicode table")
    strings = next(iter(tables.values()), {})
    expected = {
        "CompanyName": author,
        "FileDescription": "Resistance calculator for copper traces",
        "FileVersion": version,
        "InternalName": "Velmora",
        "LegalCopyright": f"\u00a9 {year} {author}",
        "OriginalFilename": "Velmora.exe",
        "ProductName": "Velmora",
        "ProductVersion": version,
    }
    for name, value in strings.items():
        print(f"{name} = {value!r}")
    if strings != expected:
        for name in sorted(set(strings) | set(expected)):
            if strings.get(name) != expected.get(name):
                problems.append(f"{name} is {strings.get(name)!r}, not {expected.get(name)!r}")
    if translations != struct.pack("<HH", 0x0409, 1200):
        problems.append(f"Translation is {translations.hex()}, not U.S. English, Unicode")
    for p in problems:
        print("problem:", p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
