// The engine's reply time to "next" over a long run of quick questions: the real host program (tallyhoop_e2e_host,
// the engine on the Qt event loop) plays a generated deck, and this driver answers for the teacher as fast as the
// host replies — "reveal", then "next" — timing each "next" from writing the command to reading its reply line.
// With auto-advance on, every reveal schedules the move-on that the teacher's "next" then cancels, so the run shows
// whether cancelled work piles up in the host's event loop. Optional students (each from its own loopback address)
// join, are admitted and hold a WebSocket that reads everything, so each "next" also broadcasts the question.
//   next_reply_time --host-binary PATH [--questions 900] [--students 0] [--review-pause 5] [--seconds 30]
//                   [--work DIR]
// Prints p50/p90/p99/max of the "next" replies over the whole run and per stretch of questions, so a slowdown
// along the run shows. Exits non-zero when the host fails or refuses a command.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kReplyTimeoutMs = 30000;
constexpr int kStretches = 9;

struct Options
{
    std::string hostBinary;
    std::string work = "/tmp";
    int questions = 900;
    int students = 0;
    int reviewPause = 5;
    int seconds = 30;
};

std::optional<Options> parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--host-binary") {
            options.hostBinary = value;
        } else if (flag == "--work") {
            options.work = value;
        } else if (flag == "--questions") {
            options.questions = std::max(1, std::atoi(value.c_str()));
        } else if (flag == "--students") {
            options.students = std::clamp(std::atoi(value.c_str()), 0, 400);
        } else if (flag == "--review-pause") {
            options.reviewPause = std::max(0, std::atoi(value.c_str()));
        } else if (flag == "--seconds") {
            options.seconds = std::max(1, std::atoi(value.c_str()));
        } else {
            return std::nullopt;
        }
    }
    if (options.hostBinary.empty()) {
        return std::nullopt;
    }
    return options;
}

// A quiz deck of `count` questions in the CSV import format.
std::string writeDeck(const std::string& folder, int count)
{
    const std::string path = folder + "/next-reply-deck.csv";
    std::ofstream out(path);
    out << "Question,A,B,C,D,Correct,Points\n";
    for (int i = 1; i <= count; ++i) {
        out << "What is " << i << " + 1?," << i << ',' << i + 1 << ',' << i + 2 << ',' << i + 3 << ",B,100\n";
    }
    return path;
}

class Host
{
public:
    bool start(const Options& options, const std::string& deck)
    {
        int toHost[2];
        int fromHost[2];
        if (pipe(toHost) != 0 || pipe(fromHost) != 0) {
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toHost[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromHost[1], STDOUT_FILENO);
        // The host logs a few lines per question; the run measures replies, not the terminal.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        for (int fd : {toHost[0], toHost[1], fromHost[0], fromHost[1]}) {
            posix_spawn_file_actions_addclose(&actions, fd);
        }
        const std::string reviewPause = std::to_string(options.reviewPause);
        const std::string seconds = std::to_string(options.seconds);
        std::vector<const char*> args = {options.hostBinary.c_str(),
                                         "--type",
                                         "Regular Quiz",
                                         "--deck",
                                         deck.c_str(),
                                         "--seconds",
                                         seconds.c_str(),
                                         "--auto-advance",
                                         "--review-pause",
                                         reviewPause.c_str(),
                                         nullptr};
        const int spawned = posix_spawn(&m_pid, options.hostBinary.c_str(), &actions, nullptr,
                                        const_cast<char* const*>(args.data()), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(toHost[0]);
        close(fromHost[1]);
        m_in = toHost[1];
        m_out = fromHost[0];
        return spawned == 0;
    }

    ~Host()
    {
        if (m_in >= 0) {
            close(m_in);
        }
        if (m_out >= 0) {
            close(m_out);
        }
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    void send(const std::string& command)
    {
        const std::string line = command + '\n';
        if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
            std::perror("write to host");
        }
    }

    // The next line the host writes, or nothing when it ends or stays silent too long.
    std::optional<std::string> readLine()
    {
        for (;;) {
            const auto end = m_buffer.find('\n');
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                return line;
            }
            pollfd pfd{m_out, POLLIN, 0};
            if (poll(&pfd, 1, kReplyTimeoutMs) <= 0) {
                return std::nullopt;
            }
            char chunk[4096];
            const ssize_t got = read(m_out, chunk, sizeof chunk);
            if (got <= 0) {
                return std::nullopt;
            }
            m_buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    std::string m_buffer;
};

// The value of "key":"…" in a JSON text, or empty.
std::string textValue(const std::string& json, const std::string& key)
{
    const std::string marker = "\"" + key + "\":\"";
    const auto at = json.find(marker);
    if (at == std::string::npos) {
        return {};
    }
    const auto begin = at + marker.size();
    return json.substr(begin, json.find('"', begin) - begin);
}

// A masked client text frame of up to 64 KiB.
std::string clientFrame(const std::string& text)
{
    std::string frame(1, static_cast<char>(0x81));
    if (text.size() < 126) {
        frame.push_back(static_cast<char>(0x80 | text.size()));
    } else {
        frame.push_back(static_cast<char>(0x80 | 126));
        frame.push_back(static_cast<char>((text.size() >> 8) & 0xff));
        frame.push_back(static_cast<char>(text.size() & 0xff));
    }
    const char mask[4] = {0x1b, 0x2c, 0x3d, 0x4e};
    frame.append(mask, 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        frame.push_back(static_cast<char>(text[i] ^ mask[i % 4]));
    }
    return frame;
}

// A blocking loopback connection to the host from its own source address.
int connectFrom(const std::string& source, int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& data)
{
    return ::send(fd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
}

// Reads until `done` holds for what has arrived or the connection ends; tells whether `done` holds.
bool readUntil(int fd, std::string& in, const std::function<bool(const std::string&)>& done)
{
    char chunk[4096];
    while (!done(in)) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n <= 0) {
            return done(in);
        }
        in.append(chunk, static_cast<std::size_t>(n));
    }
    return true;
}

// Students who join, hold their WebSocket open and read whatever the host sends (so no backlog builds up).
class Students
{
public:
    ~Students()
    {
        m_stop = true;
        if (m_reader.joinable()) {
            m_reader.join();
        }
        for (int fd : m_sockets) {
            ::close(fd);
        }
    }

