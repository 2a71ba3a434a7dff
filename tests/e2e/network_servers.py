"""The real servers of the network tests, each started by a test on loopback and stopped after
it: a test CA and server certificates made by openssl, nginx terminating TLS in front of the demo
shop, tinyproxy, and the Wine prefix's trust and proxy settings (registry values that are taken
out again, since the worker's prefix serves the other test files too).

nginx passes every reply on chunked, in small pieces and with `Connection: close`: sub_filter
(which drops the Content-Length) turns the shop's own http addresses in its replies into the
https origin, so the QR picture and remote pictures come through nginx as well.
"""

import hashlib
import os
import subprocess
import textwrap

from harness import end_process, port_in_use, wait_until, wine_setup

HTTPS_PORT = 18443            # the origin built into the https programs: https://localhost:18443
HTTPS_ORIGIN = f"https://localhost:{HTTPS_PORT}"
PROXY_PORT = 18888
# Wine chooses the proxy by host name alone: the proxy on 127.0.0.1, the shop on localhost.
PROXY_HOST = "127.0.0.1"

ROOT_STORE = r"HKLM\Software\Microsoft\SystemCertificates\Root\Certificates"
CONNECTIONS = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings\Connections"


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True, capture_output=True, timeout=60)


class TestCa:
    """A CA made at test time and the server certificates it signs (and one it does not)."""

    def __init__(self, folder):
        self.folder = str(folder)
        os.makedirs(self.folder, exist_ok=True)
        open(os.path.join(self.folder, "index.txt"), "w").close()
        with open(os.path.join(self.folder, "serial"), "w") as f:
            f.write("1000\n")
        with open(os.path.join(self.folder, "ca.cnf"), "w") as f:
            f.write(textwrap.dedent(f"""\
                [ca]
                default_ca = test_ca
                [test_ca]
                database = {self.folder}/index.txt
                new_certs_dir = {self.folder}
                serial = {self.folder}/serial
                default_md = sha256
                policy = any_name
                unique_subject = no
                [any_name]
                commonName = supplied
                [server]
                basicConstraints = critical, CA:FALSE
                keyUsage = critical, digitalSignature, keyEncipherment
                extendedKeyUsage = serverAuth
                subjectAltName = $ENV::SERVER_NAMES
                """))
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
                "-days", "2", "-subj", "/CN=Shopfront Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=self.folder)
        self.pem = os.path.join(self.folder, "ca.pem")

    def server(self, name, host="localhost", start=None, end=None):
        """A key and certificate for `host` signed by the CA: (certificate, key). `start` and
        `end` (YYYYMMDDHHMMSSZ) set its validity, else from now for two days."""
        key, csr, cert = (os.path.join(self.folder, f"{name}.{ext}") for ext in ("key", "csr", "pem"))
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", f"/CN={host}",
                cwd=self.folder)
        dates = ["-startdate", start, "-enddate", end] if start else ["-days", "2"]
        subprocess.run(["openssl", "ca", "-batch", "-config", "ca.cnf", "-extensions", "server", "-cert", "ca.pem",
                        "-keyfile", "ca.key", "-in", csr, "-out", cert, *dates], cwd=self.folder, check=True,
                       capture_output=True, timeout=60, env=dict(os.environ, SERVER_NAMES=f"DNS:{host}"))
        return cert, key

    def self_signed(self, name, host="localhost"):
        """A certificate for `host` that signs itself: trusted by nobody."""
        key, cert = (os.path.join(self.folder, f"{name}.{ext}") for ext in ("key", "pem"))
        openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                "-subj", f"/CN={host}", "-addext", f"subjectAltName=DNS:{host}", cwd=self.folder)
        return cert, key


def der_of(pem_path):
    return subprocess.run(["openssl", "x509", "-in", pem_path, "-outform", "DER"], check=True,
                          capture_output=True, timeout=30).stdout


