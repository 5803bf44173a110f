// Full-stack load of a hosted game: the real host program (tallyhoop_e2e_host: DeckManager, GameManager and
// NetworkManager on the real server) and many simulated students, each from its own loopback address (127.0.0.2 …).
// Every student joins over HTTP, opens its WebSocket and sends "wsJoin"; the students are admitted in waves (at most
// 500 may wait at once), then every question is opened on the host and each student answers it within one second.
//   fullstack_load --host-binary PATH --deck FILE [--students 1200] [--wave 400] [--concurrency 64]
//                  [--seconds 60] [--host-log FILE]
// Prints the join throughput, the question broadcast's delivery to every student (p50/p99), answer → "answerAck"
// (p50/p99; once as this tool handled the reply, once as the reply reached this machine's kernel, which leaves out the
// time the one thread of this tool spent on the other 1199 students' frames first) and the host's resident memory per
// student. Exits non-zero when a student was lost on the way.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <functional>
#include <optional>
#include <queue>
#include <random>
#include <string>
#include <tuple>
#include <vector>

// Passed to posix_spawn so the host inherits this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
// The epoll tag for the host's stdout pipe. Student events carry their index instead, which can
// never be all ones.
constexpr std::uint64_t kHostPipe = ~std::uint64_t(0);
// The longest pumpUntil waits for any one condition before the run gives up.
constexpr auto kPhaseTimeout = std::chrono::seconds(120);
// Each student's answer is scheduled at a uniform delay in [0, 999] ms after it sees the question.
constexpr auto kAnswerSpread = std::chrono::milliseconds(1000);
// A socket refused at the server's connection cap is opened again, as the student page does with its back-off.
constexpr auto kSocketRetryDelay = std::chrono::milliseconds(250);
// Counts every WebSocket opening, the first included. retrySocket fails the student once 20 have
// been made, which allows at most 19 retries.
constexpr int kSocketAttempts = 20;

// hostLog defaults to /dev/null, which discards the host's stderr.
struct Options
{
    std::string hostBinary;
    std::string deck;
    std::string hostLog = "/dev/null";
    int students = 1200;
    int wave = 400;
    int concurrency = 64;
    int seconds = 60;
    int questions = 3;
};

// Flags are read in flag/value pairs; a trailing flag without a value is skipped by the loop
// bound. An unknown flag yields nullopt and the usage text. Non-numeric values read as 0 through
// atoi and are then raised to 1. --wave is also capped at 500, the limit on students waiting at
// once.
std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--host-binary") {
            options.hostBinary = value;
        } else if (flag == "--deck") {
            options.deck = value;
        } else if (flag == "--host-log") {
            options.hostLog = value;
        } else if (flag == "--students") {
            options.students = std::max(1, std::atoi(value.c_str()));
        } else if (flag == "--wave") {
            options.wave = std::clamp(std::atoi(value.c_str()), 1, 500);
        } else if (flag == "--concurrency") {
            options.concurrency = std::max(1, std::atoi(value.c_str()));
        } else if (flag == "--seconds") {
            options.seconds = std::max(1, std::atoi(value.c_str()));
        } else if (flag == "--questions") {
            options.questions = std::max(1, std::atoi(value.c_str()));
        } else {
            return std::nullopt;
        }
    }
    if (options.hostBinary.empty() || options.deck.empty()) {
        return std::nullopt;
    }
    return options;
}

