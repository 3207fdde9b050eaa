#!/usr/bin/env python3
"""Writes the page from index.html, zant.js and zant.wasm: zant.js and zant.wasm inside
it (the module as base64), one file that asks for nothing more. The same page is
written twice: as index.html for a web server (the document is its only request, and
the module is compiled as soon as the script runs, with no fetch to wait for) and as
zant.html, which a browser opens from the file system, where it fetches nothing.

usage: single_page.py index.html zant.js zant.wasm served-index.html zant.html
"""
import base64
import sys

SCRIPT_TAG = '<script src="zant.js"></script>'


def with_script(page, code, index_path, script_path):
    if page.count(SCRIPT_TAG) != 1:
        sys.exit(f"{index_path}: expected one {SCRIPT_TAG}")
    # "</" would end the script element early; the script is ours and has none.
    if "</script" in code:
        sys.exit(f"{script_path}: contains </script")
    return page.replace(SCRIPT_TAG, f"<script>\n{code}</script>")


def main(index_path, script_path, module_path, served_path, single_path):
    with open(index_path, encoding="utf-8") as index:
        page = index.read()
    with open(script_path, encoding="utf-8") as script:
        code = script.read()
    with open(module_path, "rb") as module:
        encoded = base64.b64encode(module.read()).decode("ascii")
    single = with_script(page.replace(
        SCRIPT_TAG,
        f'<script id="zant-wasm" type="application/octet-stream">{encoded}</script>\n{SCRIPT_TAG}'),
        code, index_path, script_path)
    for path in (served_path, single_path):
        with open(path, "w", encoding="utf-8") as output:
            output.write(single)


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
