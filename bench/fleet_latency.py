#!/usr/bin/env python3
"""The dashboard's latency with 50 machines: from a status change published on the broker to the
change in the tile a headless chromium shows (wall clock, the same PC). 50 machines, each its own
connection to the broker, each changing its status 20 times at random moments (about 100 changes a
second in all); prints the median, p99 and worst latency in ms.
Usage: bench/fleet_latency.py [POLISHER-FLEET]   (default build/fleet/polisher-fleet)"""
import json
import os
import random
import sys
import tempfile
import time

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(root, "tests", "support"))
from browser import Browser  # noqa: E402
from fleet_rig import Fleet  # noqa: E402
from mqtt_rig import Broker, Client  # noqa: E402

program = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build", "fleet", "polisher-fleet")
machines, changes = 50, 20

# Each change's marker lands in the tile's run line; the page notes when it first shows.
observer = """
window.seen = {};
new MutationObserver(() => {
  for (const t of document.querySelectorAll('.tile .run')) {
    const m = t.textContent.match(/^mark (\\S+)$/);
    if (m && !(m[1] in window.seen)) window.seen[m[1]] = performance.timeOrigin + performance.now();
  }
}).observe(document.getElementById('tiles'), {childList: true, subtree: true, characterData: true});
"""


def status(name, text):
    return json.dumps({"online": True, "machine": name, "state": "running", "run": {"axis": "main", "text": text}})


with tempfile.TemporaryDirectory() as work, Broker() as broker:
    fleet = Fleet(program, broker.port, work)
    names = [f"m{i:02}" for i in range(machines)]
    clients = {n: Client(broker.port, f"bench-{n}") for n in names}
    for n in names:
        clients[n].publish(f"polisher/{n}/status", status(n, "start"))
    browser = Browser()
    page = browser.open(fleet.url + "/")
    browser.wait_for(page, f"document.querySelectorAll('.tile').length == {machines}")
    browser.evaluate(page, observer)
    sent = {}
    plan = sorted((random.uniform(0, changes / 2.0), n, k) for n in names for k in range(changes))
    start = time.time()
    for at, n, k in plan:
        delay = start + at - time.time()
        if delay > 0:
            time.sleep(delay)
        mark = f"{n}-{k}"
        sent[mark] = time.time() * 1000
        clients[n].publish(f"polisher/{n}/status", status(n, f"mark {mark}"))
    time.sleep(1.0)
    seen = browser.evaluate(page, "window.seen")
    # A change overtaken by the next one of its machine before the page painted counts as missed.
    latencies = sorted(seen[m] - sent[m] for m in sent if m in seen)
    missed = len(sent) - len(latencies)
    browser.close()
    for c in clients.values():
        c.close()
    fleet.stop()

def pick(p):
    return latencies[min(len(latencies) - 1, int(p * (len(latencies) - 1)))]

print(f"{len(sent)} changes of {machines} machines over {changes / 2:.0f} s; seen {len(latencies)}, overtaken {missed}")
print(f"latency ms: median {pick(0.5):.1f}, p99 {pick(0.99):.1f}, worst {latencies[-1]:.1f}")
