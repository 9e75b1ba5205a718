#!/usr/bin/env python3
"""The link check finds what is broken and passes over what is not a file link."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_links  # noqa: E402


class LinkCheck(unittest.TestCase):
    def broken(self, readme, files=()):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "docs", "screens"))
            for name in files:
                open(os.path.join(root, name), "w").close()
            with open(os.path.join(root, "README.md"), "w") as f:
                f.write(readme)
            return [t for _, t in check_links.broken_links(os.path.realpath(root), os.path.join(os.path.realpath(root), "README.md"))]

    def test_cases(self):
        cases = [
            ("[arch](docs/architecture.md)", ["docs/architecture.md"], []),
            ("[arch](docs/architecture.md#layers)", ["docs/architecture.md"], []),
            ("![home](docs/screens/home.png)", [], ["docs/screens/home.png"]),
            ('<img src="docs/screens/board.png" width="400">', [], ["docs/screens/board.png"]),
            ("[design](../shared/DESIGN.md)", [], ["../shared/DESIGN.md"]),
            ("[web](https://example.org/x) [top](#commands)", [], []),
            ("`[not a link](missing.md)`\n```\n[nor](this.md)\n```", [], []),
        ]
        for text, files, expected in cases:
            with self.subTest(text=text):
                self.assertEqual(self.broken(text, files), expected)


if __name__ == "__main__":
    unittest.main()
