"""The Python package against the emulator, through its own fixture."""
import logging
import os
import shutil
import subprocess
import sys

import pytest

import tolvanex
from tolvanex.testing import Emulator

MTU = 1150124  # the MTU attribute's identifier
INSTRUMENT_STATUS = tolvanex.Status.ERROR_INSTRUMENT_STATUS
INVALID_SESSION = tolvanex.Status.ERROR_INVALID_SESSION


@pytest.fixture(params=["socket", "vxi11"])
def resource(request, tolvanex_emulator):
    value = getattr(tolvanex_emulator, request.param)
    if value is None:
        pytest.skip(f"the emulator offers no {request.param} resource here")
    return value


def scripted(text):
    """An emulator running a script, for the tests that need answers it does
    not give by itself."""
    return Emulator(vxi11=False, script=text)


def test_setter_sends_and_getter_reads_back(resource):
    with tolvanex.Session(resource) as unit:
        unit.configure_mtu(1400)
        assert unit.query_vi_string("CONF:DATA:CONT:MTU?") == "1400"
        assert unit.get_attribute(MTU) == 1400
        unit.set_attribute(MTU, 1300)
        assert unit.query_vi_string("CONF:DATA:CONT:MTU?") == "1300"


def test_catalog_comes_back_decoded_with_its_count(tolvanex_resource):
    with tolvanex.Session(tolvanex_resource) as unit:
        unit.add_dns_entry("a.example", "10.0.0.1")
        unit.add_dns_entry("b.example", "10.0.0.2")
        catalog = unit.query_dns_entries_catalog()
    assert catalog.numberof_entries == 2
    assert catalog.domains_list == "a.example,b.example"
    assert catalog.ips_list == "10.0.0.1,10.0.0.2"


def test_measurement_result_arrays_are_cut_to_the_count():
    with scripted("answer FETC:DATA:MEAS1:PING? => 0,3,12:00:01,12.5,12:00:02,13.5,12:00:03,9.25\n") as emulator:
        with tolvanex.Session(emulator.socket) as unit:
            result = unit.fetch_ping_measurement_results(1)
            small = unit.fetch_ping_measurement_results(1, array_size=2)
    assert result.reliability == 0
    assert result.timestamp == "12:00:01,12:00:02,12:00:03"
    assert result.latency == [12.5, 13.5, 9.25]
    assert result.returned_values == 3
    assert small.latency == [12.5, 13.5] and small.returned_values == 2


def test_long_answer_grows_the_buffer():
    text = "x" * 6000
    with scripted(f"answer TEST:LONG? => {text}\n") as emulator:
        with tolvanex.Session(emulator.socket) as unit:
            assert unit.query_vi_string("TEST:LONG?") == text
            # A size the caller names is kept: the answer is cut to it.
            assert unit.query_vi_string("TEST:LONG?", buffer_size=10) == "x" * 9


def test_instrument_error_raises_with_the_instruments_message():
    with scripted('error CONF:DATA:CONT:MTU 99999 => -222,"Data out of range"\n') as emulator:
        with tolvanex.Session(emulator.socket, options="RangeCheck=0") as unit:
            with pytest.raises(tolvanex.TolvanexError) as caught:
                unit.configure_mtu(99999)
    error = caught.value
    assert error.code == INSTRUMENT_STATUS and error.name == "ERROR_INSTRUMENT_STATUS"
    assert error.function == "tolvanex_ConfigureMTU"
    assert "-222" in error.description and "Data out of range" in error.description


def test_driver_error_names_the_parameter():
    with tolvanex.Session("sim", options="Simulate=1") as unit:
        with pytest.raises(tolvanex.TolvanexError) as caught:
            unit.configure_mtu(10)
    assert caught.value.code == tolvanex.Status.ERROR_INVALID_VALUE
    assert "Maximum Transmission Unit" in caught.value.description


def test_warning_is_logged_and_kept_not_raised(caplog):
    with tolvanex.Session("sim", options="Simulate=1") as unit:
        with caplog.at_level(logging.WARNING, logger="tolvanex"):
            text = unit.reliability_indicator(5)
        assert "Unrecognized reliability indicator" in text
        assert unit.last_warning == (0x3FFC006A, "tolvanex_ReliabilityIndicator")
    assert any("tolvanex_ReliabilityIndicator" in record.getMessage() for record in caplog.records)


def test_context_manager_closes_the_session(tolvanex_resource):
    with tolvanex.Session(tolvanex_resource) as unit:
        handle = unit.handle
        assert handle
    assert unit.handle == 0
    unit.close()  # a second close does nothing
    # The driver no longer knows the handle.
    status = tolvanex.library().tolvanex_ConfigureMTU(handle, 1400)
    assert status == INVALID_SESSION


