"""Builds the phonetic font "Zudid Iduvidez" from DejaVu Sans.

Entry texts are cp1252 bytes in which some codes stand for IPA symbols (parlino/phonetic).
The window system receives each byte as the code point of its cp1252 reading, so this font
draws the Windows character set as DejaVu Sans does and, at the code points of the phonetic
codes, the IPA glyphs instead. The IPA code points keep their glyphs too, so transcriptions
pasted from other programs show in it unchanged.

DejaVu's licence (the Bitstream Vera terms) allows modified fonts under a new name that
contains neither "Bitstream" nor "Vera"; its copyright and licence texts are kept.

usage: make_phonetic_font.py SOURCE.ttf MAP.txt OUT.ttf
MAP.txt: lines "CODE CODEPOINT IPA" in hex, as printed by phonetic_font_map.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Zudid Iduvidez"
POSTSCRIPT_NAME = "ZudidIduvidez-Regular"
KEPT_NAME_IDS = {0, 13, 14}  # copyright, licence, licence URL


def read_map(path):
    entries = []
    with open(path, encoding="ascii") as lines:
        for line in lines:
            if line.strip():
                code, code_point, ipa = (int(field, 16) for field in line.split())
                entries.append((code, code_point, ipa))
    if not entries:
        sys.exit(f"{path}: no phonetic codes")
    return entries


def cp1252_repertoire():
    code_points = set()
    for byte in range(0x20, 0x100):
        try:
            code_points.add(ord(bytes([byte]).decode("cp1252")))
        except UnicodeDecodeError:
            pass  # the five unassigned bytes: only phonetic codes live there
    return code_points


def subset_source(font, code_points):
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.glyph_names = True
    options.drop_tables += ["FFTM"]  # FontForge's timestamp: meaningless in a derived font
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(code_points))
    subsetter.subset(font)


def remap_phonetic_codes(font, entries):
    for table in font["cmap"].tables:
        if not table.isUnicode():
            continue
        for _, code_point, ipa in entries:
            glyph = table.cmap.get(ipa)
            if glyph is None:
                sys.exit(f"source font has no glyph for U+{ipa:04X}")
            table.cmap[code_point] = glyph


def rename(font):
    name_table = font["name"]
    name_table.names = [record for record in name_table.names if record.nameID in KEPT_NAME_IDS]
    copyright_note = ("Zudid Iduvidez is DejaVu Sans with the phonetic codes of PARLINO's entry texts "
                      "drawn as IPA symbols.")
    for record in name_table.names:
        if record.nameID == 0:
            record.string = record.toUnicode().rstrip("\n") + "\n" + copyright_note
    for name_id, text in ((1, FAMILY), (2, "Regular"), (3, f"{FAMILY} Regular"), (4, FAMILY),
                          (5, "Version 1.3"), (6, POSTSCRIPT_NAME)):
        name_table.setName(text, name_id, 3, 1, 0x409)
        name_table.setName(text, name_id, 1, 0, 0)
    font["post"].formatType = 2.0
    font["OS/2"].achVendID = "PRLN"


def main(source, map_path, out):
    entries = read_map(map_path)
    font = TTFont(source)
    subset_source(font, cp1252_repertoire() | {ipa for _, _, ipa in entries})
    remap_phonetic_codes(font, entries)
    rename(font)
    font.save(out)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
