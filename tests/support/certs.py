"""A certificate authority and a broker's certificate for 127.0.0.1, made with openssl for one test."""
import os
import subprocess


def _openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def make_ca(folder, name):
    """(ca certificate, ca key) under folder."""
    crt, key = os.path.join(folder, f"{name}.crt"), os.path.join(folder, f"{name}.key")
    _openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", crt, "-days", "2",
             "-subj", f"/CN={name}")
    return crt, key


def make_server(folder, ca):
    """(certificate, key) for 127.0.0.1, signed by ca."""
    crt, key, csr = (os.path.join(folder, f"server.{x}") for x in ("crt", "key", "csr"))
    ext = os.path.join(folder, "server.ext")
    with open(ext, "w") as f:
        f.write("subjectAltName = IP:127.0.0.1\n")
    _openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=127.0.0.1")
    _openssl("x509", "-req", "-in", csr, "-CA", ca[0], "-CAkey", ca[1], "-CAcreateserial", "-out", crt, "-days", "2",
             "-extfile", ext)
    return crt, key
