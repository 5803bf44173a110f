"""Talks to the server's echo socket with the python3-websockets client: the handshake with an extension offer it
must decline, messages of every length form, a fragmented message, ping and pong, and a clean close."""
import asyncio
import sys

try:
    import websockets
except ImportError:
    print("python3-websockets is not installed")
    sys.exit(77)


async def main(url):
    async with websockets.connect(url, max_size=2**20, ping_interval=None) as ws:
        assert ws.response_headers.get("Sec-WebSocket-Extensions") is None, "no extension may be negotiated"
        for message in ["hello", "\u03ba\u1f79\u03c3\u03bc\u03b5", "x" * 125, "y" * 126, "z" * 65535, "w" * 65536]:
            await ws.send(message)
            echo = await asyncio.wait_for(ws.recv(), 10)
            assert echo == message, f"echo of {len(message)} characters differs"
        await ws.send(["frag", "men", "ted \U0001F600"])
        echo = await asyncio.wait_for(ws.recv(), 10)
        assert echo == "fragmented \U0001F600", echo
        pong = await ws.ping(b"interop")
        await asyncio.wait_for(pong, 10)
        await ws.close(code=1001, reason="leaving")
        assert ws.close_code == 1000, f"server answered the close with {ws.close_code}"
    print("ok")


if __name__ == "__main__":
    asyncio.run(main(sys.argv[1]))
