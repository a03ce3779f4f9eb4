"""Checks the generated phonetic font against its source: the family name and the licence
texts, every phonetic code drawn as its own IPA glyph, every other cp1252 character drawn as
in DejaVu Sans, and a transcription laid out glyph by glyph.

usage: phonetic_font_test.py SOURCE.ttf MAP.txt FONT.ttf
"""
import sys
import unittest

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont

SOURCE, MAP, FONT = sys.argv[1:4]


def outline(font, glyph_name):
    pen = RecordingPen()
    font.getGlyphSet()[glyph_name].draw(pen)
    return pen.value


def advance(font, glyph_name):
    return font["hmtx"][glyph_name][0]


class PhoneticFontTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.source = TTFont(SOURCE)
        cls.font = TTFont(FONT)
        cls.source_cmap = cls.source.getBestCmap()
        cls.cmap = cls.font.getBestCmap()
        with open(MAP, encoding="ascii") as lines:
            cls.entries = [tuple(int(f, 16) for f in line.split()) for line in lines if line.strip()]

    def drawn_like_source(self, code_point, source_code_point):
        glyph = self.cmap.get(code_point)
        self.assertIsNotNone(glyph, f"U+{code_point:04X} has no glyph")
        source_glyph = self.source_cmap[source_code_point]
        self.assertEqual(outline(self.font, glyph), outline(self.source, source_glyph), f"U+{code_point:04X}")
        self.assertEqual(advance(self.font, glyph), advance(self.source, source_glyph), f"U+{code_point:04X}")
        return glyph

    def test_names_are_its_own_and_the_licence_is_kept(self):
        names = self.font["name"]
        self.assertEqual(names.getDebugName(1), "Zudid Iduvidez")
        self.assertEqual(names.getDebugName(4), "Zudid Iduvidez")
        for name_id in (1, 3, 4, 6):
            text = names.getDebugName(name_id)
            for banned in ("DejaVu", "Bitstream", "Vera"):
                self.assertNotIn(banned, text)
        self.assertTrue(names.getDebugName(0).startswith(self.source["name"].getDebugName(0).rstrip("\n")))
        self.assertEqual(names.getDebugName(13), self.source["name"].getDebugName(13))

    def test_every_phonetic_code_draws_its_own_ipa_glyph(self):
        self.assertGreaterEqual(len(self.entries), 25)
        glyphs = [self.drawn_like_source(code_point, ipa) for _, code_point, ipa in self.entries]
        self.assertEqual(len(set(glyphs)), len(glyphs), "two phonetic codes share a glyph")
        for glyph in glyphs:
            self.assertTrue(outline(self.font, glyph), f"{glyph} is blank")

    def test_the_rest_of_the_windows_character_set_is_unchanged(self):
        phonetic = {code for code, _, _ in self.entries}
        printable = [b for b in range(0x20, 0x100) if b != 0x7F and b not in phonetic]
        for byte in printable:
            code_point = ord(bytes([byte]).decode("cp1252"))
            self.drawn_like_source(code_point, code_point)

    def test_a_transcription_lays_out_as_ipa(self):
        code_point_of = {code: code_point for code, code_point, _ in self.entries}
        ipa_of = {code: ipa for code, _, ipa in self.entries}
        stored = bytes([0x88, ord("h"), ord("a"), 0x90, ord("s")])  # house: ˈhaʊs
        laid_out = [self.cmap[code_point_of.get(b, b)] for b in stored]
        expected = [self.source_cmap[ipa_of.get(b, b)] for b in stored]
        self.assertEqual([outline(self.font, g) for g in laid_out], [outline(self.source, g) for g in expected])
        self.assertEqual(sum(advance(self.font, g) for g in laid_out), sum(advance(self.source, g) for g in expected))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
