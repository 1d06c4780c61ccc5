"""polisher-fleet started on a free loopback port against a broker, stopped after."""
import os
import subprocess
import urllib.error
import urllib.request

from mqtt_rig import free_port, wait_for_port


class Fleet:
    def __init__(self, program, broker_port, workdir, broker_lines=""):
        self.port = free_port()
        config = f"{workdir}/fleet.toml"
        with open(os.open(config, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
            f.write(f'[broker]\nhost = "127.0.0.1"\nport = {broker_port}\n{broker_lines}')
        self.proc = subprocess.Popen([program, "--listen", f"127.0.0.1:{self.port}", "--config", config],
                                     stdout=subprocess.DEVNULL)
        wait_for_port(self.port)
        self.url = f"http://127.0.0.1:{self.port}"

    def get(self, path, method="GET"):
        """(status, headers, body) of a request."""
        try:
            with urllib.request.urlopen(urllib.request.Request(self.url + path, method=method), timeout=10) as r:
                return r.status, r.headers, r.read()
        except urllib.error.HTTPError as e:
            return e.code, e.headers, e.read()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)
