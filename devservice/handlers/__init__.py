"""The service paths of the stand-in. Each module adds the paths of one group
of calls through its register(router) function."""

import importlib
import pkgutil


def build_router() -> dict:
    router = {}
    for module_info in pkgutil.iter_modules(__path__):
        module = importlib.import_module(f"{__name__}.{module_info.name}")
        module.register(router)
    return router
