"""polisher publishing to a real mosquitto: what it sends, and that nothing it meets on the way
changes what the machine does."""
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import jsonschema

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "support"))
import certs  # noqa: E402
from mqtt_rig import Broker, Recorder, free_port, wait_for_port  # noqa: E402

PROGRAM = os.environ["POLISHER_PROGRAM"]
SCRIPT = os.path.join(here, "..", "scripts", "main_run.script")
DOCS = os.path.join(here, "..", "..", "docs")
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")


def schema(name):
    with open(os.path.join(DOCS, name)) as f:
        return jsonschema.Draft202012Validator(json.load(f))


def running(topic, payload):
    """A status with a run on (its state may be an alarm: on a loaded machine a real-time session may
    find a chip slow to answer)."""
    return topic.endswith("/status") and '"run":{"axis":"main"' in payload


class Session:
    """A folder for one test's files: the telemetry file, traces, journals, scripts."""

    def __init__(self, case):
        self.dir = tempfile.mkdtemp(prefix="telemetry-")
        case.addCleanup(subprocess.run, ["rm", "-rf", self.dir])

    def path(self, name):
        return os.path.join(self.dir, name)

    def telemetry(self, port, extra="", mode=0o600, name="press-7"):
        path = self.path("telemetry.toml")
        with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode), "w") as f:
            f.write(f'machine = "{name}"\n[broker]\nhost = "127.0.0.1"\nport = {port}\nkeepalive = 5\n{extra}')
        os.chmod(path, mode)
        return path

    def script(self, text):
        path = self.path("session.script")
        with open(path, "w") as f:
            f.write(text)
        return path

    def play(self, *args, script=SCRIPT, trace="trace"):
        """(exit status, trace text) of polisher --script."""
        out = self.path(trace)
        r = subprocess.run([PROGRAM, "--script", script, "--trace", out, *args], env=ENV, capture_output=True, timeout=120)
        with open(out) as f:
            return r.returncode, f.read()


