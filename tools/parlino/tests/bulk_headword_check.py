#!/usr/bin/python3
"""Looks up every FreeDict index headword that fits the keyword field with `parlino lookup`,
exactly as the index writes it, and counts the answers:

  found     exit 0 and the printed entry contains the headword, ignoring case
  folded    exit 0 and the entry contains it only once both are folded as FreeDict folds
            its index (lower case, punctuation dropped, spaces collapsed)
  other     exit 0, but the entry contains neither: another keyword's entry
  missing   exit 4: not found
  failed    any other exit code

usage: bulk_headword_check.py PARLINO DATA-SET-DIR [en-de|de-en ...] [--jobs N] [--show N] [--every N]

--every N takes every Nth headword only (a sample in the order of the sorted headwords).
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys

INDEX = {"en-de": "/usr/share/dictd/freedict-eng-deu.index", "de-en": "/usr/share/dictd/freedict-deu-eng.index"}
FIELD_LENGTH = 49


def fold(text):
    text = re.sub(r"[^\w\s]|_", "", text.casefold())
    return re.sub(r"\s+", " ", text).strip()


def headwords(direction):
    words = set()
    with open(INDEX[direction], encoding="utf-8") as index:
        for line in index:
            word = line.split("\t", 1)[0]
            if word.startswith("00-database") or not word:
                continue
            try:
                if len(word.encode("cp1252")) > FIELD_LENGTH:
                    continue
            except UnicodeEncodeError:
                continue
            words.add(word)
    return sorted(words)


def classify(parlino, directory, direction, word):
    run = subprocess.run([parlino, "lookup", "--dir", directory, "--direction", direction, "--lang", "en", "--", word],
                         capture_output=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    out = run.stdout.decode("utf-8", "replace")
    if run.returncode == 4:
        return "missing"
    if run.returncode != 0:
        return "failed"
    if word.casefold() in out.casefold():
        return "found"
    if fold(word) in fold(out):
        return "folded"
    return "other"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("parlino")
    parser.add_argument("directory")
    parser.add_argument("directions", nargs="*", default=["en-de", "de-en"])
    parser.add_argument("--jobs", type=int, default=6)
    parser.add_argument("--show", type=int, default=20)
    parser.add_argument("--every", type=int, default=1)
    args = parser.parse_args()
    for direction in args.directions:
        words = headwords(direction)[::args.every]
        counts = {"found": 0, "folded": 0, "other": 0, "missing": 0, "failed": 0}
        examples = {kind: [] for kind in counts}
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            for start in range(0, len(words), 4096):
                batch = words[start:start + 4096]
                kinds = pool.map(lambda w: classify(args.parlino, args.directory, direction, w), batch)
                for word, kind in zip(batch, kinds):
                    counts[kind] += 1
                    if len(examples[kind]) < args.show:
                        examples[kind].append(word)
        print(f"{direction}: {len(words)} headwords: " + ", ".join(f"{k} {v}" for k, v in counts.items()))
        for kind in ("folded", "other", "missing", "failed"):
            if examples[kind]:
                print(f"  {kind}: " + " | ".join(examples[kind]))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
