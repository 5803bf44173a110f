// WebSocket load client for server_bench_host: opens many sockets from distinct loopback source addresses
// (127.0.10.2 … at most --per-address each), then measures how long one broadcast frame takes to reach them all.
//   server_ws_load --port P [--clients 1200] [--per-address 20] [--rounds 50] [--payload 200] [--server-pid PID]
//                  [--threads 4]
// Reports connections held, the per-round time until every socket had the frame (p50/p99), the per-socket delivery
// latency (p50/p99), and the server's resident memory per connection when its pid is given. The sockets are read by
// several receive threads (one epoll each), so the client's own floor stays well under the server's figures; run it
// against bench/floor/send_floor to see that floor.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Settings for one run, filled by parse; a port of 0 means none was given, and main then prints
// the usage and exits with 2.
struct Options
{
    int port = 0;
    int clients = 1200;
    int perAddress = 20;
    int rounds = 50;
    int payload = 200;
    int serverPid = 0;
    int threads = 4;
};

// Reads the arguments as flag and value pairs, so a final flag without a value is ignored and
// unknown flags are skipped; atoi turns a non-numeric value into 0.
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
            // At least 1, since main divides the client index by it to pick a source address.
            options.perAddress = std::max(1, value);
        } else if (flag == "--rounds") {
            options.rounds = value;
        } else if (flag == "--payload") {
            // Kept within what a server frame with a 2-byte or 4-byte header can carry, which is
            // how frameBytes is worked out below.
            options.payload = std::clamp(value, 1, 65535);
        } else if (flag == "--server-pid") {
            options.serverPid = value;
        } else if (flag == "--threads") {
            options.threads = std::clamp(value, 1, 64);
        }
    }
    return options;
}

// Gives the resident set size from the process's /proc status file in KiB, or -1 if the file or
// its VmRSS line is missing.
long residentKilobytes(int pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            // Skips the six characters of "VmRSS:"; atol passes over the spaces and stops before
            // the unit.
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
    // The port stays zero, so the kernel picks a free local port for this source address.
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

// Loops until every byte has gone, since send may take only part; MSG_NOSIGNAL makes a closed peer
// an error instead of a SIGPIPE.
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
    // The header name is matched case-sensitively and only inside the head; 16 is the length of
    // "Content-Length: ".
    const std::size_t lengthAt = data.find("Content-Length: ");
    const std::size_t length = lengthAt < headEnd ? std::strtoul(data.c_str() + lengthAt + 16, nullptr, 10) : 0;
    // A connection that ends early leaves the body short, but the status line is still returned.
    while (data.size() < headEnd + 4 + length) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            break;
        }
        data.append(chunk, static_cast<std::size_t>(n));
    }
    return data.substr(0, data.find("\r\n"));
}

