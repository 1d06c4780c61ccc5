"""A real mosquitto on a free loopback port, and a small MQTT 3.1.1 client for the tests."""
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for_port(port, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.2):
                return
        except OSError:
            time.sleep(0.02)
    raise TimeoutError(f"nothing listens on 127.0.0.1:{port}")


class Broker:
    """mosquitto with `extra` configuration lines; stopped by stop() or at the end of a with block."""

    def __init__(self, extra="", port=None):
        self.dir = tempfile.mkdtemp(prefix="broker-")
        self.port = port or free_port()
        self.conf = os.path.join(self.dir, "mosquitto.conf")
        with open(self.conf, "w") as f:
            f.write("user root\n")  # as root it would read its files as the user mosquitto; the tests' files are theirs
            f.write(f"listener {self.port} 127.0.0.1\n")
            f.write(extra or "allow_anonymous true\n")
        self.proc = None
        self.start()

    def start(self):
        self.log = open(os.path.join(self.dir, "log"), "ab")
        self.proc = subprocess.Popen([shutil.which("mosquitto") or "/usr/sbin/mosquitto", "-c", self.conf],
                                     stdout=self.log, stderr=self.log)
        wait_for_port(self.port)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(10)
        self.log.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        shutil.rmtree(self.dir, ignore_errors=True)


def _text(s):
    b = s.encode() if isinstance(s, str) else s
    return struct.pack("!H", len(b)) + b


def _packet(kind, body):
    n, length = len(body), b""
    while True:
        byte, n = n % 128, n // 128
        length += bytes([byte | (0x80 if n else 0)])
        if not n:
            return bytes([kind]) + length + body


class Client:
    """Publishes at QoS 0 and records what it receives on its subscriptions."""

    def __init__(self, port, client_id, user=None, password=None):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
        flags = 0x02 | (0x80 if user else 0) | (0x40 if password else 0)
        body = _text("MQTT") + bytes([4, flags]) + struct.pack("!H", 60) + _text(client_id)
        if user:
            body += _text(user)
        if password:
            body += _text(password)
        self.sock.sendall(_packet(0x10, body))
        kind, data = self._read()
        if kind != 0x20 or data[1] != 0:
            raise ConnectionRefusedError(f"CONNACK {data!r}")
        self.buffer = b""

    def _read_exact(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise ConnectionError("broker closed the connection")
            data += chunk
        return data

    def _read(self):
        kind = self._read_exact(1)[0]
        length, shift = 0, 0
        while True:
            b = self._read_exact(1)[0]
            length |= (b & 0x7F) << shift
            shift += 7
            if not b & 0x80:
                break
        return kind, self._read_exact(length)

    def publish(self, topic, payload, retain=False):
        if isinstance(payload, str):
            payload = payload.encode()
        self.sock.sendall(_packet(0x30 | (1 if retain else 0), _text(topic) + payload))

    def subscribe(self, pattern):
        self.sock.sendall(_packet(0x82, struct.pack("!H", 1) + _text(pattern) + b"\x01"))
        while self._read()[0] != 0x90:
            pass

    def receive(self, timeout=10.0):
        """The next message as (topic, payload bytes, retained), acknowledging QoS 1."""
        self.sock.settimeout(timeout)
        while True:
            kind, data = self._read()
            if kind & 0xF0 != 0x30:
                continue
            n = struct.unpack("!H", data[:2])[0]
            topic, rest = data[2:2 + n].decode(), data[2 + n:]
            if kind & 0x06:
                ident, rest = rest[:2], rest[2:]
                self.sock.sendall(_packet(0x40, ident))
            return topic, rest, bool(kind & 0x01)

    def close(self):
        try:
            self.sock.sendall(_packet(0xE0, b""))
        finally:
            self.sock.close()


class Recorder:
    """Records every message on `pattern` from now on, on a thread of its own (retained ones it met
    on subscribing are kept apart, in `retained`)."""

    def __init__(self, port, pattern="polisher/#", user=None, password=None):
        import threading
        self.client = Client(port, f"recorder-{free_port()}", user, password)
        self.client.subscribe(pattern)
        self.messages, self.retained = [], []
        self.lock = threading.Lock()
        self.stopping = False
        self.thread = threading.Thread(target=self._run, daemon=True)
        self.thread.start()

    def _run(self):
        while not self.stopping:
            try:
                topic, payload, retained = self.client.receive(timeout=0.2)
            except (TimeoutError, socket.timeout):
                continue
            except (OSError, ConnectionError):
                return
            with self.lock:
                (self.retained if retained else self.messages).append((topic, payload.decode()))

    def wait_for(self, test, timeout=20.0):
        """The first message (topic, payload) for which test is true, waiting for it."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self.lock:
                for m in self.messages:
                    if test(*m):
                        return m
            time.sleep(0.02)
        return None

    def stop(self):
        self.stopping = True
        self.thread.join(5)
        self.client.close()
        return self.messages
