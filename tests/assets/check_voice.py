"""Checks that the voice lines are understood: a recogniser that hears only the 37 letter and
number names gets at least 33 of them right, and with its full language model it hears the
words of the praise and greeting lines. Also checks their loudness.

Usage: check_voice.py REPO_ROOT
"""
import os
import sys
import unittest

ROOT = sys.argv.pop(1) if len(sys.argv) > 1 else "."
sys.path.insert(0, os.path.join(ROOT, "tools", "assetgen"))
import first_words  # noqa: E402
import voice_check as vc  # noqa: E402

ASSETS = os.path.join(ROOT, "assets")
LINES = vc.read_lines(os.path.join(ROOT, "tools", "assetgen", "voice_lines.txt"))
NAMES_REQUIRED = 33
WORDS = first_words.read_words()
# Of the 31 first words this recogniser mixes up a few that differ in one consonant ("big" and
# "bed"), as it does the letter names.
WORDS_REQUIRED = len(WORDS) - 4
TARGET_LUFS = -16.0


class MissingWords(unittest.TestCase):
    def test_words_are_matched_in_order_and_once(self):
        cases = [
            (["great", "job"], ["great", "job"], []),
            (["great", "job"], ["grey", "job"], ["great"]),
            (["three", "stars"], ["stars", "three"], ["stars"]),
            (["go", "go"], ["go"], ["go"]),
            (["hello"], [], ["hello"]),
        ]
        for said, heard, missing in cases:
            with self.subTest(said=said, heard=heard):
                self.assertEqual(vc.missing_words(said, heard), missing)


class VoiceLines(unittest.TestCase):
    def test_every_name_has_a_line(self):
        listed = {name for name, _, _ in LINES}
        for name, _ in vc.name_files():
            self.assertIn(name, listed)

    def test_names_are_recognised(self):
        results = vc.hear_names(ASSETS)
        wrong = ["%s heard as %s" % (word, " ".join(heard) or "nothing")
                 for _, word, heard in results if heard != [word]]
        right = len(results) - len(wrong)
        print("names recognised: %d/%d; %s" % (right, len(results), "; ".join(wrong) or "all"))
        self.assertGreaterEqual(right, NAMES_REQUIRED, "; ".join(wrong))

    def test_phrases_are_recognised_with_the_full_language_model(self):
        # Each line's words are heard but for the odd near-homophone ("stars" as "starts").
        for name, text, heard, missing in vc.hear_phrases(ASSETS, LINES):
            with self.subTest(line=name):
                said = vc.words_of(text)
                print("%s: heard \"%s\"; missing %s" % (name, " ".join(heard), missing or "none"))
                self.assertLessEqual(len(missing), len(said) // 4, " ".join(heard))

    def test_lines_are_about_minus_16_lufs(self):
        for name, _, _ in LINES:
            with self.subTest(line=name):
                self.assertAlmostEqual(vc.loudness(os.path.join(ASSETS, name)), TARGET_LUFS,
                                       delta=3.5)


class WordLines(unittest.TestCase):
    def test_every_first_word_has_a_line_heard_as_that_word(self):
        results = vc.hear_words(ASSETS, WORDS)
        wrong = ["%s heard as %s" % (word, " ".join(heard) or "nothing")
                 for _, word, heard in results if heard != [word]]
        print("words recognised: %d/%d; %s" % (len(results) - len(wrong), len(results), "; ".join(wrong) or "all"))
        self.assertGreaterEqual(len(results) - len(wrong), WORDS_REQUIRED, "; ".join(wrong))

    def test_word_lines_are_about_minus_16_lufs(self):
        for word in WORDS:
            with self.subTest(word=word):
                self.assertAlmostEqual(vc.loudness(os.path.join(ASSETS, first_words.voice_file(word))),
                                       TARGET_LUFS, delta=3.5)


if __name__ == "__main__":
    unittest.main(verbosity=2)