// Picks the nearest rank: with 50 values and p 0.99 the index is 0.99 × 49 + 0.5 = 49.01, so 49,
// the largest.
double percentile(std::vector<double> values, double p)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Asks the server for its counts over the control connection and returns the body; reading stops
// at the first "}", which ends the server's one flat JSON object.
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
    // Each client needs its own descriptor, so the soft limit is raised to the hard one; failures
    // here are not checked.
    rlimit limits{};
    ::getrlimit(RLIMIT_NOFILE, &limits);
    limits.rlim_cur = limits.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limits);

    // One extra connection, kept open for the stats requests and the broadcast posts.
    const int control = connectFrom("127.0.0.1", options.port);
    if (control < 0) {
        std::perror("control connection");
        return 1;
    }
    const long rssBefore = options.serverPid ? residentKilobytes(options.serverPid) : -1;

    // A fixed key; only the 101 status of the answer is checked, not the accept header.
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
    // The trailing comma keeps 12 sockets from matching a report of 120.
    const std::string expected = "\"sockets\":" + std::to_string(sockets.size()) + ",";
    // Up to 200 tries 50 ms apart, about 10 s, after which the run goes on without a match.
    for (int attempt = 0; attempt < 200; ++attempt) {
        stats = statsBody(control);
        if (stats.find(expected) != std::string::npos) {
            break;
        }
        ::usleep(50000);
    }
    const long rssAfter = options.serverPid ? residentKilobytes(options.serverPid) : -1;

    // Server frames are unmasked: a 200-byte payload needs a 4-byte header, so 204 bytes; up to
    // 125 bytes the header is 2.
    const std::size_t frameBytes = static_cast<std::size_t>(options.payload) + (options.payload <= 125 ? 2u : 4u);

    // Each receive thread owns a share of the sockets and its own epoll; a round starts when the main thread bumps
    // `round`, and each thread reports back once all its sockets have the frame or the round's deadline passed.
    struct Receiver
    {
        // The epoll descriptor; socketMillis gathers every completion over all rounds, while
        // lastMillis and complete describe the latest round only.
        int poller = -1;
        std::vector<int> fds;
        std::vector<double> socketMillis;
        double lastMillis = 0;
        bool complete = false;
        std::thread thread;
    };
    // Never more threads than sockets, yet at least one so the vector is never empty.
    const int threadCount = std::max(1, std::min<int>(options.threads, static_cast<int>(sockets.size())));
    std::vector<Receiver> receivers(static_cast<std::size_t>(threadCount));
    // Sockets are dealt round-robin; non-blocking reads let a thread drain a socket until it has
    // nothing more.
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        Receiver& receiver = receivers[i % receivers.size()];
        ::fcntl(sockets[i], F_SETFL, ::fcntl(sockets[i], F_GETFL) | O_NONBLOCK);
        receiver.fds.push_back(sockets[i]);
    }
    std::mutex roundLock;
    std::condition_variable roundChanged;
    int round = 0;
    int finished = 0;
    bool stopping = false;
    Clock::time_point roundStart;
    for (Receiver& receiver : receivers) {
        receiver.poller = ::epoll_create1(EPOLL_CLOEXEC);
        for (std::size_t i = 0; i < receiver.fds.size(); ++i) {
            epoll_event event{};
            event.events = EPOLLIN;
            // The socket's index in this receiver's fds, which selects its byte counter when the
            // event arrives.
            event.data.u64 = i;
            ::epoll_ctl(receiver.poller, EPOLL_CTL_ADD, receiver.fds[i], &event);
        }
        // The receiver's address stays valid because the vector is never resized after this point.
        receiver.thread = std::thread([&, r = &receiver] {
            std::vector<std::size_t> received(r->fds.size());
            std::vector<epoll_event> events(1024);
            std::vector<char> chunk(65536);
            int seen = 0;
            while (true) {
                Clock::time_point start;
                {
                    std::unique_lock guard(roundLock);
                    // A thread wakes for each new round number or for the stop flag.
                    roundChanged.wait(guard, [&] { return stopping || round != seen; });
                    if (stopping) {
                        return;
                    }
                    seen = round;
                    start = roundStart;
                }
                // Counters start again at zero each round, so a socket is counted once per round.
                std::fill(received.begin(), received.end(), 0);
                std::size_t complete = 0;
                double last = 0;
                const auto deadline = start + std::chrono::seconds(10);
                while (complete < r->fds.size() && Clock::now() < deadline) {
                    // The 100 ms timeout lets the loop check the 10 s deadline even when nothing
                    // arrives.
                    const int ready = ::epoll_wait(r->poller, events.data(), static_cast<int>(events.size()), 100);
                    for (int e = 0; e < ready; ++e) {
                        const std::size_t index = events[static_cast<std::size_t>(e)].data.u64;
                        while (true) {
                            const ssize_t n = ::recv(r->fds[index], chunk.data(), chunk.size(), 0);
                            if (n <= 0) {
                                break;
                            }
                            // A socket counts as complete only on the read that first brings it to
                            // frameBytes, and its delay from the round's start is recorded then.
                            const bool wasShort = received[index] < frameBytes;
                            received[index] += static_cast<std::size_t>(n);
                            if (wasShort && received[index] >= frameBytes) {
                                ++complete;
                                last = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                                r->socketMillis.push_back(last);
                            }
                        }
                    }
                }
                // Reports under the lock; main waits until every thread has done so.
                std::lock_guard guard(roundLock);
                r->complete = complete == r->fds.size();
                r->lastMillis = last;
                ++finished;
                roundChanged.notify_all();
            }
        });
    }

    const std::string payload(static_cast<std::size_t>(options.payload), 'b');
    const std::string broadcast =
        "POST /bench/broadcast HTTP/1.1\r\nHost: bench\r\nContent-Length: " + std::to_string(payload.size()) +
        "\r\n\r\n" + payload;
    std::vector<double> roundMillis;
    int incompleteRounds = 0;
    for (int r = 0; r < options.rounds && !sockets.empty(); ++r) {
        {
            std::lock_guard guard(roundLock);
            finished = 0;
            roundStart = Clock::now();
            ++round;
        }
        roundChanged.notify_all();
        sendAll(control, broadcast);
        {
            std::unique_lock guard(roundLock);
            roundChanged.wait(guard, [&] { return finished == threadCount; });
        }
        // A round's time is the slowest thread's last completion; a round in which any thread hit
        // its deadline is counted as incomplete and left out of the percentiles.
        bool complete = true;
        double last = 0;
        for (const Receiver& receiver : receivers) {
            complete = complete && receiver.complete;
            last = std::max(last, receiver.lastMillis);
        }
        if (complete) {
            roundMillis.push_back(last);
        } else {
            ++incompleteRounds;
        }
        // Drains the server's answer to the post so the next request on the control connection
        // starts clean; its content is discarded.
        readResponse(control);
    }
    {
        // Set under the lock so no thread misses it while it is checking its wait condition.
        std::lock_guard guard(roundLock);
        stopping = true;
    }
    roundChanged.notify_all();
    std::vector<double> socketMillis;
    for (Receiver& receiver : receivers) {
        receiver.thread.join();
        ::close(receiver.poller);
        socketMillis.insert(socketMillis.end(), receiver.socketMillis.begin(), receiver.socketMillis.end());
    }

    stats = statsBody(control);
    std::printf("websocket clients requested   %d (at most %d per source address)\n", options.clients,
                options.perAddress);
    std::printf("connections held              %zu (refused or failed %d), opened in %.2f s\n", sockets.size(), failed,
                connectSeconds);
    std::printf("server stats after the rounds %s\n", stats.c_str());
    std::printf("broadcast of %d-byte frames   %d rounds, %d incomplete, %d receive threads\n", options.payload,
                options.rounds, incompleteRounds, threadCount);
    std::printf("  time until all had it       p50 %.2f ms   p99 %.2f ms\n", percentile(roundMillis, 0.50),
                percentile(roundMillis, 0.99));
    std::printf("  per-socket delivery         p50 %.2f ms   p99 %.2f ms\n", percentile(socketMillis, 0.50),
                percentile(socketMillis, 0.99));
    // The growth is spread over the sockets held: 12,000 KiB more with 1,200 sockets gives 10.0
    // KiB per connection.
    if (rssBefore >= 0 && rssAfter >= 0 && !sockets.empty()) {
        std::printf("server RSS                    %ld KiB before, %ld KiB with sockets: %.1f KiB per connection\n",
                    rssBefore, rssAfter,
                    static_cast<double>(rssAfter - rssBefore) / static_cast<double>(sockets.size()));
    }
    for (int fd : sockets) {
        ::close(fd);
    }
    ::close(control);
    // Any incomplete round makes the exit status 1.
    return incompleteRounds == 0 ? 0 : 1;
}
