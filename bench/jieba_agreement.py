#!/usr/bin/python3
"""How far the library's split of keywords into words agrees with jieba's (python3-jieba, the
reference only; the program never uses it): the share of keywords split identically and the share
of words agreeing, by ICU alone and with the shipped word list.

    /usr/bin/python3 bench/jieba_agreement.py build/bench/vornix_split_words \
        tests/library/keywords.txt tests/library/keywords-unseen.txt [more files]

keywords-unseen.txt was written after the shipped list's everyday words were chosen, and nothing
was chosen for it since: it shows what the list does for keywords it was not made from.

A word agrees when both splits cut it at the same two places; its share is 2 x agreeing words over
the words of both splits. Input files hold one keyword a line, UTF-8."""

import os
import subprocess
import sys
import tempfile
import unicodedata

import jieba


def fold(text):
    return unicodedata.normalize("NFKC", text).casefold()


def is_word(token):
    # Spaces and punctuation part words and are none, as in the library's split.
    return any(unicodedata.category(c)[0] in "LN" for c in token)


def jieba_split(keyword):
    return [fold(t) for t in jieba.lcut(keyword) if is_word(t)]


def spans(words):
    at, out = 0, set()
    for word in words:
        out.add((at, at + len(word), word))
        at += len(word)
    return out


def ours(splitter, keywords, bare):
    # An empty data folder: only the shipped list counts, never a user's own words.
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, XDG_DATA_HOME=home)
        args = [splitter] + (["--no-word-list"] if bare else [])
        result = subprocess.run(args, input="\n".join(keywords) + "\n", capture_output=True,
                                text=True, check=True, env=env)
    return [line.split("|") if line else [] for line in result.stdout.split("\n")[: len(keywords)]]


def agreement(mine, theirs):
    same = sum(1 for a, b in zip(mine, theirs) if a == b)
    agreeing = sum(len(spans(a) & spans(b)) for a, b in zip(mine, theirs))
    words = sum(len(a) + len(b) for a, b in zip(mine, theirs))
    return same / len(mine), 2 * agreeing / words if words else 1.0


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    splitter = sys.argv[1]
    jieba.setLogLevel(60)
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8-sig") as f:
            keywords = [line.strip() for line in f if line.strip()]
        theirs = [jieba_split(k) for k in keywords]
        for name, bare in (("ICU alone", True), ("with the word list", False)):
            keywords_same, words_same = agreement(ours(splitter, keywords, bare), theirs)
            print(f"{path}: {len(keywords)} keywords, {name}: split identically "
                  f"{keywords_same:.1%}, words agreeing {words_same:.1%}")


if __name__ == "__main__":
    main()