class Publishing(unittest.TestCase):
    def setUp(self):
        self.broker = Broker()
        self.addCleanup(self.broker.stop)
        self.s = Session(self)

    def test_same_messages_every_run_each_valid_and_the_trace_unchanged(self):
        status_schema, event_schema = schema("status.schema.json"), schema("event.schema.json")
        plain = self.s.play(trace="plain")
        runs = []
        for n in range(2):
            recorder = Recorder(self.broker.port)
            published = self.s.play("--telemetry", self.s.telemetry(self.broker.port), trace=f"published{n}")
            self.assertEqual(published, plain, "a session that publishes gives the same trace and status")
            # The last message, the offline status, tells that the session has said all.
            self.assertTrue(recorder.wait_for(lambda t, p: t.endswith("/status") and not json.loads(p)["online"]))
            runs.append(recorder.stop())
        self.assertEqual(runs[0], runs[1])
        kinds = []
        for topic, payload in runs[0]:
            message = json.loads(payload)
            if topic == "polisher/press-7/status":
                status_schema.validate(message)
            else:
                self.assertEqual(topic, "polisher/press-7/event")
                event_schema.validate(message)
                kinds.append(message["kind"])
        self.assertEqual([json.loads(p)["seq"] for t, p in runs[0] if t.endswith("/event")], list(range(1, len(kinds) + 1)))
        self.assertEqual(kinds, ["started", "homing", "output", "output", "run_started", "homing", "run_ended", "run_started",
                                 "run_ended"])
        states = [json.loads(p)["state"] for t, p in runs[0] if t.endswith("/status")]
        self.assertIn("running", states)
        running = next(json.loads(p) for t, p in runs[0] if t.endswith("/status") and '"strokes":5' in p)
        self.assertEqual((running["run"]["strokes"], running["run"]["planned"]), (5, 11))
        self.assertTrue(running["run"]["text"].startswith("run: 5 of 11 strokes"), running["run"]["text"])
        # What the broker keeps for a dashboard that comes later: the last status, offline.
        late = Recorder(self.broker.port)
        time.sleep(0.3)
        self.assertEqual(len(late.retained), 1)
        self.assertFalse(json.loads(late.retained[0][1])["online"])
        late.stop()

    def test_counters_from_the_history(self):
        history = self.s.path("history.db")
        totals = []
        for n in range(2):
            recorder = Recorder(self.broker.port)
            self.assertEqual(self.s.play("--telemetry", self.s.telemetry(self.broker.port), "--history", history)[0], 0)
            self.assertTrue(recorder.wait_for(lambda t, p: t.endswith("/status") and not json.loads(p)["online"]))
            statuses = [json.loads(p) for t, p in recorder.stop() if t.endswith("/status")]
            for status in statuses:
                schema("status.schema.json").validate(status)
            totals.append((statuses[0]["counters"]["strokes_total"], statuses[-1]["counters"]["strokes_total"]))
            self.assertEqual(statuses[-1]["counters"]["trips_total"], 0)
            self.assertGreater(statuses[-1]["counters"]["run_seconds_total"], 50)
        self.assertEqual(totals, [(0, 11), (11, 22)])
        # Without a history there are no counters to tell.
        recorder = Recorder(self.broker.port)
        self.s.play("--telemetry", self.s.telemetry(self.broker.port))
        self.assertTrue(recorder.wait_for(lambda t, p: t.endswith("/status") and not json.loads(p)["online"]))
        self.assertFalse(any("counters" in json.loads(p) for t, p in recorder.stop() if t.endswith("/status")))

    def test_recipe_in_force(self):
        recipe = self.s.path("12-inch bar.recipe")
        script = self.s.script(f'click xMain.Command2\nrecipe-save "{recipe}"\nrecipe-open "{recipe}"\nclick Traj_form.Exit\n')
        recorder = Recorder(self.broker.port)
        self.assertEqual(self.s.play("--telemetry", self.s.telemetry(self.broker.port), script=script)[0], 0)
        self.assertTrue(recorder.wait_for(lambda t, p: t.endswith("/status") and not json.loads(p)["online"]))
        messages = [(t, json.loads(p)) for t, p in recorder.stop()]
        events = [m for t, m in messages if t.endswith("/event")]
        self.assertEqual([e["kind"] for e in events if e["kind"].startswith("recipe")], ["recipe_saved", "recipe_opened"])
        self.assertTrue(next(e for e in events if e["kind"] == "recipe_opened")["text"].startswith("recipe opened: 12-inch bar"))
        self.assertEqual([m for t, m in messages if t.endswith("/status")][-1]["recipe"], "12-inch bar")
        self.assertIn("exit", [e["kind"] for e in events])
        for t, m in messages:
            schema("event.schema.json" if t.endswith("/event") else "status.schema.json").validate(m)

    def test_a_broker_stopped_or_gone_changes_nothing_the_machine_does(self):
        plain = self.s.play(trace="plain")
        journal = self.s.path("journal")
        os.kill(self.broker.proc.pid, signal.SIGSTOP)  # accepts connections, answers nothing
        try:
            stopped = self.s.play("--telemetry", self.s.telemetry(self.broker.port), trace="stopped")
        finally:
            os.kill(self.broker.proc.pid, signal.SIGCONT)
        self.assertEqual(stopped, plain)
        self.broker.stop()
        gone = self.s.play("--telemetry", self.s.telemetry(self.broker.port), "--journal", journal, trace="gone")
        self.assertEqual(gone, plain)
        with open(journal) as f:
            self.assertIn("warning: telemetry: broker unreachable, retrying (Connection refused)", f.read())


