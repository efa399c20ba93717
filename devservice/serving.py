"""Running a stand-in server from the command line."""


def serve(server, banner):
    """Prints the banner (scripts and tests read the address from it) and
    serves until interrupted."""
    print(banner, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
