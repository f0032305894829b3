"""Finds and loads the driver library: an explicit path first, then the
project's build tree, then the system's loader search."""
import ctypes
import ctypes.util
import os
import struct
import sys

BITS = struct.calcsize("P") * 8
if sys.platform == "win32":
    FILE_NAMES = [f"tolvanex_{BITS}.dll"]
else:
    FILE_NAMES = [f"libtolvanex_{BITS}.so.3", f"libtolvanex_{BITS}.so"]

_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))
# python/tolvanex -> the project's root, when imported from the source tree.
PROJECT_ROOT = os.path.dirname(os.path.dirname(_PACKAGE_DIR))


class LibraryNotFoundError(OSError):
    """No driver library could be loaded; the message names every place tried."""


def build_tree_candidates():
    flavour = "64" if BITS == 64 else "32"
    directory = os.path.join(PROJECT_ROOT, "build", flavour, "driver")
    return [os.path.join(directory, name) for name in FILE_NAMES]


def load(path=None):
    """The driver library as a ctypes.CDLL. `path`, or the TOLVANEX_LIBRARY
    environment variable, names the file explicitly; then the build tree of
    the project this package sits in, then the system's search (installed
    locations, LD_LIBRARY_PATH)."""
    tried = []
    explicit = path or os.environ.get("TOLVANEX_LIBRARY")
    if explicit:
        candidates = [os.path.abspath(os.fspath(explicit))]
    else:
        candidates = [c for c in build_tree_candidates() if os.path.exists(c)] or build_tree_candidates()[:1]
        candidates += FILE_NAMES
        found = ctypes.util.find_library(f"tolvanex_{BITS}")
        if found and found not in candidates:
            candidates.append(found)
    for candidate in candidates:
        try:
            return ctypes.CDLL(candidate)
        except OSError as error:
            tried.append(f"{candidate} ({error})")
    raise LibraryNotFoundError("the tolvanex driver library could not be loaded; tried:\n  " + "\n  ".join(tried))
