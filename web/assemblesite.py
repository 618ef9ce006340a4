#!/usr/bin/python3
"""Gathers the site into one folder for any static host.

Every file whose name the game does not fix is given a name that carries a
hash of its content (main.js becomes main.1f2e3d4c5b.js), and every reference
to it in the other files is rewritten: a file's name then changes exactly
when its content or a file it names does, so a host may keep it for a year.
The fixed names are index.html, the manifest, the service worker and the
computer's pictures, which the game reads by their names. The page's module
script and the modules it imports are joined into one module (main.js),
without the comments on lines of their own. Each file but the pictures
(which a host may replace) is written beside a .gz and a .br of itself, for
a server that sends those (dist/web/nginx.conf). The service worker is
written last, with the list of the site's files and a cache named after
all of them, so that any change to any file is a new cache.

    assemblesite.py STAGED OUTPUT --fixed NAME... --pictures NAME... [--before-main SCRIPT]

--fixed names the site's files that keep their names, --pictures the
computer's pictures, which keep theirs too and which a host may replace or
leave out.
--before-main adds a script of the tests' to the page, run before the
page's own (the tests' build of the site). It is a classic script, run as
it is parsed, placed after the page's module script, which runs once the
page is parsed: so the browser asks for main.js as early as it does in the
site as served.
"""

import argparse
import gzip
import hashlib
import pathlib
import re
import shutil
import subprocess
import sys

TEXT = {".html", ".js", ".mjs", ".css", ".webmanifest"}
# What is built beside a .gz and a .br of itself, for a server that sends
# those (nginx's gzip_static and brotli_static).
COMPRESSED = TEXT | {".wasm", ".svg"}
SERVICE_WORKER = "sw.js"
SITE_FILES = "sitefiles.js"


def hashed_name(name, content):
    stem, _, suffix = name.rpartition(".")
    return f"{stem}.{hashlib.sha256(content).hexdigest()[:10]}.{suffix}"


def mention(name):
    """A reference to the file `name` in another file's text."""
    return re.compile(r"(?<![\w.-])" + re.escape(name) + r"(?![\w-])")


def rewrite(content, renamed):
    text = content.decode("utf-8")
    for name, new_name in renamed.items():
        text = mention(name).sub(new_name, text)
    return text.encode("utf-8")


def mentions(name, content, names):
    if pathlib.PurePath(name).suffix not in TEXT:
        return set()
    text = content.decode("utf-8")
    return {other for other in names if other != name and mention(other).search(text)}


def assemble(staged, fixed, pictures, before_main=None, core=None):
    """The site's files by name. `core`: a folder whose files (a build of the
    game's core under the same names) take the place of the staged ones."""
    files = {path.name: path.read_bytes() for path in sorted(staged.iterdir())
             if path.is_file() and path.name != SERVICE_WORKER + ".in"}
    for path in sorted(core.iterdir()) if core else []:
        if path.name not in files:
            sys.exit(f"assemblesite.py: {path.name} is not a file of the site to take the place of")
        files[path.name] = path.read_bytes()
    if before_main:
        files[before_main.name] = before_main.read_bytes()
        html = files["index.html"].decode("utf-8")
        main = '<script type="module" src="main.js"></script>'
        if main not in html:
            sys.exit("assemblesite.py: index.html has no main.js to run the tests' script before")
        files["index.html"] = html.replace(main, f'{main}\n<script src="{before_main.name}"></script>').encode()
    worker_template = (staged / (SERVICE_WORKER + ".in")).read_text(encoding="utf-8")

    # The names the game itself gives the page (its buttons' pictures) are
    # looked up in sitefiles.js: it lists every file that names no other.
    fixed = set(fixed) | set(pictures)
    leaves = {name: hashed_name(name, content) for name, content in files.items()
              if name not in fixed and pathlib.PurePath(name).suffix not in TEXT}
    listed = ",\n".join(f'    "{name}": "{leaves[name]}"' for name in sorted(leaves))
    files[SITE_FILES] = re.sub(r"export const siteFiles = \{\};", f"export const siteFiles = {{\n{listed},\n}};",
                               files[SITE_FILES].decode("utf-8")).encode("utf-8")

    # A file is named once every file it names is: the files it names first.
    renamed = {}
    pending = set(files) - fixed
    while pending:
        ready = sorted(name for name in pending if not mentions(name, files[name], pending))
        if not ready:
            sys.exit(f"assemblesite.py: these files name each other: {', '.join(sorted(pending))}")
        for name in ready:
            if pathlib.PurePath(name).suffix in TEXT and name != SITE_FILES:
                files[name] = rewrite(files[name], renamed)
            renamed[name] = hashed_name(name, files[name])
            pending.remove(name)
    site = {renamed.get(name, name): rewrite(content, renamed) if name in fixed and pathlib.PurePath(name).suffix in TEXT
            else content for name, content in files.items()}

    site = join_modules(site, renamed[ENTRY])

    version = hashlib.sha256()
    for name in sorted(site):
        version.update(name.encode() + b"\0" + hashlib.sha256(site[name]).digest())
    kept = ["./"] + sorted(name for name in site if name not in pictures)
    worker = (worker_template.replace("@CACHE_NAME@", "tavrolo-" + version.hexdigest()[:16])
              .replace("@HASHED_FILES@", ", ".join(f'"{name}"' for name in sorted(renamed.values())))
              .replace("@APP_FILES@", ", ".join(f'"{name}"' for name in kept))
              .replace("@PICTURES@", ", ".join(f'"{name}"' for name in sorted(pictures))))
    site[SERVICE_WORKER] = worker.encode("utf-8")
    return site


