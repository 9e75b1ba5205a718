"""Writes the listening table of the voice lines (docs/voice.md): each line with its text,
duration and loudness, and what the speech recogniser hears in it.

Usage: voice_sheet.py ASSETS_DIR OUT.md
"""
import os
import sys

import voice_check as vc

HERE = os.path.dirname(os.path.abspath(__file__))

INTRO = """# Voice lines

Made by `make assets` (tools/assetgen/make-sounds) from tools/assetgen/voice_lines.txt:
festival's front end reads each text and hts_engine speaks it with Debian's US English
female voice `festvox-us-slt-hts`. Each line has a style (set in make-sounds): `name` for a
letter or number, said a little slowly with a fuller timbre than the voice's own;
`name-plain` for the names that timbre blurs ({plain}); `lively` for the praise; `gentle`,
slower and a little lower, for the zero-star line; `warm` for the greeting. Speech starts
about 15 ms into each file. Every line is brought to -16 LUFS; the limiter that keeps the
peaks of the shortest names below full scale takes up to 3 LU off some of them.

The test `assets.voice_intelligibility` hears the lines with Debian's pocketsphinx and its US
English model: restricted to a grammar of the 37 names it must get at least 33 right, and with
its full language model it must hear the words of the other lines (a quarter may be missed).

Recognised now: **{names} of 37 names**; {words} of {all_words} words of the other lines.
The espeak-ng lines these replaced scored 11 of 37 names and 3 of 26 words with the same check.

Names it still gets wrong: {wrong}.

The letters that rhyme with "ee" (B, C, D, E, G, P, T, V, Z) differ only in a short consonant
before it; heard alone, without context, this recogniser mixes some of them up with every
voice tried here (espeak-ng, flite's voices, this voice at every speed and timbre tried).
The misses in the other lines are near-homophones ("stars" as "starts", "write" as "ride", "aw"
as "oh").

| File | Style | Text | Duration (s) | Loudness (LUFS) | Heard as |
|---|---|---|---|---|---|
"""


def duration(mp3):
    return len(vc.decode(mp3)) / vc.SAMPLE_RATE


def main(assets, out):
    lines = vc.read_lines(os.path.join(HERE, "voice_lines.txt"))
    names = {f: (w, h) for f, w, h in vc.hear_names(assets)}
    phrases = {n: (h, m) for n, _, h, m in vc.hear_phrases(assets, lines)}
    wrong = ["%s (as %s)" % (w.upper() if len(w) == 1 else w, " ".join(h) or "nothing")
             for w, h in names.values() if h != [w]]
    all_words = sum(len(vc.words_of(t)) for n, _, t in lines if n in phrases)
    missed = sum(len(m) for _, m in phrases.values())
    rows = []
    for name, style, text in lines:
        path = os.path.join(assets, name)
        heard = names[name][1] if name in names else phrases[name][0]
        rows.append("| %s | %s | %s | %.2f | %.1f | %s |" % (
            name, style, text, duration(path), vc.loudness(path), " ".join(heard) or "—"))
    with open(out, "w", encoding="utf-8") as f:
        plain = [names[n][0].upper() for n, s, _ in lines if s == "name-plain"]
        f.write(INTRO.format(plain=", ".join(plain), names=len(names) - len(wrong),
                             words=all_words - missed,
                             all_words=all_words, wrong=", ".join(wrong) or "none"))
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:])
