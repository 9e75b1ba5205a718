"""Hears the voice lines as a listener would: decodes each MP3 and runs Debian's pocketsphinx
(US English model) over it, restricted to the 37 letter and number names, or with its full
language model for the praise and greeting lines; measures loudness. Used by the voice test and by the listening table in docs/voice.md."""
import os
import re
import subprocess
import tempfile
from concurrent.futures import ThreadPoolExecutor

MODEL = "/usr/share/pocketsphinx/model/en-us"
LETTERS = [chr(ord("a") + i) for i in range(26)]
NUMBERS = "zero one two three four five six seven eight nine ten".split()
SAMPLE_RATE = 16000
# Quiet room around the line: the recogniser's speech detector needs silence to start from.
PAD_SECONDS = 0.3


def read_lines(path):
    """voice_lines.txt as (file name, style, text) in file order."""
    lines = []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            if not raw.strip() or raw.startswith("#"):
                continue
            name, style, text = (part.strip() for part in raw.split("|", 2))
            lines.append((name, style, text))
    return lines


def name_files():
    """The file of each letter and number name and the word it must be heard as: letter n is
    "Alpha_vocal_n.mp3", the number n is "Number_<n+1>.mp3"."""
    files = [("Alpha_vocal_%d.mp3" % (i + 1), w) for i, w in enumerate(LETTERS)]
    files += [("Number_%d.mp3" % (i + 1), w) for i, w in enumerate(NUMBERS)]
    return files


def decode(mp3, rate=SAMPLE_RATE):
    """The MP3's samples as 16-bit mono at the given rate."""
    raw = subprocess.run(
        ["ffmpeg", "-nostdin", "-loglevel", "error", "-i", mp3, "-ac", "1", "-ar", str(rate),
         "-f", "s16le", "-"], check=True, capture_output=True).stdout
    return memoryview(raw).cast("h")


def _write_wav(samples, path):
    import wave
    pad = bytes(2 * int(PAD_SECONDS * SAMPLE_RATE))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SAMPLE_RATE)
        w.writeframes(pad + samples.tobytes() + pad)


def names_grammar(path):
    with open(path, "w", encoding="ascii") as f:
        f.write("#JSGF V1.0;\ngrammar names;\npublic <name> = %s;\n"
                % " | ".join(LETTERS + NUMBERS))


def recognise(mp3, grammar=None):
    """The words pocketsphinx hears in the file: with the JSGF grammar given, or else with
    the full language model."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "line.wav")
        _write_wav(decode(mp3), wav)
        args = ["pocketsphinx_continuous", "-hmm", MODEL + "/en-us",
                "-dict", MODEL + "/cmudict-en-us.dict", "-infile", wav, "-logfn", os.devnull]
        args += ["-jsgf", grammar] if grammar else ["-lm", MODEL + "/en-us.lm.bin"]
        out = subprocess.run(args, check=True, capture_output=True, text=True).stdout
    return out.split()


def words_of(text):
    """The words a line says, as the recogniser's dictionary spells them."""
    return re.findall(r"[a-z']+", text.lower())


def missing_words(said, heard):
    """Words of `said` that `heard` lacks, matched in order (a word heard once counts once)."""
    missing, rest = [], list(heard)
    for w in said:
        if w in rest:
            del rest[:rest.index(w) + 1]
        else:
            missing.append(w)
    return missing


def hear_names(assets):
    """(file, expected word, heard words) for each of the 37 names."""
    with tempfile.TemporaryDirectory() as tmp:
        grammar = os.path.join(tmp, "names.gram")
        names_grammar(grammar)
        files = name_files()
        with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
            heard = list(pool.map(lambda f: recognise(os.path.join(assets, f[0]), grammar), files))
    return [(f, w, h) for (f, w), h in zip(files, heard)]


def hear_phrases(assets, lines):
    """(file, text, heard words, missing words) for each line that is not a name."""
    names = {f for f, _ in name_files()}
    phrases = [(n, t) for n, _, t in lines if n not in names]
    with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
        heard = list(pool.map(lambda p: recognise(os.path.join(assets, p[0])), phrases))
    return [(n, t, h, missing_words(words_of(t), h)) for (n, t), h in zip(phrases, heard)]


def hear_words(assets, words):
    """(file, word, heard words) for each first word (first_words.py), heard with a grammar
    of those words only, as a child who knows the grid's words would hear them."""
    import first_words
    with tempfile.TemporaryDirectory() as tmp:
        grammar = os.path.join(tmp, "words.gram")
        with open(grammar, "w", encoding="ascii") as f:
            f.write("#JSGF V1.0;\ngrammar words;\npublic <word> = %s;\n" % " | ".join(words))
        files = [first_words.voice_file(w) for w in words]
        with ThreadPoolExecutor(max_workers=min(8, os.cpu_count() or 1)) as pool:
            heard = list(pool.map(lambda f: recognise(os.path.join(assets, f), grammar), files))
    return list(zip(files, words, heard))


def loudness(mp3):
    """Integrated loudness in LUFS (EBU R128), measured as make-sounds does: with half a
    second of silence on each side, so that a line shorter than 400 ms has a figure too."""
    err = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-i", mp3, "-af",
                          "adelay=500:all=1,apad=pad_dur=0.5,ebur128",
                          "-f", "null", "-"], check=True, capture_output=True, text=True).stderr
    values = re.findall(r"^\s*I:\s*(-?[\d.]+) LUFS", err, re.M)
    return float(values[-1])
