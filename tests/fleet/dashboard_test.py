"""polisher-fleet against a real broker, its pages in a real headless browser."""
import json
import os

import jsonschema
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
import certs  # noqa: E402
from browser import Browser  # noqa: E402
from fleet_rig import Fleet  # noqa: E402
from mqtt_rig import Broker, Client  # noqa: E402

PROGRAM = os.environ["FLEET_PROGRAM"]


def status(state="idle", **fields):
    return json.dumps({"online": True, "state": state, **fields})


def schema(name):
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "docs", name)) as f:
        return jsonschema.Draft202012Validator(json.load(f))


class Dashboard(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.addClassCleanup(cls.work.cleanup)
        cls.broker = Broker()
        cls.addClassCleanup(cls.broker.stop)
        cls.fleet = Fleet(PROGRAM, cls.broker.port, cls.work.name)
        cls.addClassCleanup(cls.fleet.stop)
        cls.mqtt = Client(cls.broker.port, "test-publisher")
        cls.addClassCleanup(cls.mqtt.close)
        cls.browser = Browser()
        cls.addClassCleanup(cls.browser.close)
        cls.page = cls.browser.open(cls.fleet.url + "/")
        # The page follows /live once the broker's line shows.
        assert cls.browser.wait_for(cls.page, "document.getElementById('broker')?.textContent == 'connected to the broker'")

    def tile(self, name):
        """The tile's class and text as the browser shows them, or None."""
        return self.browser.evaluate(
            self.page, f"(() => {{ const t = document.getElementById({json.dumps('m-' + name)});"
                       "return t && [t.className, t.innerText, t.querySelectorAll('*').length]; })()")

    def dropped(self):
        _, _, metrics = self.fleet.get("/metrics")
        return int(re.search(rb"^polisher_fleet_messages_dropped_total (\d+)$", metrics, re.M).group(1))

    def wait_tile(self, name, text):
        found = self.browser.wait_for(
            self.page, f"(() => {{ const t = document.getElementById({json.dumps('m-' + name)});"
                       f"return t && t.innerText.includes({json.dumps(text)}); }})()")
        self.assertTrue(found, f"{name}: {self.tile(name)}")

    def test_three_machines_three_tiles(self):
        messages = [
            ("hall1-a", status("running", machine="hall1-a", recipe="brass 40", run={
                "axis": "main", "strokes": 233, "planned": 1611, "progress": 0.1446, "seconds_left": 6720,
                "text": "run: 233 of 1611 strokes, about 1 h 52 min left"},
                counters={"strokes_today": 233, "strokes_total": 9000, "run_seconds_total": 4000, "trips_total": 1})),
            ("hall1-b", status("alarm", machine="hall1-b",
                               alarms=[{"severity": "alarm", "text": "chip 0 (main axis) not responding"}])),
            ("hall1-c", status("idle", machine="hall1-c")),
            ("hall1-c", json.dumps({"online": False, "machine": "hall1-c"})),  # its last will
        ]
        for name, payload in messages:
            schema("status.schema.json").validate(json.loads(payload))
            self.mqtt.publish(f"polisher/{name}/status", payload, retain=True)
        self.wait_tile("hall1-a", "about 1 h 52 min left")
        self.wait_tile("hall1-b", "not responding")
        self.wait_tile("hall1-c", "offline since")
        a, b, c = (self.tile(n) for n in ("hall1-a", "hall1-b", "hall1-c"))
        self.assertEqual(a[0], "tile running")
        for words in ("online since", "recipe brass 40", "233 strokes today"):
            self.assertIn(words, a[1])
        self.assertEqual(self.browser.evaluate(self.page, "document.querySelector('#m-hall1-a progress').value"), 145)
        self.assertEqual(b[0], "tile alarm")
        self.assertEqual(c[0], "tile offline")

        # A browser that comes later sees the same, from the page alone.
        code, headers, body = self.fleet.get("/")
        self.assertEqual(code, 200)
        self.assertIn(b'class="tile running" id="m-hall1-a"', body)

    def test_hostile_messages_stay_text_or_are_dropped(self):
        markup = '<img src=x onerror="document.title=1"><script>document.title=2</script>'
        self.mqtt.publish("polisher/hostile/status", status("running\"><b", recipe=markup, run={"text": markup, "progress": 7},
                                                           alarms=[{"text": markup}, "not an alarm", {"text": 5}]))
        self.mqtt.publish("polisher/hostile/event", json.dumps({"kind": "alarm", "text": markup, "at": markup}))
        self.wait_tile("hostile", "<script>")
        shown = self.tile("hostile")
        self.assertEqual(shown[0], "tile idle")  # an unknown state is no class of the page's
        self.assertNotEqual(self.browser.evaluate(self.page, "document.title"), "1")
        self.assertEqual(self.browser.evaluate(self.page, "document.querySelectorAll('#tiles img, #tiles script, #tiles b').length"), 0)
        self.assertEqual(self.browser.evaluate(self.page, "document.querySelectorAll('#m-hostile progress').length"), 0)

        dropped = [
            ("polisher/hostile/status", "{" * 5000),                       # malformed
            ("polisher/hostile/status", "[1, 2]"),                         # not an object
            ("polisher/hostile/status", json.dumps({"state": "alarm"})),   # no online
            ("polisher/hostile/status", status(recipe="x" * 20000)),       # too large
            ("polisher/hostile/event", json.dumps({"kind": "alarm"})),     # no words
            ("polisher/<b>x<b>/status", status()),                         # not a machine's name
            ("polisher/" + "n" * 65 + "/status", status()),
        ]
        before = self.dropped()
        for topic, payload in dropped:
            self.mqtt.publish(topic, payload)
        self.mqtt.publish("polisher/hostile/status", status("homing", recipe="after"))
        self.wait_tile("hostile", "recipe after")
        self.assertEqual(self.tile("hostile")[0], "tile homing")
        self.assertEqual(self.dropped() - before, len(dropped))

        # The machine's page shows the event as text, and the policy forbids any script of its own.
        code, headers, page = self.fleet.get("/machine/hostile")
        self.assertEqual(code, 200)
        self.assertIn("script-src 'self'", headers["Content-Security-Policy"])
        self.assertNotIn(b"<script>document", page)
        self.assertIn(b"&lt;script&gt;document.title=2&lt;/script&gt;", page)
        tab = self.browser.open(self.fleet.url + "/machine/hostile")
        self.assertTrue(self.browser.wait_for(tab, "document.querySelector('table.events td:nth-child(3)') !== null"))
        self.assertEqual(self.browser.evaluate(tab, "document.querySelector('table.events td:nth-child(3)').textContent"), markup)
        self.assertNotEqual(self.browser.evaluate(tab, "document.title"), "2")

    def test_read_only(self):
        for method in ("POST", "PUT", "DELETE"):
            self.assertIn(self.fleet.get("/", method)[0], (404, 405), method)
        self.assertEqual(self.fleet.get("/machine/nobody")[0], 404)

    def test_metrics_pass_promtool(self):
        self.mqtt.publish("polisher/metered/status", status(
            "running", counters={"strokes_today": 3, "strokes_total": 12, "run_seconds_total": 61.5, "trips_total": 2},
            alarms=[{"text": "a"}, {"text": "b"}]))
        self.wait_tile("metered", "3 strokes today")
        _, headers, metrics = self.fleet.get("/metrics")
        self.assertTrue(headers["Content-Type"].startswith("text/plain; version=0.0.4"))
        check = subprocess.run(["promtool", "check", "metrics"], input=metrics, capture_output=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        for line in (b'polisher_strokes_total{machine="metered"} 12', b'polisher_run_seconds_total{machine="metered"} 61.5',
                     b'polisher_trips_total{machine="metered"} 2', b'polisher_active_alarms{machine="metered"} 2',
                     b'polisher_run_state{machine="metered",state="running"} 1',
                     b'polisher_run_state{machine="metered",state="idle"} 0'):
            self.assertIn(line + b"\n", metrics)

    def test_fifty_machines_each_change_reaches_its_tile(self):
        names = [f"line-{i:02}" for i in range(50)]
        for n in names:
            self.mqtt.publish(f"polisher/{n}/status", status("running", run={"text": "stroke 1", "progress": 0.0}))
        for n in names:
            self.wait_tile(n, "stroke 1")
        for n in names:
            self.mqtt.publish(f"polisher/{n}/status", status("alarm", alarms=[{"text": f"trip on {n}"}]))
        all_changed = " && ".join(
            f"(document.getElementById('m-{n}')?.innerText.includes('trip on {n}'))" for n in names)
        self.assertTrue(self.browser.wait_for(self.page, all_changed))


@unittest.skipUnless(os.environ.get("POLISHER_PROGRAM"), "needs the polisher program")
class FiftySessions(unittest.TestCase):
    """Fifty scripted sessions of the program publishing at once, each under its own name: every
    one's run and end reach its tile and its page."""

    def test_fifty_sessions(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        broker = Broker()
        self.addCleanup(broker.stop)
        fleet = Fleet(PROGRAM, broker.port, work.name)
        self.addCleanup(fleet.stop)
        browser = Browser()
        self.addCleanup(browser.close)
        page = browser.open(fleet.url + "/")
        self.assertTrue(browser.wait_for(page, "document.getElementById('broker')?.textContent == 'connected to the broker'"))
        script = os.path.join(os.path.dirname(__file__), "..", "scripts", "main_run.script")
        sessions = []
        for i in range(50):
            telemetry = os.path.join(work.name, f"t{i}.toml")
            with open(telemetry, "w") as f:
                f.write(f'machine = "line-{i:02}"\n[broker]\nhost = "127.0.0.1"\nport = {broker.port}\n')
            sessions.append(subprocess.Popen([os.environ["POLISHER_PROGRAM"], "--script", script, "--telemetry", telemetry],
                                             env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.assertEqual([p.wait(120) for p in sessions], [0] * 50)
        every = " && ".join(f"document.getElementById('m-line-{i:02}')?.className == 'tile offline'" for i in range(50))
        self.assertTrue(browser.wait_for(page, every))
        code, _, body = fleet.get("/machine/line-07")
        self.assertEqual(code, 200)
        self.assertIn(b"run ended: main axis, 11 strokes", body)
        self.assertIn(b"run ended at stroke 11 (stroke limit)", body)


class BrokerLink(unittest.TestCase):
    """The link to the broker as the page tells it: a login refused, a TLS handshake that fails, and both right."""

    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.addCleanup(self.work.cleanup)
        d = self.work.name
        self.ca = certs.make_ca(d, "shop-ca")
        self.other_ca = certs.make_ca(d, "other-ca")
        server = certs.make_server(d, self.ca)
        passwords = os.path.join(d, "passwords")
        subprocess.run(["mosquitto_passwd", "-b", "-c", passwords, "fleet", "right"], check=True, capture_output=True)
        self.broker = Broker(f"allow_anonymous false\npassword_file {passwords}\n"
                             f"cafile {self.ca[0]}\ncertfile {server[0]}\nkeyfile {server[1]}\n")
        self.addCleanup(self.broker.stop)

    def link(self, ca, password):
        secret = os.path.join(self.work.name, "secret")
        with open(secret, "w") as f:
            f.write(password + "\n")
        os.chmod(secret, 0o600)
        fleet = Fleet(PROGRAM, self.broker.port, self.work.name,
                      (f'ca_file = "{ca}"\n' if ca else "") + f'user = "fleet"\npassword_file = "{secret}"\n')
        try:
            end = time.monotonic() + 20
            while time.monotonic() < end:
                line = re.search(rb'<p id="broker"[^>]*>([^<]*)</p>', fleet.get("/")[2]).group(1).decode()
                if line != "connecting to the broker":
                    return line
                time.sleep(0.05)
            return line
        finally:
            fleet.stop()

    def test_links(self):
        self.assertEqual(self.link(self.ca[0], "right"), "connected to the broker")
        self.assertEqual(self.link(self.ca[0], "wrong"), "the broker refused the login (Connection Refused: not authorised.), retrying")
        tls = self.link(self.other_ca[0], "right")
        self.assertRegex(tls, r"^TLS with the broker failed \(.*certificate verify failed\), retrying$")
        self.broker.stop()
        self.assertEqual(self.link(None, "right"), "broker unreachable, retrying (Connection refused)")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
