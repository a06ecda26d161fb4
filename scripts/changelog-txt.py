#!/usr/bin/env python3
"""Writes the list of changes for the download: CHANGELOG.md as plain text,
in the Windows code page (CP1252) with CR LF line ends, as Windows editors
read it. Headings become underlined lines, and the Markdown marks go:
backticks, bold, links (their address follows in brackets).
  changelog-txt.py CHANGELOG.md CHANGELOG.txt"""
import re
import sys

UNDERLINE = {1: "=", 2: "-", 3: "~"}


def plain(text):
    text = re.sub(r"\[([^\]]*)\]\(([^)]*)\)", r"\1 (\2)", text)
    text = re.sub(r"\*\*([^*]*)\*\*", r"\1", text)
    return text.replace("`", "")


def convert(markdown):
    out = []
    for line in markdown.splitlines():
        heading = re.match(r"^(#{1,3}) +(.*)$", line)
        if heading:
            level, title = len(heading.group(1)), plain(heading.group(2)).strip()
            if level == 2 and re.fullmatch(r"\d+\.\d+\.\d+", title):
                title = "Version " + title
            out += [title, UNDERLINE[level] * len(title)]
        else:
            out.append(plain(line))
    return "\r\n".join(out).rstrip("\r\n") + "\r\n"


source, target = sys.argv[1:]
with open(source, encoding="utf-8") as f:
    text = convert(f.read())
with open(target, "wb") as f:
    f.write(text.encode("cp1252"))