# The page's one module script, and how it and the modules it imports name
# each other: each of those is the site's own, by a name in the same folder.
ENTRY = "main.js"
IMPORT = re.compile(r'^import (?:(\w+)|\{([\w, ]+)\}) from "\./([\w.-]+)";\n', re.MULTILINE)
# Comments on lines of their own are for readers of the sources, not for players to download.
# (None of the site's modules has a string or template that runs over lines.)
WHOLE_LINE_COMMENT = re.compile(r"^[ \t]*//.*\n", re.MULTILINE)
EXPORT = re.compile(r"^export (?:default (\w+);\n?|(?:async )?(?:class|function|const|let) (\w+))", re.MULTILINE)


def module_body(name, text):
    """A module as a function's body: its own names kept to it, what it
    exports returned; and the modules it imports, in order."""
    imports = []
    exported = []

    def take_import(found):
        default, names, source = found.groups()
        imports.append(source)
        binding = f"{{default: {default}}}" if default else f"{{{names}}}"
        return f"const {binding} = {module_name(source)};\n"

    def take_export(found):
        default, declared = found.groups()
        exported.append(f"default: {default}" if default else declared)
        return "" if default else found.group(0)[len("export "):]

    text = EXPORT.sub(take_export, IMPORT.sub(take_import, WHOLE_LINE_COMMENT.sub("", text)))
    if re.search(r"^(import|export) ", text, re.MULTILINE):
        sys.exit(f"assemblesite.py: {name} imports or exports in a way the assembler does not join")
    return text, imports, exported


def unhashed(file_name):
    return re.sub(r"\.[0-9a-f]{10}(?=\.\w+$)", "", file_name)


def module_name(file_name):
    return "module_" + re.sub(r"\W", "_", file_name)


def join_modules(site, entry):
    """The module script `entry` and every module it imports, joined into
    one module, which the page asks for alone: one request and one script
    to compile before the first tick rather than a graph of them. Each
    module's own names stay its own, in a function of its own."""
    joined, seen = [], set()

    def add(name):
        if name in seen:
            return
        seen.add(name)
        body, imports, exported = module_body(name, site[name].decode("utf-8"))
        for source in imports:
            add(source)
        if name == entry:
            joined.append(body)
        else:
            joined.append(f"// {unhashed(name)}\nconst {module_name(name)} = (() => {{\n{body}\n"
                          f"return {{{', '.join(exported)}}};\n}})();\n")

    add(entry)
    site = {name: content for name, content in site.items() if name not in seen}
    main = "\n".join(joined).encode("utf-8")
    main_name = hashed_name(ENTRY, main)
    site[main_name] = main
    html = site["index.html"].decode("utf-8")
    for name in seen - {entry}:
        if mention(name).search(html):
            sys.exit(f"assemblesite.py: index.html still names {name}, which is joined into {ENTRY}")
    site["index.html"] = mention(entry).sub(main_name, html).encode("utf-8")
    return site


def brotli(content):
    """`content` compressed by Debian's brotli, at its best."""
    try:
        return subprocess.run(["brotli", "--best", "--stdout"], input=content, capture_output=True,
                              check=True).stdout
    except (OSError, subprocess.CalledProcessError) as error:
        sys.exit(f"assemblesite.py: cannot compress with brotli (Debian's package brotli): {error}")


def write(site, folder):
    """The site's files into `folder`, each beside a .gz and a .br of itself
    but the pictures, which whoever serves the game may replace."""
    for name, content in site.items():
        (folder / name).write_bytes(content)
        if pathlib.PurePath(name).suffix in COMPRESSED:
            (folder / (name + ".gz")).write_bytes(gzip.compress(content, 9, mtime=0))
            (folder / (name + ".br")).write_bytes(brotli(content))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("staged", type=pathlib.Path)
    parser.add_argument("output", type=pathlib.Path)
    parser.add_argument("--fixed", nargs="+", required=True)
    parser.add_argument("--pictures", nargs="+", required=True)
    parser.add_argument("--before-main", type=pathlib.Path)
    arguments = parser.parse_args()
    site = assemble(arguments.staged, arguments.fixed, arguments.pictures, arguments.before_main)
    shutil.rmtree(arguments.output, ignore_errors=True)
    arguments.output.mkdir(parents=True)
    write(site, arguments.output)


if __name__ == "__main__":
    main()