double millis(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Takes values by copy so sorting leaves the caller's order alone. The index rounds p·(n−1) to the
// nearest integer; for example, 1200 values at p 0.99 give 0.99·1199 + 0.5 = 1187.51, so index
// 1187. Empty input gives 0.
double percentile(std::vector<double> values, double p)
{
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Reads the VmRSS line of /proc/<pid>/status; atol skips the padding and stops at " kB". It
// returns -1 when the file or the line is missing.
long residentKilobytes(pid_t pid)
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

// The text value of "key" in compact JSON from our own server ({"key":"value"}); empty when absent.
std::string textValue(const std::string& json, const std::string& key)
{
    // No escape handling: the value ends at the first quote after the marker. A value with no
    // closing quote gives an empty string.
    const std::string marker = "\"" + key + "\":\"";
    const std::size_t at = json.find(marker);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + marker.size();
    const std::size_t end = json.find('"', start);
    return end == std::string::npos ? std::string() : json.substr(start, end - start);
}

// The fallback applies only when the key is absent. A present key whose value is not a number,
// such as null, gives 0 from strtol.
long numberValue(const std::string& json, const std::string& key, long fallback)
{
    const std::string marker = "\"" + key + "\":";
    const std::size_t at = json.find(marker);
    if (at == std::string::npos) {
        return fallback;
    }
    return std::strtol(json.c_str() + at + marker.size(), nullptr, 10);
}

// A masked client text frame.
std::string clientFrame(const std::string& text, std::uint32_t maskSeed)
{
    // 0x81 is FIN plus text. The length byte carries the mask bit 0x80. Payloads of 126 bytes or
    // more use the 16-bit form; for example, 200 gives 0xFE, 0x00, 0xC8.
    std::string frame;
    frame.push_back(static_cast<char>(0x81));
    const std::size_t length = text.size();
    if (length < 126) {
        frame.push_back(static_cast<char>(0x80 | length));
    } else {
        frame.push_back(static_cast<char>(0x80 | 126));
        frame.push_back(static_cast<char>((length >> 8) & 0xff));
        frame.push_back(static_cast<char>(length & 0xff));
    }
    // The mask key is the seed's four bytes, lowest first. Each payload byte i is XORed with
    // mask[i % 4].
    const unsigned char mask[4] = {static_cast<unsigned char>(maskSeed), static_cast<unsigned char>(maskSeed >> 8),
                                   static_cast<unsigned char>(maskSeed >> 16),
                                   static_cast<unsigned char>(maskSeed >> 24)};
    frame.append(reinterpret_cast<const char*>(mask), 4);
    for (std::size_t i = 0; i < length; ++i) {
        frame.push_back(static_cast<char>(text[i] ^ mask[i % 4]));
    }
    return frame;
}

// A student goes idle → httpConnecting → httpWaiting, then wsConnecting → wsUpgrading → wsOpen on
// a second connection. It returns to idle while a reopen is scheduled. failed is final.
enum class Phase
{
    idle,
    httpConnecting,
    httpWaiting,
    wsConnecting,
    wsUpgrading,
    wsOpen,
    failed,
};

// index is both the position in m_students and the epoll tag. in and out buffer unparsed input and
// unsent output for the current socket. id and token come from the join reply and are echoed in
// wsJoin and every answer.
struct Student
{
    int index = 0;
    std::string address;
    int fd = -1;
    Phase phase = Phase::idle;
    std::string in;
    std::string out;
    std::string id;
    std::string token;
    std::string failure;
    Clock::time_point joinStarted;
    bool waiting = false;
    bool admitted = false;
    // The serial of the last question seen, used to ignore a repeated question frame.
    long questionSerial = -1;
    // True from sending an answer until its answerAck, so a duplicate ack is not counted twice.
    bool answerPending = false;
    Clock::time_point answerSentAt;
    Clock::time_point lastArrival; // when the kernel received the last bytes read from the socket
    bool acked = false;
    bool revealed = false;
    int socketAttempts = 0;
};

class Load
{
public:
    // A fixed seed makes answer letters, answer delays and mask keys repeat from run to run.
    explicit Load(Options options) : m_options(std::move(options)), m_random(20240902) {}

    int run();

private:
    // The host program, driven on its standard input.
    bool spawnHost();
    void sendHost(const std::string& line);
    std::optional<std::string> hostLine(std::chrono::seconds timeout);
    bool hostCommand(const std::string& line);

    // The event loop: one pass over whatever is ready, then due answers.
    void pump(int timeoutMs);
    bool pumpUntil(const std::function<bool()>& done, const char* what);
    void readHost();
    void handle(Student& student, std::uint32_t events);
    void onReadable(Student& student);
    // recv() that also notes when the kernel received what it read.
    ssize_t receiveStamped(Student& student, char* into, std::size_t size);
    void readFrames(Student& student);
    void onText(Student& student, const std::string& text);
    void fail(Student& student, const std::string& why);
    void closeSocket(Student& student);
    bool openSocket(Student& student, Phase phase);
    void flush(Student& student);
    void watchWrites(Student& student, bool on);
    void startJoin(Student& student);
    void sendAnswer(Student& student);
    void openWebSocket(Student& student);
    // The upgrade was refused or cut: try again a little later, a bounded number of times.
    void retrySocket(Student& student, const std::string& why);

    Options m_options;
    std::mt19937 m_random;
    // One epoll instance watches the host's stdout pipe and every student socket.
    int m_poller = -1;
    pid_t m_hostPid = -1;
    int m_hostIn = -1;
    int m_hostOut = -1;
    // m_hostBuffer holds a partial line from the host. m_hostLines holds complete lines not yet
    // taken by hostLine.
    std::string m_hostBuffer;
    std::deque<std::string> m_hostLines;
    int m_port = 0;
    std::string m_pin;
    std::vector<Student> m_students;
    // Students in httpConnecting or httpWaiting. It is lowered on a join reply or in fail, so pump
    // can start the next join.
    int m_joinsInFlight = 0;
    // m_nextToJoin is the next student to start. m_waveEnd is one past the current wave's last
    // student, and pump never starts joins beyond it.
    std::size_t m_nextToJoin = 0;
    std::size_t m_waveEnd = 0;
    // The time of the latest successful join reply; run uses it to end each wave's join time.
    Clock::time_point m_lastJoinReply;

    enum class Action
    {
        answer,
        reopenSocket,
    };
    using Due = std::tuple<Clock::time_point, int, Action>;
    std::priority_queue<Due, std::vector<Due>, std::greater<>> m_due;
    int m_socketRetries = 0;

    // Set just before the round's host command is sent; every delivery latency in the round is
    // measured from it.
    Clock::time_point m_roundStarted;
    std::vector<double> m_joinMillis;
    std::vector<double> m_deliveryMillis;
    // One entry per round: the time until the last student had the question.
    std::vector<double> m_roundAllMillis;
    std::vector<double> m_ackMillis;
    // The same as m_ackMillis but ending at the kernel's receipt of the ack, not at its handling
    // here.
    std::vector<double> m_ackArrivalMillis;
    Clock::time_point m_lastDelivery;
    // Running totals over all rounds. run compares each one with its value at the round's start.
    int m_delivered = 0;
    int m_acks = 0;
    int m_reveals = 0;
};

bool Load::spawnHost()
{
    // O_CLOEXEC keeps the unused pipe ends out of the child. The dup2 actions give the child plain
    // descriptors 0 and 1, which stay open across exec.
    int toHost[2];
    int fromHost[2];
    if (::pipe2(toHost, O_CLOEXEC) != 0 || ::pipe2(fromHost, O_CLOEXEC) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toHost[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromHost[1], STDOUT_FILENO);
    // The child's stderr is opened on the host log, truncated on each run.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, m_options.hostLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    const std::string seconds = std::to_string(m_options.seconds);
    std::vector<std::string> args = {m_options.hostBinary, "--type",    "Regular Quiz", "--deck",
                                     m_options.deck,       "--seconds", seconds};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // Must run after m_poller exists, since the host pipe is registered on it below.
    const int spawned = posix_spawn(&m_hostPid, m_options.hostBinary.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toHost[0]);
    ::close(fromHost[1]);
    if (spawned != 0) {
        return false;
    }
    m_hostIn = toHost[1];
    m_hostOut = fromHost[0];
    ::fcntl(m_hostOut, F_SETFL, ::fcntl(m_hostOut, F_GETFL) | O_NONBLOCK);
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = kHostPipe;
    ::epoll_ctl(m_poller, EPOLL_CTL_ADD, m_hostOut, &event);
    return true;
}

void Load::sendHost(const std::string& line)
{
    // Each command is one newline-ended line. A failed write silently drops the rest.
    const std::string text = line + "\n";
    std::size_t sent = 0;
    while (sent < text.size()) {
        const ssize_t n = ::write(m_hostIn, text.data() + sent, text.size() - sent);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

std::optional<std::string> Load::hostLine(std::chrono::seconds timeout)
{
    const auto until = Clock::now() + timeout;
    // Pumps in 50 ms slices, so students keep being served while the host is awaited.
    while (m_hostLines.empty() && Clock::now() < until) {
        pump(50);
    }
    if (m_hostLines.empty()) {
        return std::nullopt;
    }
    // Returns the oldest queued line, so replies are matched to commands by order alone.
    std::string line = m_hostLines.front();
    m_hostLines.pop_front();
    return line;
}

bool Load::hostCommand(const std::string& line)
{
    sendHost(line);
    const auto reply = hostLine(std::chrono::seconds(60));
    // Any reply without "ok":true, or no line within 60 s, counts as a refusal.
    if (!reply || reply->find("\"ok\":true") == std::string::npos) {
        std::fprintf(stderr, "host refused \"%s\": %s\n", line.c_str(), reply ? reply->c_str() : "(no reply)");
        return false;
    }
    return true;
}

void Load::readHost()
{
    char chunk[65536];
    while (true) {
        // Reads until EAGAIN or end of file. Complete lines are then split off, and a trailing
        // partial line stays in m_hostBuffer.
        const ssize_t n = ::read(m_hostOut, chunk, sizeof chunk);
        if (n <= 0) {
            break;
        }
        m_hostBuffer.append(chunk, static_cast<std::size_t>(n));
    }
    std::size_t newline = 0;
    while ((newline = m_hostBuffer.find('\n')) != std::string::npos) {
        m_hostLines.push_back(m_hostBuffer.substr(0, newline));
        m_hostBuffer.erase(0, newline + 1);
    }
}

void Load::pump(int timeoutMs)
{
    if (!m_due.empty()) {
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::get<0>(m_due.top()) - Clock::now());
        // The wait is cut short so the earliest due action is not late. For example, an action due
        // in 12 ms with a 50 ms timeout waits 12 ms; an overdue one waits 0.
        timeoutMs = std::clamp(static_cast<int>(wait.count()), 0, timeoutMs);
    }
    epoll_event events[512];
    const int ready = ::epoll_wait(m_poller, events, 512, timeoutMs);
    for (int i = 0; i < ready; ++i) {
        if (events[i].data.u64 == kHostPipe) {
            readHost();
        } else {
            handle(m_students[events[i].data.u64], events[i].events);
        }
    }
    const auto now = Clock::now();
    // Runs every action whose time has passed, after the ready I/O of this pass.
    while (!m_due.empty() && std::get<0>(m_due.top()) <= now) {
        const auto [at, index, action] = m_due.top();
        m_due.pop();
        Student& student = m_students[static_cast<std::size_t>(index)];
        if (action == Action::answer) {
            sendAnswer(student);
        } else {
            openWebSocket(student);
        }
    }
    // Joins run with a fixed number in flight, like a class arriving over a few seconds.
    while (m_joinsInFlight < m_options.concurrency && m_nextToJoin < m_waveEnd) {
        startJoin(m_students[m_nextToJoin++]);
    }
}

bool Load::pumpUntil(const std::function<bool()>& done, const char* what)
{
    // The deadline is fixed on entry, so the whole condition must be met within kPhaseTimeout.
    const auto until = Clock::now() + kPhaseTimeout;
    while (!done()) {
        if (Clock::now() > until) {
            std::fprintf(stderr, "timed out: %s\n", what);
            return false;
        }
        pump(20);
    }
    return true;
}

bool Load::openSocket(Student& student, Phase phase)
{
    // The socket is non-blocking: connect returns at once and completion is reported by EPOLLOUT
    // in handle.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        fail(student, std::string("socket: ") + std::strerror(errno));
        return false;
    }
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, student.address.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(m_port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    // Binding to the student's own loopback address makes each student reach the server from a
    // distinct source IP.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        fail(student, std::string("bind: ") + std::strerror(errno));
        return false;
    }
    // EINPROGRESS is the normal result of a non-blocking connect; any other error fails the
    // student.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        fail(student, std::string("connect: ") + std::strerror(errno));
        return false;
    }
    student.fd = fd;
    // The phase and both buffers are reset, so nothing from a previous connection leaks into this
    // one.
    student.phase = phase;
    student.in.clear();
    student.out.clear();
    epoll_event event{};
    // EPOLLOUT is watched from the start because it signals that the connect finished.
    event.events = EPOLLIN | EPOLLOUT;
    event.data.u64 = static_cast<std::uint64_t>(student.index);
    ::epoll_ctl(m_poller, EPOLL_CTL_ADD, fd, &event);
    return true;
}

void Load::closeSocket(Student& student)
{
    if (student.fd >= 0) {
        ::epoll_ctl(m_poller, EPOLL_CTL_DEL, student.fd, nullptr);
        ::close(student.fd);
        student.fd = -1;
    }
}

void Load::fail(Student& student, const std::string& why)
{
    // Only a student still in an HTTP phase holds a join slot, so only then is m_joinsInFlight
    // lowered.
    if (student.phase == Phase::httpConnecting || student.phase == Phase::httpWaiting) {
        --m_joinsInFlight;
    }
    closeSocket(student);
    student.phase = Phase::failed;
    student.failure = why;
}

void Load::watchWrites(Student& student, bool on)
{
    epoll_event event{};
    // EPOLLOUT is watched only while data is queued; epoll is level-triggered, and an idle
    // writable socket would otherwise wake every pass.
    event.events = EPOLLIN | (on ? EPOLLOUT : 0u);
    event.data.u64 = static_cast<std::uint64_t>(student.index);
    ::epoll_ctl(m_poller, EPOLL_CTL_MOD, student.fd, &event);
}

void Load::flush(Student& student)
{
    // Sends as much as the socket takes. On EAGAIN the rest stays in out until EPOLLOUT. Any other
    // error, or a zero return, fails the student and closes its socket.
    while (!student.out.empty()) {
        const ssize_t n = ::send(student.fd, student.out.data(), student.out.size(), MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            watchWrites(student, true);
            return;
        }
        if (n <= 0) {
            fail(student, std::string("send: ") + std::strerror(errno));
            return;
        }
        student.out.erase(0, static_cast<std::size_t>(n));
    }
    watchWrites(student, false);
}

void Load::startJoin(Student& student)
{
    // The join latency is measured from here, so it includes the TCP connect.
    student.joinStarted = Clock::now();
    if (!openSocket(student, Phase::httpConnecting)) {
        return;
    }
    ++m_joinsInFlight;
    char name[32];
    // Student index 0 is named "Student 0001", for example.
    std::snprintf(name, sizeof name, "Student %04d", student.index + 1);
    const std::string body = std::string("{\"name\":\"") + name + "\",\"pin\":\"" + m_pin + "\"}";
    // The request is only queued here. handle sends it once EPOLLOUT reports the connect done.
    // Connection: close lets the server end the connection after its reply.
    student.out =
        "POST /api/join HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) +
        "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\n\r\n" + body;
}

void Load::handle(Student& student, std::uint32_t events)
{
    // Events for a socket closed earlier in the same epoll batch are ignored.
    if (student.fd < 0) {
        return;
    }
    // EPOLLOUT first carries the connect result. A non-zero SO_ERROR fails the student, and the
    // first success moves an HTTP or WS connect on to its next phase.
    if ((events & EPOLLOUT) != 0) {
        int error = 0;
        socklen_t length = sizeof error;
        ::getsockopt(student.fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            fail(student, std::string("connect: ") + std::strerror(error));
            return;
        }
        if (student.phase == Phase::httpConnecting) {
            student.phase = Phase::httpWaiting;
        } else if (student.phase == Phase::wsConnecting) {
            student.phase = Phase::wsUpgrading;
        }
        flush(student);
    }
    // flush or fail may have closed the socket, hence the second fd check before reading.
    if (student.fd >= 0 && (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0) {
        onReadable(student);
    }
}

ssize_t Load::receiveStamped(Student& student, char* into, std::size_t size)
{
    // The kernel's receive stamp is wall-clock time. The gap between it and CLOCK_REALTIME now is
    // subtracted from the steady clock; a stamp 3 ms old, for example, gives lastArrival = now − 3
    // ms. Negative gaps count as 0, and without a stamp lastArrival is just now.
    iovec chunk{into, size};
    std::array<char, CMSG_SPACE(sizeof(timespec))> control{};
    msghdr message{};
    message.msg_iov = &chunk;
    message.msg_iovlen = 1;
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    const ssize_t n = ::recvmsg(student.fd, &message, 0);
    if (n <= 0) {
        return n;
    }
    student.lastArrival = Clock::now();
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
        if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMPNS) {
            timespec stamp{};
            std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
            timespec real{};
            ::clock_gettime(CLOCK_REALTIME, &real);
            const auto ago = std::chrono::seconds(real.tv_sec - stamp.tv_sec) +
                             std::chrono::nanoseconds(real.tv_nsec - stamp.tv_nsec);
            student.lastArrival -= std::max(std::chrono::nanoseconds(0), ago);
        }
    }
    return n;
}

void Load::onReadable(Student& student)
{
    char chunk[16384];
    bool closed = false;
    // Drains the socket until EAGAIN. End of file or a hard error marks it closed, but what was
    // already read is still processed below.
    while (true) {
        const ssize_t n = receiveStamped(student, chunk, sizeof chunk);
        if (n > 0) {
            student.in.append(chunk, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            closed = true;
        }
        break;
    }

    if (student.phase == Phase::httpWaiting) {
        const std::size_t headEnd = student.in.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            if (closed) {
                fail(student, "join: connection closed without a reply");
            }
            return;
        }
        // Content-Length is used only if it appears within the head; otherwise the body is taken
        // as empty.
        const std::size_t contentLengthAt = student.in.find("Content-Length: ");
        const std::size_t bodyLength =
            contentLengthAt < headEnd ? std::strtoul(student.in.c_str() + contentLengthAt + 16, nullptr, 10) : 0;
        if (student.in.size() < headEnd + 4 + bodyLength) {
            if (closed) {
                fail(student, "join: reply cut short");
            }
            return;
        }
        const std::string status = student.in.substr(0, student.in.find("\r\n"));
        const std::string body = student.in.substr(headEnd + 4, bodyLength);
        // The join slot is freed and the HTTP socket closed here. A non-200 reply then sets failed
        // directly rather than through fail, which would lower m_joinsInFlight a second time.
        --m_joinsInFlight;
        closeSocket(student);
        if (status.find(" 200 ") == std::string::npos) {
            student.phase = Phase::failed;
            student.failure = "join: " + status + " " + body;
            return;
        }
        student.id = textValue(body, "studentId");
        student.token = textValue(body, "sessionToken");
        m_lastJoinReply = Clock::now();
        m_joinMillis.push_back(millis(m_lastJoinReply - student.joinStarted));
        // The WebSocket is opened on a new connection, since the join connection was closed above.
        openWebSocket(student);
        return;
    }
    if (student.phase == Phase::wsUpgrading) {
        const std::size_t headEnd = student.in.find("\r\n\r\n");
        if (headEnd == std::string::npos) {
            if (closed) {
                retrySocket(student, "upgrade: connection closed");
            }
            return;
        }
        // Any status but 101, or a close before the full head, goes to retrySocket rather than
        // straight to failure.
        if (student.in.compare(0, 13, "HTTP/1.1 101 ") != 0) {
            retrySocket(student, "upgrade: " + student.in.substr(0, student.in.find("\r\n")));
            return;
        }
        // Bytes after the 101 head are kept as frame data. The wsOpen branch below parses them in
        // this same pass.
        student.in.erase(0, headEnd + 4);
        student.phase = Phase::wsOpen;
        // wsJoin is queued right after the upgrade, carrying the id and token from the join reply.
        student.out += clientFrame("{\"type\":\"wsJoin\",\"payload\":{\"studentId\":\"" + student.id +
                                       "\",\"sessionToken\":\"" + student.token + "\"}}",
                                   m_random());
        flush(student);
    }
    if (student.phase == Phase::wsOpen) {
        readFrames(student);
        // A close seen by read while still open fails the student. A close frame has already done
        // so inside readFrames.
        if (closed && student.phase == Phase::wsOpen) {
            fail(student, "socket closed by the server");
        }
    }
}

void Load::readFrames(Student& student)
{
    std::size_t at = 0;
    std::string& in = student.in;
    // Only whole frames are consumed; an incomplete trailing frame stays in in for the next read.
    // No mask key is read, so server frames are expected unmasked.
    while (in.size() - at >= 2) {
        const auto b0 = static_cast<unsigned char>(in[at]);
        const auto b1 = static_cast<unsigned char>(in[at + 1]);
        std::size_t length = b1 & 0x7f;
        std::size_t header = 2;
        if (length == 126) {
            if (in.size() - at < 4) {
                break;
            }
            // 126 means a 16-bit big-endian length follows.
            length = (static_cast<std::size_t>(static_cast<unsigned char>(in[at + 2])) << 8) |
                     static_cast<unsigned char>(in[at + 3]);
            header = 4;
        } else if (length == 127) {
            if (in.size() - at < 10) {
                break;
            }
            length = 0;
            for (int i = 0; i < 8; ++i) {
                length = (length << 8) | static_cast<unsigned char>(in[at + 2 + static_cast<std::size_t>(i)]);
            }
            header = 10;
        }
        if (in.size() - at < header + length) {
            break;
        }
        const std::string payload = in.substr(at + header, length);
        at += header + length;
        const int opcode = b0 & 0x0f;
        // Text goes to onText. A ping is answered with a masked pong carrying the same payload;
        // 0x8a is FIN plus the pong opcode. A close fails the student. Other opcodes are skipped.
        if (opcode == 1) {
            onText(student, payload);
        } else if (opcode == 9) {
            std::string pong = clientFrame(payload, m_random());
            pong[0] = static_cast<char>(0x8a);
            student.out += pong;
            flush(student);
        } else if (opcode == 8) {
            fail(student, "closed by the server");
            return;
        }
    }
    in.erase(0, at);
}

void Load::onText(Student& student, const std::string& text)
{
    const std::string type = textValue(text, "type");
    if (type == "waiting") {
        student.waiting = true;
    } else if (type == "joined") {
        student.admitted = true;
    } else if (type == "question") {
        const long serial = numberValue(text, "serial", -1);
        // A question without a serial reads as -1, the starting value, so before any question it
        // is ignored.
        if (serial == student.questionSerial) {
            return;
        }
        const auto now = Clock::now();
        student.questionSerial = serial;
        // acked and revealed are per question, so they are reset on each new serial.
        student.acked = false;
        student.revealed = false;
        m_deliveryMillis.push_back(millis(now - m_roundStarted));
        m_lastDelivery = now;
        ++m_delivered;
        std::uniform_int_distribution<int> spread(0, static_cast<int>(kAnswerSpread.count()) - 1);
        // The answer is not sent now but queued for pump at a random offset within kAnswerSpread.
        m_due.emplace(now + std::chrono::milliseconds(spread(m_random)), student.index, Action::answer);
    } else if (type == "answerAck") {
        if (student.answerPending) {
            student.answerPending = false;
            student.acked = true;
            ++m_acks;
            m_ackMillis.push_back(millis(Clock::now() - student.answerSentAt));
            m_ackArrivalMillis.push_back(millis(student.lastArrival - student.answerSentAt));
        }
    } else if (type == "reveal") {
        // A reveal counts once per question, however many reveal frames arrive.
        if (!student.revealed) {
            student.revealed = true;
            ++m_reveals;
        }
    } else if (type == "kicked") {
        fail(student, "kicked: " + text);
    }
}

void Load::openWebSocket(Student& student)
{
    // The attempt is counted even if openSocket fails; the student is then already failed.
    ++student.socketAttempts;
    if (openSocket(student, Phase::wsConnecting)) {
        // The key is fixed and the Sec-WebSocket-Accept in the reply is not checked; only the 101
        // status matters.
        student.out = "GET /ws HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(m_port) +
                      "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    }
}

void Load::retrySocket(Student& student, const std::string& why)
{
    closeSocket(student);
    if (student.socketAttempts >= kSocketAttempts) {
        fail(student, why);
        return;
    }
    ++m_socketRetries;
    // The socket is closed and the phase left idle. Action::reopenSocket in m_due calls
    // openWebSocket again after kSocketRetryDelay.
    student.phase = Phase::idle;
    m_due.emplace(Clock::now() + kSocketRetryDelay, student.index, Action::reopenSocket);
}

void Load::sendAnswer(Student& student)
{
    // A student that failed, or is between socket openings, skips its scheduled answer.
    if (student.phase != Phase::wsOpen) {
        return;
    }
    static const char* const kLetters[] = {"A", "B", "C", "D"};
    // The letter is random, and timestamp is wall-clock milliseconds. questionSerial echoes the
    // question being answered.
    const std::string payload =
        std::string("{\"type\":\"answer\",\"payload\":{\"value\":\"") + kLetters[m_random() % 4] +
        "\",\"studentId\":\"" + student.id + "\",\"sessionToken\":\"" + student.token + "\",\"timestamp\":" +
        std::to_string(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count()) +
        ",\"thinkMs\":500,\"questionSerial\":" + std::to_string(student.questionSerial) + "}}";
    student.answerPending = true;
    // answerSentAt is taken just before queuing, so ack latency includes the send.
    student.answerSentAt = Clock::now();
    student.out += clientFrame(payload, m_random());
    flush(student);
}

int Load::run()
{
    rlimit limits{};
    ::getrlimit(RLIMIT_NOFILE, &limits);
    // Raises the descriptor soft limit to the hard limit so one socket per student, plus pipes,
    // can be open at once.
    limits.rlim_cur = limits.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limits);
    ::signal(SIGPIPE, SIG_IGN);

    m_poller = ::epoll_create1(EPOLL_CLOEXEC);
    if (!spawnHost()) {
        std::perror("starting the host");
        return 1;
    }
    // The host must print a line with "event":"ready" within 60 s; its port and pin are read from
    // that line.
    const auto ready = hostLine(std::chrono::seconds(60));
    if (!ready || ready->find("\"event\":\"ready\"") == std::string::npos) {
        std::fprintf(stderr, "the host did not start: %s (log %s)\n", ready ? ready->c_str() : "(nothing)",
                     m_options.hostLog.c_str());
        return 1;
    }
    m_port = static_cast<int>(numberValue(*ready, "port", 0));
    m_pin = textValue(*ready, "pin");
    // Taken before any student joins, as the baseline for memory per student.
    const long rssIdle = residentKilobytes(m_hostPid);

    m_students.resize(static_cast<std::size_t>(m_options.students));
    for (int i = 0; i < m_options.students; ++i) {
        Student& student = m_students[static_cast<std::size_t>(i)];
        student.index = i;
        student.address = "127.0." + std::to_string(i / 250) + "." + std::to_string(2 + i % 250);
    }

    // Joining, in waves that stay under the cap on waiting students; each wave is admitted with "Admit All".
    double joinSeconds = 0;
    std::vector<double> admitMillis;
    const auto everyoneStart = Clock::now();
    // Each wave covers students [first, first + wave). Raising m_waveEnd is what lets pump start
    // that wave's joins.
    for (std::size_t first = 0; first < m_students.size(); first += static_cast<std::size_t>(m_options.wave)) {
        m_waveEnd = std::min(m_students.size(), first + static_cast<std::size_t>(m_options.wave));
        const auto waveStart = Clock::now();
        const auto inWave = [this, first](const std::function<bool(const Student&)>& test) {
            for (std::size_t i = first; i < m_waveEnd; ++i) {
                if (!test(m_students[i])) {
                    return false;
                }
            }
            return true;
        };
        // A wave is ready when each of its students has reported waiting or has failed. A timeout
        // ends all joining, leaving later waves untouched.
        if (!pumpUntil([&] { return inWave([](const Student& s) { return s.waiting || s.phase == Phase::failed; }); },
                       "the wave's sockets to join")) {
            break;
        }
        // Join time is summed from each wave's start to its last join reply, so the time spent
        // admitting is left out of the join rate.
        joinSeconds += std::chrono::duration<double>(m_lastJoinReply - waveStart).count();
        const auto admitStart = Clock::now();
        if (!hostCommand("admit all") ||
            !pumpUntil([&] { return inWave([](const Student& s) { return s.admitted || s.phase == Phase::failed; }); },
                       "the wave's admissions")) {
            break;
        }
        admitMillis.push_back(millis(Clock::now() - admitStart));
    }
    const double everyoneSeconds = std::chrono::duration<double>(Clock::now() - everyoneStart).count();
    // Counted over all students, so waves skipped after a timeout lower the total.
    const int admitted = static_cast<int>(
        std::count_if(m_students.begin(), m_students.end(), [](const Student& s) { return s.admitted; }));
    const long rssJoined = residentKilobytes(m_hostPid);

    // Questions: the host opens each one; every student answers within a second of seeing it.
    int completeRounds = 0;
    for (int round = 0; round < m_options.questions && admitted > 0; ++round) {
        const int deliveredBefore = m_delivered;
        const int acksBefore = m_acks;
        const int revealsBefore = m_reveals;
        m_roundStarted = Clock::now();
        // The first round opens with "start", later rounds with "next".
        if (!hostCommand(round == 0 ? "start" : "next")) {
            break;
        }
        // The number of students with admitted set, recounted at each round.
        const int live = static_cast<int>(
            std::count_if(m_students.begin(), m_students.end(), [](const Student& s) { return s.admitted; }));
        // Waits for as many new question deliveries as there are live students.
        if (!pumpUntil([&] { return m_delivered - deliveredBefore >= live; }, "the question to reach everyone")) {
            break;
        }
        // Recorded only when the round reached everyone.
        m_roundAllMillis.push_back(millis(m_lastDelivery - m_roundStarted));
        // The last answer in reveals the question, which shows that the engine took every one of them.
        if (!pumpUntil([&] { return m_acks - acksBefore >= live && m_reveals - revealsBefore >= live; },
                       "every answer acknowledged and revealed")) {
            break;
        }
        ++completeRounds;
    }
    const long rssPlayed = residentKilobytes(m_hostPid);

    int failed = 0;
    std::string firstFailure;
    for (Student& student : m_students) {
        if (student.phase == Phase::failed) {
            // Counts failed students and keeps the first one's address and reason for the summary.
            if (failed++ == 0) {
                firstFailure = student.address + ": " + student.failure;
            }
        }
        closeSocket(student);
    }
    // Every socket is closed before the host is told to quit. waitpid then blocks until it exits,
    // so its status can be checked.
    sendHost("quit");
    int status = 0;
    ::waitpid(m_hostPid, &status, 0);

    std::printf("students                        %d requested, %d admitted, %d lost%s%s\n", m_options.students,
                admitted, failed, failed ? " — first: " : "", firstFailure.c_str());
    std::printf("join (HTTP POST /api/join)      %.0f joins/s over %.2f s, %d in flight; latency p50 %.2f ms  p99 "
                "%.2f ms\n",
                joinSeconds > 0 ? static_cast<double>(m_joinMillis.size()) / joinSeconds : 0.0, joinSeconds,
                m_options.concurrency, percentile(m_joinMillis, 0.50), percentile(m_joinMillis, 0.99));
    std::printf("join → socket → admitted        all %d in %.2f s (admit all per wave of %d: p50 %.0f ms, max %.0f "
                "ms); %d socket openings retried after a refusal\n",
                admitted, everyoneSeconds, m_options.wave, percentile(admitMillis, 0.5),
                admitMillis.empty() ? 0.0 : *std::max_element(admitMillis.begin(), admitMillis.end()), m_socketRetries);
    std::printf("question broadcast delivery     %d rounds: per student p50 %.2f ms  p99 %.2f ms; all had it after "
                "p50 %.2f ms  max %.2f ms\n",
                completeRounds, percentile(m_deliveryMillis, 0.50), percentile(m_deliveryMillis, 0.99),
                percentile(m_roundAllMillis, 0.50),
                m_roundAllMillis.empty() ? 0.0 : *std::max_element(m_roundAllMillis.begin(), m_roundAllMillis.end()));
    std::printf("answer → answerAck              %zu answers: p50 %.2f ms  p99 %.2f ms\n", m_ackMillis.size(),
                percentile(m_ackMillis, 0.50), percentile(m_ackMillis, 0.99));
    std::printf("  the same to the kernel's receipt %zu answers: p50 %.2f ms  p99 %.2f ms\n", m_ackArrivalMillis.size(),
                percentile(m_ackArrivalMillis, 0.50), percentile(m_ackArrivalMillis, 0.99));
    // Memory per student is the growth from idle to joined over the admitted count; for example,
    // 50 000 KiB more for 1000 students prints 50.0.
    if (rssIdle > 0 && rssJoined > 0 && admitted > 0) {
        std::printf("host RSS                        %ld KiB idle, %ld KiB with %d students (%.1f KiB per student), "
                    "%ld KiB after the questions\n",
                    rssIdle, rssJoined, admitted, static_cast<double>(rssJoined - rssIdle) / admitted, rssPlayed);
    }
    const bool hostClean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!hostClean) {
        std::printf("host exit status %d (log %s)\n", status, m_options.hostLog.c_str());
    }
    // The run passes only when no student failed, all were admitted, every round completed and the
    // host exited with status 0.
    return failed == 0 && admitted == m_options.students && completeRounds == m_options.questions && hostClean ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Any parse failure, including a missing --host-binary or --deck, prints usage and exits with
    // 2.
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: fullstack_load --host-binary PATH --deck FILE [--students 1200] [--wave 400] "
                             "[--concurrency 64] [--seconds 60] [--questions 3] [--host-log FILE]\n");
        return 2;
    }
    Load load(*options);
    return load.run();
}
