#!/usr/bin/env python3
"""Every relative link and picture in README.md and docs/*.md names a file in the repository.

Links to the web (a scheme such as https:) and to a heading of the same page (#...) are left
alone; a link's own #heading part is dropped before the file is looked for.
"""
import os
import re
import sys

# [text](target) and ![alt](target), with an optional "title"; <img src="..."> as well.
MARKDOWN_LINK = re.compile(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)")
HTML_SOURCE = re.compile(r"<(?:img|a)\b[^>]*\b(?:src|href)=\"([^\"]+)\"", re.IGNORECASE)
SCHEME = re.compile(r"^[a-zA-Z][a-zA-Z0-9+.-]*:")


def pages(root):
    yield os.path.join(root, "README.md")
    docs = os.path.join(root, "docs")
    for name in sorted(os.listdir(docs)):
        if name.endswith(".md"):
            yield os.path.join(docs, name)


def strip_code(text):
    """Links inside code spans and fenced blocks are examples, not links."""
    text = re.sub(r"```.*?```", "", text, flags=re.DOTALL)
    return re.sub(r"`[^`\n]*`", "", text)


def broken_links(root, page):
    with open(page, encoding="utf-8") as f:
        text = strip_code(f.read())
    base = os.path.dirname(page)
    for lineno, line in enumerate(text.splitlines(), 1):
        for target in MARKDOWN_LINK.findall(line) + HTML_SOURCE.findall(line):
            if SCHEME.match(target) or target.startswith("#"):
                continue
            path = target.split("#", 1)[0]
            resolved = os.path.normpath(os.path.join(base, path))
            inside = os.path.commonpath([resolved, root]) == root
            if not inside or not os.path.exists(resolved):
                yield lineno, target


def main(root):
    root = os.path.abspath(root)
    failures = []
    for page in pages(root):
        for lineno, target in broken_links(root, page):
            failures.append(f"{os.path.relpath(page, root)}:{lineno}: {target}")
    for failure in failures:
        print("broken link:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
