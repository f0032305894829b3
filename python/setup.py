"""Writes the generated bindings (tolvanex/_api.py) from the public header
into the built package, so an installed package needs no header."""
import os
import re
import sys

from setuptools import setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))
HEADER = os.environ.get("TOLVANEX_HEADER", os.path.join(HERE, "..", "driver", "tolvanex.h"))



def project_version():
    """The version of the project, kept once in its CMakeLists.txt."""
    with open(os.path.join(HERE, "..", "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(tolvanex VERSION ([0-9.]+)", f.read()).group(1)


class BuildWithBindings(build_py):
    def run(self):
        super().run()
        sys.path.insert(0, HERE)
        from tolvanex import _header
        target = os.path.join(self.build_lib, "tolvanex", "_api.py")
        _header.main(["_header", HEADER, target])


setup(version=project_version(), cmdclass={"build_py": BuildWithBindings})