def test_init_failure_raises_with_the_reason():
    with pytest.raises(tolvanex.TolvanexError) as caught:
        tolvanex.Session("TCPIP0::127.0.0.1::1::SOCKET")
    assert caught.value.function == "tolvanex_InitWithOptions"
    assert caught.value.description


def test_bindings_cover_every_export():
    library = tolvanex.library()._name
    symbols = subprocess.run(["nm", "-D", "--defined-only", library], capture_output=True, text=True,
                             check=True).stdout
    exported = {line.split()[-1] for line in symbols.splitlines() if " T tolvanex_" in line}
    generated = {row["name"] for row in tolvanex.ROWS["functions"]}
    assert len(generated) == 376
    assert generated == exported
    for row in tolvanex.ROWS["functions"]:
        if row["name"] not in ("tolvanex_init", "tolvanex_InitWithOptions", "tolvanex_close", "tolvanex_GetError"):
            assert callable(getattr(tolvanex.Session, row["py"])), row["name"]


def test_a_missing_library_names_the_paths_tried(tmp_path):
    missing = tmp_path / "nowhere" / "libtolvanex_64.so"
    run = subprocess.run([sys.executable, "-c", "import tolvanex; tolvanex.load()"], capture_output=True, text=True,
                         env={**os.environ, "TOLVANEX_LIBRARY": str(missing)})
    assert run.returncode != 0
    assert "LibraryNotFoundError" in run.stderr and str(missing) in run.stderr


def test_installs_with_pip_and_runs_from_the_installed_copy(tmp_path):
    # Built from a copy, so the source tree gets no build leftovers.
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    source = tmp_path / "source"
    shutil.copytree(os.path.join(root, "python"), source / "python", ignore=shutil.ignore_patterns("__pycache__"))
    shutil.copy(os.path.join(root, "CMakeLists.txt"), source / "CMakeLists.txt")
    (source / "driver").mkdir()
    shutil.copy(os.path.join(root, "driver", "tolvanex.h"), source / "driver" / "tolvanex.h")
    pip = subprocess.run([sys.executable, "-m", "pip", "install", "--quiet", "--no-build-isolation", "--no-deps",
                          "--no-index", "--target", str(tmp_path / "site"), str(source / "python")],
                         capture_output=True, text=True)
    if pip.returncode != 0 and "No module named pip" in pip.stderr:
        pytest.skip("pip is not installed")
    assert pip.returncode == 0, pip.stderr
    assert (tmp_path / "site" / "tolvanex" / "_api.py").exists()
    check = ("import tolvanex\n"
             "assert tolvanex.__file__.startswith(%r)\n"
             "with tolvanex.Session('sim', options='Simulate=1') as unit:\n"
             "    unit.configure_mtu(1400)\n"
             "    print(unit.get_attribute(%d))\n") % (str(tmp_path / "site"), MTU)
    run = subprocess.run([sys.executable, "-c", check], capture_output=True, text=True, cwd=str(tmp_path),
                         env={**os.environ, "PYTHONPATH": str(tmp_path / "site"),
                              "TOLVANEX_LIBRARY": tolvanex.library()._name})
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip() == "1400"


def test_without_a_path_the_build_tree_comes_before_the_system():
    from tolvanex import _library
    build_tree = [c for c in _library.build_tree_candidates() if os.path.exists(c)]
    if not build_tree:
        pytest.skip("no build/64 tree beside the package")
    environment = {k: v for k, v in os.environ.items() if k != "TOLVANEX_LIBRARY"}
    run = subprocess.run([sys.executable, "-c", "import tolvanex; print(tolvanex.load()._name)"],
                         capture_output=True, text=True, env=environment)
    assert run.returncode == 0, run.stderr
    assert run.stdout.strip() == build_tree[0]


def test_named_values_and_attribute_identifiers_come_from_the_header():
    assert tolvanex.Attr.MTU == MTU
    assert len(tolvanex.ENUMERATIONS) > 100
    assert all(len(values) > 0 for values in tolvanex.ENUMERATIONS.values())
    # Every specific attribute but the events has its value type, so access never guesses.
    specific = [row for number, row in tolvanex.ROWS["attributes"].items() if number >= 1150000]
    assert specific and all(row["type"] or row["event"] for row in specific)
    with tolvanex.Session("sim", options="Simulate=1") as unit:
        unit.configure_ipv4_address_setup_mode(tolvanex.IpvfAddrType.DHCP)
        value = unit.get_attribute(tolvanex.Attr.IPVF_ADDR_TYPE)
        assert value is tolvanex.IpvfAddrType.DHCP
        unit.set_attribute(tolvanex.Attr.IPVF_ADDR_TYPE, tolvanex.IpvfAddrType.STAT)
        assert unit.get_attribute(tolvanex.Attr.IPVF_ADDR_TYPE) is tolvanex.IpvfAddrType.STAT
        unit.set_attribute(tolvanex.Attr.MTU, 1400)
        assert unit.get_attribute(tolvanex.Attr.MTU) == 1400