    // Joins over HTTP, opens the WebSocket and sends "wsJoin"; the student then waits for admission.
    bool join(int index, int port, const std::string& pin)
    {
        const std::string source = "127.0." + std::to_string(index / 250) + "." + std::to_string(2 + index % 250);
        const int http = connectFrom(source, port);
        if (http < 0) {
            return false;
        }
        const std::string body = "{\"name\":\"Student " + std::to_string(index + 1) + "\",\"pin\":\"" + pin + "\"}";
        // The join is answered and the connection closed ("Connection: close"); the reply carries the identity.
        std::string reply;
        if (sendAll(http, "POST /api/join HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                          "Connection: close\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body)) {
            readUntil(http, reply, [](const std::string&) { return false; });
        }
        ::close(http);
        if (textValue(reply, "sessionToken").empty()) {
            return false;
        }
        const int ws = connectFrom(source, port);
        if (ws < 0) {
            return false;
        }
        std::string upgrade;
        if (!sendAll(ws, "GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n") ||
            !readUntil(ws, upgrade, [](const std::string& in) { return in.find("\r\n\r\n") != std::string::npos; }) ||
            upgrade.compare(0, 13, "HTTP/1.1 101 ") != 0 ||
            !sendAll(ws,
                     clientFrame("{\"type\":\"wsJoin\",\"payload\":{\"studentId\":\"" + textValue(reply, "studentId") +
                                 "\",\"sessionToken\":\"" + textValue(reply, "sessionToken") + "\"}}"))) {
            ::close(ws);
            return false;
        }
        m_sockets.push_back(ws);
        return true;
    }

    // From now on a thread reads every socket and counts the students told they were admitted.
    void startReading()
    {
        m_reader = std::thread([this] {
            std::vector<pollfd> fds;
            for (int fd : m_sockets) {
                fds.push_back(pollfd{fd, POLLIN, 0});
            }
            std::vector<bool> joined(fds.size(), false);
            char chunk[16384];
            while (!m_stop) {
                if (::poll(fds.data(), fds.size(), 100) <= 0) {
                    continue;
                }
                for (std::size_t i = 0; i < fds.size(); ++i) {
                    if ((fds[i].revents & POLLIN) == 0) {
                        continue;
                    }
                    const ssize_t n = ::recv(fds[i].fd, chunk, sizeof chunk, MSG_DONTWAIT);
                    if (n <= 0) {
                        fds[i].fd = -1; // closed by the host; the run's figures still stand
                        continue;
                    }
                    if (!joined[i] &&
                        std::string(chunk, static_cast<std::size_t>(n)).find("\"joined\"") != std::string::npos) {
                        joined[i] = true;
                        ++m_admitted;
                    }
                }
            }
        });
    }

