// WebSocket load client for server_bench_host: opens many sockets from distinct loopback source addresses
// (127.0.10.2 … at most --per-address each), then measures how long one broadcast frame takes to reach them all.
//   server_ws_load --port P [--clients 1200] [--per-address 20] [--rounds 50] [--payload 200] [--server-pid PID]
// Reports connections held, the per-round time until every socket had the frame (p50/p99), the per-socket delivery
// latency (p50/p99), and the server's resident memory per connection when its pid is given.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Options
{
    int port = 0;
    int clients = 1200;
    int perAddress = 20;
    int rounds = 50;
    int payload = 200;
    int serverPid = 0;
};

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (flag == "--port") {
            options.port = value;
        } else if (flag == "--clients") {
            options.clients = value;
        } else if (flag == "--per-address") {
            options.perAddress = std::max(1, value);
        } else if (flag == "--rounds") {
            options.rounds = value;
        } else if (flag == "--payload") {
            options.payload = std::clamp(value, 1, 65535);
        } else if (flag == "--server-pid") {
            options.serverPid = value;
        }
    }
    return options;
}

long residentKilobytes(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atol(line.c_str() + 6);
        }
    }
    return -1;
}

int connectFrom(const std::string& source, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads one HTTP response head (and a Content-Length body) with blocking reads; gives the status line.
std::string readResponse(int fd)
{
    std::string data;
    char chunk[4096];
    std::size_t headEnd = std::string::npos;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return {};
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    const std::size_t lengthAt = data.find("Content-Length: ");
    const std::size_t length = lengthAt < headEnd ? std::strtoul(data.c_str() + lengthAt + 16, nullptr, 10) : 0;
    while (data.size() < headEnd + 4 + length) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break;
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    return data.substr(0, data.find("\r\n"));
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

std::string statsBody(int control)
{
    sendAll(control, "GET /bench/stats HTTP/1.1\r\nHost: bench\r\n\r\n");
    std::string data;
    char chunk[4096];
    while (data.find("}") == std::string::npos) {
        const ssize_t n = ::recv(control, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break;
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    const std::size_t body = data.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : data.substr(body + 4);
}

} // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    if (options.port == 0) {
        std::fprintf(stderr, "usage: server_ws_load --port P [--clients N] [--per-address N] [--rounds N] "
                             "[--payload BYTES] [--server-pid PID]\n");
        return 2;
    }
    rlimit limits{};
    ::getrlimit(RLIMIT_NOFILE, &limits);
    limits.rlim_cur = limits.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limits);

    const int control = connectFrom("127.0.0.1", options.port);
    if (control < 0) {
        std::perror("control connection");
        return 1;
    }
    const long rssBefore = options.serverPid ? residentKilobytes(options.serverPid) : -1;

    const std::string upgrade = "GET /ws HTTP/1.1\r\nHost: bench\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    std::vector<int> sockets;
    int failed = 0;
    const auto connectStart = Clock::now();
    for (int i = 0; i < options.clients; ++i) {
        const int address = i / options.perAddress;
        const std::string source =
            "127.0." + std::to_string(10 + address / 250) + "." + std::to_string(2 + address % 250);
        const int fd = connectFrom(source, options.port);
        if (fd < 0 || !sendAll(fd, upgrade) || readResponse(fd).find(" 101 ") == std::string::npos) {
            if (fd >= 0) {
                ::close(fd);
            }
            ++failed;
            continue;
        }
        sockets.push_back(fd);
    }
    const double connectSeconds = std::chrono::duration<double>(Clock::now() - connectStart).count();

    // Wait until the server has registered every socket, then read its memory.
    std::string stats;
    const std::string expected = "\"sockets\":" + std::to_string(sockets.size()) + ",";
    for (int attempt = 0; attempt < 200; ++attempt) {
        stats = statsBody(control);
        if (stats.find(expected) != std::string::npos) {
            break;
        }
        ::usleep(50000);
    }
    const long rssAfter = options.serverPid ? residentKilobytes(options.serverPid) : -1;

    const int poller = ::epoll_create1(EPOLL_CLOEXEC);
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        ::fcntl(sockets[i], F_SETFL, ::fcntl(sockets[i], F_GETFL) | O_NONBLOCK);
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.u64 = i;
        ::epoll_ctl(poller, EPOLL_CTL_ADD, sockets[i], &event);
    }

    const std::size_t frameBytes = static_cast<std::size_t>(options.payload) + (options.payload <= 125 ? 2u : 4u);
    const std::string payload(static_cast<std::size_t>(options.payload), 'b');
    const std::string broadcast =
        "POST /bench/broadcast HTTP/1.1\r\nHost: bench\r\nContent-Length: " + std::to_string(payload.size()) +
        "\r\n\r\n" + payload;
    std::vector<double> roundMillis;
    std::vector<double> socketMillis;
    int incompleteRounds = 0;
    std::vector<std::size_t> received(sockets.size());
    std::vector<epoll_event> events(1024);
    char chunk[65536];
    for (int round = 0; round < options.rounds && !sockets.empty(); ++round) {
        std::fill(received.begin(), received.end(), 0);
        std::size_t complete = 0;
        const auto start = Clock::now();
        sendAll(control, broadcast);
        const auto deadline = start + std::chrono::seconds(10);
        while (complete < sockets.size() && Clock::now() < deadline) {
            const int ready = ::epoll_wait(poller, events.data(), static_cast<int>(events.size()), 100);
            for (int e = 0; e < ready; ++e) {
                const std::size_t index = events[static_cast<std::size_t>(e)].data.u64;
                while (true) {
                    const ssize_t n = ::recv(sockets[index], chunk, sizeof chunk, 0);
                    if (n <= 0) {
                        break;
                    }
                    const bool wasShort = received[index] < frameBytes;
                    received[index] += static_cast<std::size_t>(n);
                    if (wasShort && received[index] >= frameBytes) {
                        ++complete;
                        socketMillis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
                    }
                }
            }
        }
        if (complete < sockets.size()) {
            ++incompleteRounds;
        } else {
            roundMillis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        readResponse(control);
    }

    stats = statsBody(control);
    std::printf("websocket clients requested   %d (at most %d per source address)\n", options.clients,
                options.perAddress);
    std::printf("connections held              %zu (refused or failed %d), opened in %.2f s\n", sockets.size(), failed,
                connectSeconds);
    std::printf("server stats after the rounds %s\n", stats.c_str());
    std::printf("broadcast of %d-byte frames   %d rounds, %d incomplete\n", options.payload, options.rounds,
                incompleteRounds);
    std::printf("  time until all had it       p50 %.2f ms   p99 %.2f ms\n", percentile(roundMillis, 0.50),
                percentile(roundMillis, 0.99));
    std::printf("  per-socket delivery         p50 %.2f ms   p99 %.2f ms\n", percentile(socketMillis, 0.50),
                percentile(socketMillis, 0.99));
    if (rssBefore >= 0 && rssAfter >= 0 && !sockets.empty()) {
        std::printf("server RSS                    %ld KiB before, %ld KiB with sockets: %.1f KiB per connection\n",
                    rssBefore, rssAfter,
                    static_cast<double>(rssAfter - rssBefore) / static_cast<double>(sockets.size()));
    }
    for (int fd : sockets) {
        ::close(fd);
    }
    ::close(control);
    ::close(poller);
    return incompleteRounds == 0 ? 0 : 1;
}
