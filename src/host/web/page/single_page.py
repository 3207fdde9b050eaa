#!/usr/bin/env python3
"""Writes zant.html: index.html with zant.js and zant.wasm inside it (the module as
base64) and without its request for zant.wasm, one file that a browser opens from the
file system, where it fetches nothing.

usage: single_page.py index.html zant.js zant.wasm zant.html
"""
import base64
import re
import sys


def main(index_path, script_path, module_path, output_path):
    with open(index_path, encoding="utf-8") as index:
        page = index.read()
    with open(script_path, encoding="utf-8") as script:
        code = script.read()
    with open(module_path, "rb") as module:
        encoded = base64.b64encode(module.read()).decode("ascii")
    tag = '<script src="zant.js"></script>'
    if page.count(tag) != 1:
        sys.exit(f"{index_path}: expected one {tag}")
    # The served page asks for zant.wasm from its head; this one holds it.
    fetch = re.search(r'<script id="zant-fetch">.*?</script>\n', page)
    if not fetch:
        sys.exit(f"{index_path}: expected the script zant-fetch")
    page = page.replace(fetch.group(0), "")
    # "</" would end the script element early; the script is ours and has none.
    if "</script" in code:
        sys.exit(f"{script_path}: contains </script")
    inlined = (f'<script id="zant-wasm" type="application/octet-stream">{encoded}</script>\n'
               f"<script>\n{code}</script>")
    with open(output_path, "w", encoding="utf-8") as output:
        output.write(page.replace(tag, inlined))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
