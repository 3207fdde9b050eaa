#!/usr/bin/env python3
"""Writes the page in its two forms from index.html, zant.js and zant.wasm:

- the served index.html: zant.js inside it, so that the page's one request after the
  document is zant.wasm, which its head asks for (a preload and the compiling fetch);
- zant.html: zant.js and zant.wasm inside it (the module as base64), without the
  request for zant.wasm, one file that a browser opens from the file system, where it
  fetches nothing.

usage: single_page.py index.html zant.js zant.wasm served-index.html zant.html
"""
import base64
import re
import sys

SCRIPT_TAG = '<script src="zant.js"></script>'


def with_script(page, code, index_path, script_path):
    if page.count(SCRIPT_TAG) != 1:
        sys.exit(f"{index_path}: expected one {SCRIPT_TAG}")
    # "</" would end the script element early; the script is ours and has none.
    if "</script" in code:
        sys.exit(f"{script_path}: contains </script")
    return page.replace(SCRIPT_TAG, f"<script>\n{code}</script>")


def without_module_request(page, index_path):
    for pattern in (r'<link id="zant-preload"[^>]*>\n', r'<script id="zant-fetch">.*?</script>\n'):
        request = re.search(pattern, page)
        if not request:
            sys.exit(f"{index_path}: expected {pattern}")
        page = page.replace(request.group(0), "")
    return page


def main(index_path, script_path, module_path, served_path, single_path):
    with open(index_path, encoding="utf-8") as index:
        page = index.read()
    with open(script_path, encoding="utf-8") as script:
        code = script.read()
    with open(module_path, "rb") as module:
        encoded = base64.b64encode(module.read()).decode("ascii")
    with open(served_path, "w", encoding="utf-8") as served:
        served.write(with_script(page, code, index_path, script_path))
    single = without_module_request(page, index_path).replace(
        SCRIPT_TAG,
        f'<script id="zant-wasm" type="application/octet-stream">{encoded}</script>\n{SCRIPT_TAG}')
    with open(single_path, "w", encoding="utf-8") as output:
        output.write(with_script(single, code, index_path, script_path))


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    main(*sys.argv[1:])
