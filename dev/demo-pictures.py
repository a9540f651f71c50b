#!/usr/bin/env python3
"""Takes the pictures of make demo's contest in headless Chromium, from a
loopback server of its site (WWW_DIR, as dev/demo.sh lays it out): the
standings page, with its table and chart, and the projector page, once it
fetched the standings. They are what the README shows; make pictures
copies them into doc/images.

    dev/demo-pictures.py CHROMIUM WWW_DIR OUT_DIR
"""

import functools
import http.server
import os
import sys
import threading

sys.dont_write_bytecode = True  # no __pycache__ in the sources
import testlib  # noqa: E402

testlib.name = "demo pictures"
# Each picture: its file, the page, the browser's window, and the time the
# page is given to fetch what it shows.
PICTURES = (("standings.png", "index.html", (900, 900), 1000),
            ("screen.png", "screen.html", (1280, 720), 3000))


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


def main():
    chromium, www, out = sys.argv[1:4]
    os.makedirs(out, exist_ok=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(QuietHandler, directory=www))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        for picture, page, (width, height), milliseconds in PICTURES:
            shot = os.path.join(out, picture)
            if os.path.exists(shot):
                os.remove(shot)
            testlib.run_chromium(chromium, f"http://127.0.0.1:{server.server_address[1]}/{page}",
                                 f"--window-size={width},{height}", f"--screenshot={shot}",
                                 f"--virtual-time-budget={milliseconds}")
            if not os.path.exists(shot) or os.path.getsize(shot) == 0:
                testlib.fail(f"Chromium took no picture of {page}")
            print(f"a picture of {page + ':':<16}{shot}")
    finally:
        server.shutdown()
        server.server_close()


if __name__ == "__main__":
    main()
