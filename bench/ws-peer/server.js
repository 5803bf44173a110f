// The broadcast yardstick: a Node `ws` server speaking server_bench_host's protocol, so server_ws_load can drive it
// unchanged. GET /ws upgrades; POST /bench/broadcast sends the body as one text message to every open socket (ws
// encodes it once per send, as its own broadcast example does); GET /bench/stats answers the socket count.
//   node server.js [port]   (0 = any free port; prints "listening <port>")
'use strict';
const http = require('http');
const { WebSocketServer, WebSocket } = require('ws');

const server = http.createServer((request, response) => {
    const chunks = [];
    request.on('data', (chunk) => chunks.push(chunk));
    request.on('end', () => {
        let body;
        if (request.method === 'POST' && request.url === '/bench/broadcast') {
            const text = Buffer.concat(chunks).toString('utf8');
            let sent = 0;
            for (const socket of sockets.clients) {
                if (socket.readyState === WebSocket.OPEN) {
                    socket.send(text);
                    sent += 1;
                }
            }
            body = JSON.stringify({ sent });
        } else {
            body = `{"sockets":${sockets.clients.size},"connections":${sockets.clients.size + 1}}`;
        }
        response.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) });
        response.end(body);
    });
});
server.keepAliveTimeout = 0;
const sockets = new WebSocketServer({ server, path: '/ws', perMessageDeflate: false });
server.listen(Number(process.argv[2] || 0), '127.0.0.1', () => {
    console.log(`listening ${server.address().port}`);
});
