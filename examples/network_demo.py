#!/usr/bin/python3
"""The demo scenario from Python with the tolvanex package: switch the unit
on, give it a static IPv4 address, add two local DNS entries and an FTP user,
read the catalogs back and print them.

usage: network_demo.py <VISA resource name> [library] [--sim]
The library defaults to what the package finds (the project's build tree,
then the installed one)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
import tolvanex  # noqa: E402  (the package beside this project, when not installed)


def split(text):
    return text.split(",") if text else []


def main(argv):
    arguments = [a for a in argv[1:] if a != "--sim"]
    if not arguments:
        print(__doc__)
        return 2
    library = arguments[1] if len(arguments) > 1 else None
    options = "Simulate=1" if "--sim" in argv else ""
    try:
        with tolvanex.Session(arguments[0], options=options, library=library) as unit:
            unit.configure_kev_state(20000, True)
            unit.configure_ipv4_address_setup_mode(1)
            unit.configure_ipv4_ip_address("192.168.168.17", "255.255.255.0")
            unit.add_dns_entry("server.test", "192.168.168.17")
            unit.add_dns_entry("ims.test", "192.168.168.18")
            unit.configure_ftp_user_add("tester", "secret", False, True, True)
            dns = unit.query_dns_entries_catalog(array_size=16, buffer_size=256)
            users = unit.query_ftp_users_catalog(array_size=16, buffer_size=256)
    except tolvanex.TolvanexError as error:
        print(error)
        return 1
    print("Local DNS entries:")
    for domain, ip in list(zip(split(dns.domains_list), split(dns.ips_list)))[: dns.numberof_entries]:
        print(f"  {domain} -> {ip}")
    print("FTP users:")
    rights = zip(users.delete_allowed, users.download_allowed, users.upload_allowed)
    for name, (delete, download, upload) in list(zip(split(users.user_name), rights))[: users.numberof_users]:
        print(f"  {name}: delete {delete}, download {download}, upload {upload}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