def wine_reg(prefix, display, *args):
    env = wine_setup.wine_env(prefix, display)
    # No pipes: Wine's helper processes started with the first command inherit them and stay.
    subprocess.run([wine_setup.WINE64, "reg", *args], env=env, check=True, stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


class PrefixTrust:
    """The CA trusted in the Wine prefix's Root store while it lives (`with`)."""

    def __init__(self, prefix, display, ca_pem):
        self.prefix, self.display = prefix, display
        der = der_of(ca_pem)
        self.key = ROOT_STORE + "\\" + hashlib.sha1(der).hexdigest().upper()
        # The store's blob: the certificate property (0x20), a reserved 1, the length, the DER.
        self.blob = (0x20).to_bytes(4, "little") + (1).to_bytes(4, "little") + len(der).to_bytes(4, "little") + der

    def __enter__(self):
        wine_reg(self.prefix, self.display, "add", self.key, "/v", "Blob", "/t", "REG_BINARY", "/d",
                 self.blob.hex().upper(), "/f")
        return self

    def __exit__(self, *exc):
        wine_reg(self.prefix, self.display, "delete", self.key, "/f")


class UserProxy:
    """The user's proxy set in the prefix's Internet settings while it lives (`with`): the binary
    DefaultConnectionSettings that WinHttpGetIEProxyConfigForCurrentUser reads. `server` names a
    proxy, `script` the address of an automatic-configuration script."""

    def __init__(self, prefix, display, server="", bypass="", script=""):
        self.prefix, self.display = prefix, display

        def counted(text):
            data = text.encode("ascii")
            return len(data).to_bytes(4, "little") + data
        # Flags: 1 direct, 2 a named proxy, 4 a script address.
        flags = 1 | (2 if server else 0) | (4 if script else 0)
        # Version 0x46, a change counter, the flags, then the proxy, the bypass list and the
        # script address, each with its length.
        self.value = ((0x46).to_bytes(4, "little") + (1).to_bytes(4, "little") + flags.to_bytes(4, "little")
                      + counted(server) + counted(bypass) + counted(script))

    def __enter__(self):
        wine_reg(self.prefix, self.display, "add", CONNECTIONS, "/v", "DefaultConnectionSettings", "/t",
                 "REG_BINARY", "/d", self.value.hex().upper(), "/f")
        return self

    def __exit__(self, *exc):
        wine_reg(self.prefix, self.display, "delete", CONNECTIONS, "/v", "DefaultConnectionSettings", "/f")


class Nginx:
    """nginx on 127.0.0.1:HTTPS_PORT with TLS 1.2 and the given certificate, passing requests to
    the demo shop; its access log names the TLS protocol and how each reply was framed.
    `locations` (nginx directives) come before the location that passes everything on."""

    def __init__(self, folder, cert, key, shop_port, locations=""):
        self.folder = str(folder)
        os.makedirs(os.path.join(self.folder, "temp"), exist_ok=True)
        self.access_log = os.path.join(self.folder, "access.log")
        self.config = os.path.join(self.folder, "nginx.conf")
        temp = os.path.join(self.folder, "temp")
        with open(self.config, "w") as f:
            f.write(textwrap.dedent(f"""\
                daemon off;
                master_process off;
                worker_processes 1;
                pid {self.folder}/nginx.pid;
                error_log {self.folder}/error.log info;
                events {{ worker_connections 64; }}
                http {{
                    log_format shop '$remote_addr "$request" $status $ssl_protocol '
                                    'length=$sent_http_content_length coding=$sent_http_transfer_encoding '
                                    'connection=$sent_http_connection';
                    access_log {self.access_log} shop;
                    client_body_temp_path {temp}/body;
                    proxy_temp_path {temp}/proxy;
                    fastcgi_temp_path {temp}/fastcgi;
                    uwsgi_temp_path {temp}/uwsgi;
                    scgi_temp_path {temp}/scgi;
                    keepalive_timeout 0;
                    server {{
                        listen 127.0.0.1:{HTTPS_PORT} ssl;
                        server_name localhost;
                        ssl_certificate {cert};
                        ssl_certificate_key {key};
                        ssl_protocols TLSv1.2;
                        {locations}
                        location / {{
                            proxy_pass http://127.0.0.1:{shop_port};
                            proxy_buffering off;
                            proxy_buffer_size 1k;
                            sub_filter 'http://127.0.0.1:{shop_port}' '{HTTPS_ORIGIN}';
                            sub_filter_once off;
                            sub_filter_types *;
                        }}
                    }}
                }}
                """))
        self.out = os.path.join(self.folder, "nginx.out")
        self.proc = None

    def start(self):
        if port_in_use(HTTPS_PORT):
            raise RuntimeError(f"port {HTTPS_PORT} is taken")
        with open(self.out, "ab") as out:
            self.proc = subprocess.Popen(["nginx", "-p", self.folder, "-c", self.config], stdout=out, stderr=out,
                                         stdin=subprocess.DEVNULL)
        wait_until(lambda: self.proc.poll() is not None or port_in_use(HTTPS_PORT), 15, what="nginx to listen")
        if self.proc.poll() is not None:
            raise RuntimeError(f"nginx ended at start; see {self.out} and {self.folder}/error.log")
        return self

    def stop(self):
        if self.proc:
            end_process(self.proc)
        self.proc = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def lines(self):
        if not os.path.exists(self.access_log):
            return []
        with open(self.access_log, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()


class Tinyproxy:
    """tinyproxy on PROXY_HOST:PROXY_PORT, letting CONNECT through to the https port only; with
    `password` it asks every client for one (407)."""

    def __init__(self, folder, password=None):
        self.folder = str(folder)
        os.makedirs(self.folder, exist_ok=True)
        # Without a LogFile tinyproxy logs to its standard output, which is opened here before it
        # drops to nobody: a log file of its own would have to be reachable by nobody, and a
        # checkout under a private folder (mktemp -d) is not.
        self.log = os.path.join(self.folder, "tinyproxy.out")
        self.config = os.path.join(self.folder, "tinyproxy.conf")
        with open(self.config, "w") as f:
            f.write(textwrap.dedent(f"""\
                User nobody
                Group nogroup
                Port {PROXY_PORT}
                Listen {PROXY_HOST}
                Timeout 30
                LogLevel Connect
                MaxClients 20
                Allow 127.0.0.1
                ConnectPort {HTTPS_PORT}
                """))
            if password:
                f.write(f"BasicAuth shop {password}\n")
        self.proc = None

    def __enter__(self):
        if port_in_use(PROXY_PORT):
            raise RuntimeError(f"port {PROXY_PORT} is taken")
        with open(self.log, "wb") as out:
            self.proc = subprocess.Popen(["tinyproxy", "-d", "-c", self.config], stdout=out, stderr=out,
                                         stdin=subprocess.DEVNULL)
        wait_until(lambda: self.proc.poll() is not None or port_in_use(PROXY_PORT), 15, what="tinyproxy to listen")
        if self.proc.poll() is not None:
            raise RuntimeError(f"tinyproxy ended at start; see {self.log}")
        return self

    def __exit__(self, *exc):
        end_process(self.proc)

    def lines(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return f.read().splitlines()
