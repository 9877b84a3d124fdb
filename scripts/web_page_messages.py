#!/usr/bin/env python3
"""Writes the web page's own texts in every language of po/ as page-messages.js, which the page
reads before loader.js: the messages loader.js marks with T(...), as the catalogues translate them.

    python3 scripts/web_page_messages.py web/loader.js po OUT.js

gettext's own tools pick the page's messages out of each catalogue (xgettext, msgmerge, msgfmt);
Python's gettext module reads the result.
"""
import gettext
import json
import pathlib
import subprocess
import sys
import tempfile


def main(loader, po_dir, out):
    with tempfile.TemporaryDirectory() as tmp:
        pot = pathlib.Path(tmp) / "page.pot"
        subprocess.run(["xgettext", "--language=JavaScript", "--from-code=UTF-8", "--keyword=T", "-o", str(pot), loader],
                       check=True)
        catalogues = {}
        for po in sorted(pathlib.Path(po_dir).glob("*.po")):
            merged, mo = pathlib.Path(tmp) / (po.stem + ".po"), pathlib.Path(tmp) / (po.stem + ".mo")
            subprocess.run(["msgmerge", "--quiet", "--no-fuzzy-matching", "-o", str(merged), str(po), str(pot)], check=True)
            subprocess.run(["msgfmt", "--check", "-o", str(mo), str(merged)], check=True)
            with open(mo, "rb") as f:
                catalog = gettext.GNUTranslations(f)._catalog
            catalogues[po.stem] = {k: v for k, v in sorted(catalog.items()) if k and v}
    text = "// Written by scripts/web_page_messages.py from po/: the page's own texts per language.\n"
    text += "window.snakePageMessages = " + json.dumps(catalogues, ensure_ascii=False, indent=1) + ";\n"
    pathlib.Path(out).write_text(text, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: web_page_messages.py LOADER_JS PO_DIR OUT_JS")
    main(*sys.argv[1:])
