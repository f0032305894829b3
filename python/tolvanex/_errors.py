"""The exception a failed call raises."""


class TolvanexError(Exception):
    """A driver function returned an error status.

    code: the ViStatus (negative); function: the exported name that failed;
    name: the status code's name where the header gives one; description:
    tolvanex_GetError's text."""

    def __init__(self, code, function, description, name=None):
        self.code = code
        self.function = function
        self.description = description
        self.name = name
        label = f" {name}" if name else ""
        super().__init__(f"{function} failed with 0x{code & 0xFFFFFFFF:08X}{label}: {description}")
