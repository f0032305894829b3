"""The bundled instrument emulator as a pytest fixture, so that a test suite
can run a program against a stand-in of the instrument:

    def test_mtu(tolvanex_resource):
        with tolvanex.Session(tolvanex_resource) as unit:
            unit.configure_mtu(1400)

`tolvanex_emulator` yields a running Emulator (its `socket` and `vxi11`
resource strings); `tolvanex_resource` yields its raw-socket resource.
Emulator(...) also works without pytest, as a context manager."""
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time

from . import _library

try:
    import pytest
except ImportError:  # the fixtures need pytest; Emulator does not
    pytest = None

READY_TIMEOUT = 10.0


class EmulatorNotFoundError(FileNotFoundError):
    pass


def find_emulator(path=None):
    """The emulator program: `path`, TOLVANEX_EMULATOR, the project's build
    tree, then PATH."""
    candidates = [path, os.environ.get("TOLVANEX_EMULATOR"),
                  os.path.join(_library.PROJECT_ROOT, "build", "64", "emulator", "tolvanex-emulator"),
                  shutil.which("tolvanex-emulator")]
    tried = []
    for candidate in candidates:
        if not candidate:
            continue
        if os.access(candidate, os.X_OK):
            return candidate
        tried.append(candidate)
    raise EmulatorNotFoundError("tolvanex-emulator not found; tried: " + ", ".join(tried + ["PATH"]))


class Emulator:
    """A running emulator on free ports of the loopback interface."""

    def __init__(self, program=None, vxi11=True, script=None, extra_args=()):
        self.program = find_emulator(program)
        args = [self.program, "--socket-port", "0"]
        if not vxi11:
            args.append("--no-vxi11")
        if script is not None:
            self._script = tempfile.NamedTemporaryFile("w", suffix=".script", delete=False)
            self._script.write(script)
            self._script.close()
            args += ["--script", self._script.name]
        else:
            self._script = None
        args += list(extra_args)
        self._output = tempfile.TemporaryFile()
        self.process = subprocess.Popen(args, stdout=self._output, stderr=subprocess.STDOUT)
        self.resources = self._wait_ready()
        self.socket = next((r for r in self.resources if r.endswith("::SOCKET")), None)
        self.vxi11 = next((r for r in self.resources if re.search(r"::inst\d+::INSTR$", r, re.I)), None)

    @property
    def resource(self):
        """The raw-socket resource string."""
        return self.socket

    def _printed(self):
        self._output.seek(0)
        return self._output.read().decode("utf-8", "replace")

    def _wait_ready(self):
        deadline = time.monotonic() + READY_TIMEOUT
        while time.monotonic() < deadline:
            text = self._printed()
            match = re.search(r"ready: ([^\n]*)\n", text)
            if match:
                return match.group(1).split()
            if self.process.poll() is not None:
                break
            time.sleep(0.02)
        self.stop()
        raise RuntimeError(f"the emulator did not get ready:\n{self._printed()}")

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self._script is not None:
            os.unlink(self._script.name)
            self._script = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
        return False


if pytest is not None:
    @pytest.fixture
    def tolvanex_emulator():
        """A fresh emulator for the test, raw socket and VXI-11."""
        emulator = Emulator()
        try:
            yield emulator
        finally:
            emulator.stop()

    @pytest.fixture
    def tolvanex_resource(tolvanex_emulator):
        """The raw-socket resource string of a fresh emulator."""
        yield tolvanex_emulator.socket
