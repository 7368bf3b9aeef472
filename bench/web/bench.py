#!/usr/bin/python3
"""The web page's sizes and speed, as reported in docs/DEVELOPING.md:

- kurvex.wasm's size, raw and after gzip -9 (at most 400 KB gzipped);
- one drawing of the README's six formulas in headless Chromium
  (bench/web/bench.html running web_plot_bench.wasm, the page's flags)
  against the native build's BM_PlotSixFormulas (build/plot_bench), in
  three rounds taken in turn, the least of 3 x 12 repetitions each (within
  1.5 times the native time);
- the first screen: milliseconds from the page's navigation to the welcome
  screen on the canvas, served from 127.0.0.1 (within 300 ms), the least
  and the median of 7 loads.

Usage: bench/web/bench.py [REPO] after ./test.sh (or ./run.sh --web and a
native build with its benchmarks). Runs with Debian's python3, which has
python3-websocket."""
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile

repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(repo, "tests", "e2e"))
import web_cdp  # noqa: E402

web_tree = os.path.join(repo, "build-web")
site_wasm = os.path.join(web_tree, "site", "kurvex.wasm")
raw = open(site_wasm, "rb").read()
print("kurvex.wasm: %d bytes, %d after gzip -9" % (len(raw), len(gzip.compress(raw, 9))))



def native_drawing_us():
    """build/plot_bench's BM_PlotSixFormulas on one core, the least of 12
    repetitions, in microseconds."""
    native = subprocess.run(["taskset", "-c", "11", os.path.join(repo, "build", "plot_bench"),
                             "--benchmark_filter=BM_PlotSixFormulas$", "--benchmark_repetitions=12",
                             "--benchmark_format=json"], capture_output=True, text=True, check=True)
    runs = [b for b in json.loads(native.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    return min(b["real_time"] for b in runs)


work = tempfile.mkdtemp(prefix="kurvex-web-bench-")
served = os.path.join(work, "www")
shutil.copytree(os.path.join(web_tree, "site"), os.path.join(served, "site"))
os.makedirs(os.path.join(served, "bench"))
shutil.copy(os.path.join(web_tree, "bench", "web_plot_bench.wasm"), os.path.join(served, "bench"))
shutil.copy(os.path.join(repo, "bench", "web", "bench.html"), os.path.join(served, "bench"))
server = web_cdp.SiteServer(served)
browser = None
try:
    browser = web_cdp.Browser(work)
    # Three rounds, native and browser in turn, so that both meet the same
    # load of a shared machine; the least time of each counts.
    native_us = web_us = float("inf")
    for n in range(3):
        native_us = min(native_us, native_drawing_us())
        browser.open(server.url("bench/bench.html?round=%d" % n))
        result = json.loads(browser.wait_for("document.body.dataset.result", "the benchmark's result", timeout=120))
        web_us = min(web_us, result["least_us"])
    print("native drawing (build/plot_bench, least of 3 x 12 repetitions): %.1f us" % native_us)
    print("Chromium drawing (bench/web/bench.html, least of 3 x 12 repetitions): %.1f us, %.2f times the native time"
          % (web_us, web_us / native_us))
    firsts = []
    browser.call("Network.enable")
    browser.call("Network.setCacheDisabled", cacheDisabled=True)
    for n in range(7):
        browser.open(server.url("site/index.html?load=%d" % n))
        firsts.append(float(browser.wait_for("location.search === '?load=%d' && document.body &&"
                                             " document.body.dataset.firstScreenMs" % n, "the first screen")))
    firsts.sort()
    print("first screen after navigation: least %.0f ms, median %.0f ms" % (firsts[0], firsts[len(firsts) // 2]))
finally:
    if browser:
        browser.close()
    server.close()
    shutil.rmtree(work, ignore_errors=True)
