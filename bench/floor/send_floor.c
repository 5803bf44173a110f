/* The load client's floor: a trivial server that speaks just enough of server_bench_host's protocol (GET /ws answered
 * 101 without checks, GET /bench/stats, POST /bench/broadcast) and sends each broadcast frame to every socket with
 * plain blocking writes from one thread. Whatever server_ws_load measures against it is the client's own cost.
 *   send_floor [port]   (0 = any free port; prints "listening <port>") */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

/* kMaxSockets caps how many upgraded sockets are kept. kBufferBytes sizes both the control
   connection's receive buffer and the broadcast frame buffer, so one broadcast body must fit in it
   together with its request head. */
enum
{
    kMaxSockets = 4096,
    kBufferBytes = 70000
};

/* Descriptors that were answered with 101, in the order they were accepted. None is ever removed,
   and every broadcast writes to all socketCount of them. */
static int sockets[kMaxSockets];
static int socketCount;

/* Loops until every byte is written. On the first error or zero-length send it gives up and the
   rest is dropped. MSG_NOSIGNAL makes a peer that has gone away return an error instead of raising
   SIGPIPE. */
static void sendAll(int fd, const char* bytes, size_t length)
{
    while (length > 0) {
        const ssize_t sent = send(fd, bytes, length, MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        bytes += sent;
        length -= (size_t)sent;
    }
}

/* Content-Length is the body's own length; for example, {"sent":3} gives 10. The caller's body is
   at most 128 bytes, which leaves room for the fixed head in 256. */
static void replyJson(int fd, const char* body)
{
    char head[256];
    const int length = snprintf(head, sizeof head,
                                "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %zu\r\n\r\n%s",
                                strlen(body), body);
    sendAll(fd, head, (size_t)length);
}

/* Bytes received on the control connection that are not yet answered. Several pipelined requests,
   or part of one, may sit here at once. */
static char control[kBufferBytes];
static size_t controlBytes;

/* Answers every complete request in the control connection's buffer. */
static void serveControl(int fd)
{
    for (;;) {
        char* end = memmem(control, controlBytes, "\r\n\r\n", 4);
        if (!end) {
            return;
        }
        /* Content-Length is searched only inside the head, so a body that happens to contain the
           text is not misread. */
        const size_t headBytes = (size_t)(end - control) + 4;
        const char* lengthAt = memmem(control, headBytes, "Content-Length: ", 16);
        /* A request without Content-Length, such as GET /bench/stats, has a zero-length body. */
        const size_t bodyBytes = lengthAt ? strtoul(lengthAt + 16, NULL, 10) : 0;
        /* The body has not fully arrived; the rest is kept until the next recv appends it. */
        if (controlBytes < headBytes + bodyBytes) {
            return;
        }
        char body[128];
        /* Anything other than a broadcast POST is answered with the stats reply. */
        if (strncmp(control, "POST /bench/broadcast", 21) == 0) {
            static char frame[kBufferBytes];
            size_t frameBytes = 0;
            /* 0x81 is FIN plus the text opcode, unmasked as server frames are. */
            frame[frameBytes++] = (char)0x81;
            /* Lengths up to 125 go in the second byte. Longer ones use 126 and a 16-bit big-endian
               length; for example, 300 bytes gives 126, 0x01, 0x2C. */
            if (bodyBytes <= 125) {
                frame[frameBytes++] = (char)bodyBytes;
            } else {
                frame[frameBytes++] = 126;
                frame[frameBytes++] = (char)(bodyBytes >> 8);
                frame[frameBytes++] = (char)(bodyBytes & 0xFF);
            }
            memcpy(frame + frameBytes, control + headBytes, bodyBytes);
            frameBytes += bodyBytes;
            /* Sockets are written in turn with blocking sends, so one slow reader delays every
               socket after it. */
            for (int i = 0; i < socketCount; ++i) {
                sendAll(sockets[i], frame, frameBytes);
            }
            snprintf(body, sizeof body, "{\"sent\":%d}", socketCount);
        } else {
            /* connections counts the control connection as well as the upgraded sockets. */
            snprintf(body, sizeof body, "{\"sockets\":%d,\"connections\":%d}", socketCount, socketCount + 1);
        }
        replyJson(fd, body);
        /* Drops the answered request and loops, so the next pipelined request is served without
           another recv. */
        memmove(control, control + headBytes + bodyBytes, controlBytes - headBytes - bodyBytes);
        controlBytes -= headBytes + bodyBytes;
    }
}

int main(int argc, char** argv)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    struct sockaddr_in address = {0};
    address.sin_family = AF_INET;
    /* Port 0 lets the kernel choose a port; getsockname then reads the real one back into address. */
    address.sin_port = htons((unsigned short)(argc > 1 ? atoi(argv[1]) : 0));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(listener, (struct sockaddr*)&address, size) != 0 || listen(listener, 4096) != 0 ||
        getsockname(listener, (struct sockaddr*)&address, &size) != 0) {
        perror("listen");
        return 1;
    }
    /* Flushed at once so a parent reading this through a pipe sees the port without waiting for
       more output. */
    printf("listening %d\n", ntohs(address.sin_port));
    fflush(stdout);
    /* A new connection is classified by its first request: the load tool opens its control connection first and
     * sends nothing on it until every socket is open, so nothing here waits on one connection. */
    int controlFd = -1;
    /* Accepted connections that have not sent their first request. At most 64 are held, which
       together with the listener and control slots gives watched its 66 entries. */
    int fresh[64];
    int freshCount = 0;
    for (;;) {
        struct pollfd watched[66];
        int count = 0;
        watched[count++] = (struct pollfd){listener, POLLIN, 0};
        /* While there is no control connection this slot holds -1, which poll ignores. It keeps
           the control connection at index 1 and the fresh ones from index 2. */
        watched[count++] = (struct pollfd){controlFd, POLLIN, 0};
        for (int i = 0; i < freshCount; ++i) {
            watched[count++] = (struct pollfd){fresh[i], POLLIN, 0};
        }
        if (poll(watched, (nfds_t)count, -1) <= 0) {
            continue;
        }
        /* A recv of 0 or an error ends the control connection and discards any partial request. A
           new connection may then take its place. */
        if (controlFd >= 0 && (watched[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t got = recv(controlFd, control + controlBytes, sizeof control - controlBytes, 0);
            if (got <= 0) {
                close(controlFd);
                controlFd = -1;
                controlBytes = 0;
            } else {
                controlBytes += (size_t)got;
                serveControl(controlFd);
            }
        }
        int kept = 0;
        for (int i = 0; i < freshCount; ++i) {
            const int fd = fresh[i];
            /* watched[2 + i] matches fresh[i] because fresh is unchanged since watched was built.
               Connections with nothing to read are compacted to the front. */
            if (!(watched[2 + i].revents & (POLLIN | POLLHUP | POLLERR))) {
                fresh[kept++] = fd;
                continue;
            }
            char request[4096];
            /* A connection is classified by what this single recv returns. */
            const ssize_t got = recv(fd, request, sizeof request, 0);
            /* The upgrade is answered with a fixed accept value and no key check. The descriptor
               then leaves the poll set, so nothing it sends afterwards is ever read. */
            if (got > 0 && strncmp(request, "GET /ws", 7) == 0 && socketCount < kMaxSockets) {
                static const char accepted[] = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                                               "Connection: Upgrade\r\nSec-WebSocket-Accept: x\r\n\r\n";
                sendAll(fd, accepted, sizeof accepted - 1);
                sockets[socketCount++] = fd;
            } else if (got > 0 && controlFd < 0) {
                controlFd = fd;
                memcpy(control, request, (size_t)got);
                controlBytes = (size_t)got;
                serveControl(controlFd);
            } else {
                close(fd);
            }
        }
        freshCount = kept;
        /* At most one accept per pass, and only while fresh has room; further connections wait in
           the listen backlog. */
        if ((watched[0].revents & POLLIN) && freshCount < 64) {
            const int fd = accept(listener, NULL, NULL);
            if (fd >= 0) {
                /* TCP_NODELAY keeps small frames and replies from being held back by Nagle's
                   algorithm. */
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                fresh[freshCount++] = fd;
            }
        }
    }
}