class Links(unittest.TestCase):
    """A running program: its last will, a broker restarted under it, TLS and logins."""

    def setUp(self):
        self.s = Session(self)

    def start(self, telemetry, journal=None):
        script = self.s.script("click xMain.Command2\nclick Traj_form.Run_Main\nwait 600s\n")
        args = [PROGRAM, "--script", script, "--real-time", "--telemetry", telemetry]
        if journal:
            args += ["--journal", journal]
        p = subprocess.Popen(args, env=ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: p.poll() is None and (p.kill(), p.wait()))
        return p

    def test_last_will_and_a_broker_restarted(self):
        broker = Broker()
        self.addCleanup(lambda: broker.stop())
        journal = self.s.path("journal")
        recorder = Recorder(broker.port)
        program = self.start(self.s.telemetry(broker.port), journal)
        self.assertTrue(recorder.wait_for(running))
        # The broker killed and started again on its port: the program comes back and publishes again.
        recorder.stop()
        broker.stop()
        time.sleep(0.5)
        broker.start()
        recorder = Recorder(broker.port)
        self.assertTrue(recorder.wait_for(running, timeout=30))
        with open(journal) as f:
            self.assertIn("warning: telemetry: broker unreachable, retrying", f.read())
        # Killed without a word: the broker tells the dashboards, within one and a half keep-alives (5 s).
        program.send_signal(signal.SIGKILL)
        program.wait()
        gone = time.monotonic()
        will = recorder.wait_for(lambda t, p: json.loads(p) == {"online": False, "machine": "press-7"}, timeout=15)
        self.assertIsNotNone(will)
        self.assertLess(time.monotonic() - gone, 9)
        recorder.stop()

    def test_tls_and_logins(self):
        d = self.s.dir
        ca, other = certs.make_ca(d, "shop-ca"), certs.make_ca(d, "other-ca")
        server = certs.make_server(d, ca)
        passwords = self.s.path("passwords")
        subprocess.run(["mosquitto_passwd", "-b", "-c", passwords, "press-7", "right"], check=True, capture_output=True)
        plain = free_port()  # for the test's recorder, which speaks no TLS
        broker = Broker(f"allow_anonymous false\npassword_file {passwords}\ncafile {ca[0]}\ncertfile {server[0]}\n"
                        f"keyfile {server[1]}\nlistener {plain} 127.0.0.1\n")
        self.addCleanup(broker.stop)
        secret = self.s.path("secret")

        def login(password, ca_file, mode=0o600):
            with open(secret, "w") as f:
                f.write(password + "\n")
            os.chmod(secret, mode)
            return self.s.telemetry(broker.port, f'ca_file = "{ca_file}"\nuser = "press-7"\npassword_file = "{secret}"\n')

        def journal_says(journal, words):
            end = time.monotonic() + 15
            while time.monotonic() < end:
                if os.path.exists(journal):
                    with open(journal) as f:
                        if words in f.read():
                            return True
                time.sleep(0.05)
            return False

        wait_for_port(plain)
        recorder = Recorder(plain, user="press-7", password="right")
        journal = self.s.path("journal-right")
        program = self.start(login("right", ca[0]), journal)
        self.assertTrue(recorder.wait_for(running))
        program.send_signal(signal.SIGTERM)
        program.wait(20)
        recorder.stop()
        for password, ca_file, words in (("wrong", ca[0], "alarm: telemetry: the broker refused the login"),
                                         ("right", other[0], "alarm: telemetry: TLS with the broker failed")):
            journal = self.s.path(f"journal-{password}")
            program = self.start(login(password, ca_file), journal)
            self.assertTrue(journal_says(journal, words), words)
            program.send_signal(signal.SIGTERM)
            program.wait(20)

        # A password file, or a telemetry file that names one, that others may read: refused before
        # any file is opened (the trace is not made), status 2.
        for exposed in ("password", "telemetry"):
            telemetry = login("right", ca[0], 0o644 if exposed == "password" else 0o600)
            if exposed == "telemetry":
                os.chmod(telemetry, 0o640)
            trace = self.s.path(f"refused-{exposed}")
            r = subprocess.run([PROGRAM, "--script", SCRIPT, "--trace", trace, "--telemetry", telemetry], env=ENV,
                               capture_output=True, text=True)
            self.assertEqual(r.returncode, 2)
            self.assertIn("holds or names a password and others may read it", r.stderr)
            self.assertFalse(os.path.exists(trace))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
