#!/usr/bin/env python3
"""Writes the package's machine-readable copyright file: the game's own (the first argument),
followed by the Files paragraphs of the Debian copyright files of libraries linked into the
program, each given as PREFIX=FILE, their paths put under PREFIX. Paragraphs about Debian's
own packaging files are left out; each licence text appears once, the first one met."""
import sys


def paragraphs(text):
    return [p.strip("\n") for p in text.split("\n\n") if p.strip()]


def field(paragraph, name):
    """The value of a field, its continuation lines included, or None"""
    lines = paragraph.split("\n")
    for i, line in enumerate(lines):
        if line.lower().startswith(name.lower() + ":"):
            value = [line.split(":", 1)[1].strip()]
            for more in lines[i + 1:]:
                if not more.startswith((" ", "\t")):
                    break
                value.append(more.strip())
            return " ".join(v for v in value if v)
    return None


def with_files(paragraph, prefix, patterns):
    """The paragraph with its Files field replaced by the prefixed patterns"""
    lines = paragraph.split("\n")
    out, skipping = [], False
    for line in lines:
        if line.lower().startswith("files:"):
            out.append("Files: " + " ".join(prefix + p for p in patterns))
            skipping = True
            continue
        if skipping and line.startswith((" ", "\t")):
            continue
        skipping = False
        out.append(line)
    return "\n".join(out)


def main():
    own = paragraphs(open(sys.argv[1], encoding="utf-8").read())
    files, licences, known = [], [], set()

    def take(paragraph):
        if field(paragraph, "Files") is not None:
            files.append(paragraph)
            return
        name = field(paragraph, "License").split()[0].lower() if field(paragraph, "License") else ""
        if "\n" in paragraph and name not in known:  # a licence with its text
            known.add(name)
            licences.append(paragraph)

    header = own[0]
    for paragraph in own[1:]:
        take(paragraph)
    for argument in sys.argv[2:]:
        prefix, path = argument.split("=", 1)
        theirs = paragraphs(open(path, encoding="utf-8").read())
        for paragraph in theirs[1:]:  # past their header
            patterns = (field(paragraph, "Files") or "").split()
            if patterns and all(p.startswith("debian/") for p in patterns):
                continue
            take(with_files(paragraph, prefix, patterns) if patterns else paragraph)
    sys.stdout.write("\n\n".join([header] + files + licences) + "\n")


main()
