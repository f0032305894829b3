import tolvanex.testing


def pytest_configure(config):
    # An installed package registers the fixtures itself (pytest11 entry point).
    if not config.pluginmanager.is_registered(tolvanex.testing):
        config.pluginmanager.register(tolvanex.testing, "tolvanex-fixtures")
