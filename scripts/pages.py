#!/usr/bin/env python3
"""The pages the game ships in every language: the English pages in assets/pages are the source,
and their texts are messages of the catalogues under the context "page".

    pages.py messages PAGES_DIR OUT_POT
        writes every text of the pages as a message (for the catalogue check and for translators)
    pages.py translate PAGES_DIR LOCALE_DIR LANGUAGE...
        writes LOCALE_DIR/<language>/pages/, each page with its texts from LOCALE_DIR/<language>.mo,
        beside a copy of the pages' other files (the style sheet)

A message is a run of text and inline markup (links, code) inside one block of a page, its spaces
folded to one, or a title, aria-label or alt attribute. A run whose words are all inside <code>
(file names) is no message. A translation must keep the markup of its message, or the build stops.
"""
import gettext
import html
import html.parser
import pathlib
import re
import shutil
import sys

CONTEXT = "page"
INLINE = {"a", "code", "em", "strong", "b", "i", "span"}
ATTRIBUTES = ("title", "aria-label", "alt")
TAG = re.compile(r"<[^>]+>")


def has_words(text):
    return re.search(r"[^\W\d_]", html.unescape(text)) is not None


def fold(text):
    return " ".join(text.split())


class Messages(html.parser.HTMLParser):
    """Finds a page's messages as (start, end, msgid) spans of its source."""

    def __init__(self, source):
        super().__init__(convert_charrefs=False)
        self.source = source
        self.line_starts = [0]
        for line in source.splitlines(keepends=True):
            self.line_starts.append(self.line_starts[-1] + len(line))
        self.spans, self.run, self.raw = [], None, 0

    def here(self):
        line, column = self.getpos()
        return self.line_starts[line - 1] + column

    def flush(self):
        if self.run is not None:
            start, end = self.run, self.here()
            text = self.source[start:end]
            lead = len(text) - len(text.lstrip())
            text = text.strip()
            if has_words(re.sub(r"<code>.*?</code>", "", text, flags=re.S)):
                self.spans.append((start + lead, start + lead + len(text), fold(text)))
        self.run = None

    def extend(self):
        if self.run is None and not self.raw:
            self.run = self.here()

    def attributes(self, attrs):
        tag_start = self.here()
        tag = self.get_starttag_text()
        for name, value in attrs:
            if name in ATTRIBUTES and value and has_words(value):
                m = re.search(r'\b%s="([^"]*)"' % re.escape(name), tag)
                if m:
                    self.spans.append((tag_start + m.start(1), tag_start + m.end(1), m.group(1)))

    def handle_starttag(self, tag, attrs):
        if tag in INLINE:
            self.extend()
        else:
            self.flush()
            if tag in ("style", "script"):
                self.raw += 1
        self.attributes(attrs)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)

    def handle_endtag(self, tag):
        if tag in ("style", "script"):
            self.raw -= 1
        elif tag not in INLINE:
            self.flush()

    def handle_data(self, data):
        if data.strip():
            self.extend()

    handle_entityref = handle_charref = lambda self, name: self.extend()


def messages_of(page):
    source = page.read_text(encoding="utf-8")
    parser = Messages(source)
    parser.feed(source)
    parser.close()
    return source, parser.spans


def markup(text):
    return sorted(TAG.findall(text))


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_messages(pages_dir, out):
    seen = {}
    for page in sorted(pathlib.Path(pages_dir).glob("*.html")):
        source, spans = messages_of(page)
        for start, _, msgid in spans:
            line = source.count("\n", 0, start) + 1
            seen.setdefault(msgid, []).append(f"{page.parent.name}/{page.name}:{line}")
    text = 'msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
    for msgid, places in seen.items():
        text += f"\n#: {' '.join(places)}\nmsgctxt {quoted(CONTEXT)}\nmsgid {quoted(msgid)}\nmsgstr \"\"\n"
    pathlib.Path(out).write_text(text, encoding="utf-8")


def translate(pages_dir, locale_dir, language):
    with open(pathlib.Path(locale_dir) / f"{language}.mo", "rb") as f:
        catalogue = gettext.GNUTranslations(f)
    out = pathlib.Path(locale_dir) / language / "pages"
    shutil.rmtree(out, ignore_errors=True)
    out.mkdir(parents=True)
    problems = []
    for page in sorted(pathlib.Path(pages_dir).iterdir()):
        if page.suffix != ".html":
            shutil.copyfile(page, out / page.name)
            continue
        source, spans = messages_of(page)
        pieces, at = [], 0
        for start, end, msgid in spans:
            translated = catalogue.pgettext(CONTEXT, msgid)
            if f"{CONTEXT}\x04{msgid}" not in catalogue._catalog:
                print(f"pages.py: {page.name}: no {language} text for \"{msgid}\"; it stays English", file=sys.stderr)
            elif markup(translated) != markup(msgid):
                problems.append(f"{language}.po: the page text \"{msgid}\" must keep its markup {markup(msgid)}, "
                                f"its translation has {markup(translated)}")
            pieces += [source[at:start], translated]
            at = end
        pieces.append(source[at:])
        text = "".join(pieces).replace('<html lang="en">', f'<html lang="{language.replace("_", "-")}">', 1)
        (out / page.name).write_text(text, encoding="utf-8")
    if problems:
        sys.exit("\n".join(problems))


def main(argv):
    if len(argv) == 3 and argv[0] == "messages":
        write_messages(argv[1], argv[2])
    elif len(argv) >= 3 and argv[0] == "translate":
        for language in argv[3:]:
            translate(argv[1], argv[2], language)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