    int admitted() const { return m_admitted; }
    int count() const { return static_cast<int>(m_sockets.size()); }

private:
    std::vector<int> m_sockets;
    std::thread m_reader;
    std::atomic_bool m_stop = false;
    std::atomic_int m_admitted = 0;
};

bool succeeded(const std::optional<std::string>& reply)
{
    return reply && reply->find("\"ok\":true") != std::string::npos;
}

double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[index];
}

void printSummary(const char* label, const std::vector<double>& millis)
{
    std::printf("%-22s n=%4zu  p50 %7.3f ms  p90 %7.3f ms  p99 %7.3f ms  max %7.3f ms\n", label, millis.size(),
                percentile(millis, 0.50), percentile(millis, 0.90), percentile(millis, 0.99),
                *std::max_element(millis.begin(), millis.end()));
}

} // namespace

int main(int argc, char** argv)
{
    signal(SIGPIPE, SIG_IGN);
    const auto options = parse(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: next_reply_time --host-binary PATH [--questions 900] [--students 0] "
                             "[--review-pause 5] [--seconds 30] [--work DIR]\n");
        return 2;
    }
    const std::string deck = writeDeck(options->work, options->questions + 1);
    Host host;
    if (!host.start(*options, deck)) {
        std::fprintf(stderr, "the host did not start\n");
        return 1;
    }
    const auto ready = host.readLine();
    if (!ready || ready->find("\"event\":\"ready\"") == std::string::npos) {
        std::fprintf(stderr, "the host did not get ready: %s\n", ready ? ready->c_str() : "(nothing)");
        return 1;
    }
    Students students;
    if (options->students > 0) {
        const int port = std::atoi(ready->substr(ready->find("\"port\":") + 7).c_str());
        const std::string pin = textValue(*ready, "pin");
        for (int i = 0; i < options->students; ++i) {
            if (!students.join(i, port, pin)) {
                std::fprintf(stderr, "student %d could not join\n", i + 1);
                return 1;
            }
        }
        students.startReading();
        host.send("admit all");
        if (!succeeded(host.readLine())) {
            std::fprintf(stderr, "admit all was refused\n");
            return 1;
        }
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (students.admitted() < options->students && Clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (students.admitted() < options->students) {
            std::fprintf(stderr, "only %d of %d students were admitted\n", students.admitted(), options->students);
            return 1;
        }
    }
    host.send("start");
    if (!succeeded(host.readLine())) {
        std::fprintf(stderr, "start was refused\n");
        return 1;
    }

    std::vector<double> millis;
    millis.reserve(static_cast<std::size_t>(options->questions));
    const auto runStart = Clock::now();
    for (int question = 0; question < options->questions; ++question) {
        host.send("reveal");
        if (!succeeded(host.readLine())) {
            std::fprintf(stderr, "reveal %d was refused\n", question + 1);
            return 1;
        }
        const auto sent = Clock::now();
        host.send("next");
        const auto reply = host.readLine();
        const auto replied = Clock::now();
        if (!succeeded(reply)) {
            std::fprintf(stderr, "next %d was refused: %s\n", question + 1, reply ? reply->c_str() : "(nothing)");
            return 1;
        }
        millis.push_back(std::chrono::duration<double, std::milli>(replied - sent).count());
    }
    const double runSeconds = std::chrono::duration<double>(Clock::now() - runStart).count();

    std::printf("== %d quick questions (reveal, then next), %d students, auto-advance after %d s, %d s per question: "
                "%.1f s\n",
                options->questions, students.count(), options->reviewPause, options->seconds, runSeconds);
    printSummary("\"next\" replies, all", millis);
    const std::size_t stretch = std::max<std::size_t>(1, millis.size() / kStretches);
    for (std::size_t begin = 0; begin < millis.size(); begin += stretch) {
        const std::size_t end = std::min(millis.size(), begin + stretch);
        const std::vector<double> part(millis.begin() + static_cast<std::ptrdiff_t>(begin),
                                       millis.begin() + static_cast<std::ptrdiff_t>(end));
        char label[64];
        std::snprintf(label, sizeof label, "questions %zu-%zu", begin + 1, end);
        printSummary(label, part);
    }
    host.send("quit");
    return 0;
}
