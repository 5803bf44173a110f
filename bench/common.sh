# Shared by the benchmark scripts (sourced from the repository root): the tools check, the Release build of the
# benchmark targets, an nginx on loopback serving one static file (the yardstick the server's JSON routes are
# measured against), and a one-line summary of a wrk run.

# require_tools <command>…: stops with a message when one is missing.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "$tool is needed (scripts/install-deps.sh installs it)" >&2
            exit 1
        fi
    done
}

# build_bench_targets <build dir> <target>…: configures a Release build without tests (once) and builds the targets.
# Frame pointers stay in, so `perf record -g` (PROFILE=1 below) gives whole call chains.
# With BENCH_PREBUILT=1 the binaries already in the build dir are used as they are: a copy of an earlier build, kept
# to measure it against the current one in the same period, must not be rebuilt from the current sources.
build_bench_targets() {
    local build_dir="$1"
    shift
    if [ "${BENCH_PREBUILT:-0}" = 1 ]; then
        return 0
    fi
    if [ ! -f "$build_dir/CMakeCache.txt" ]; then
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLYHOOP_BUILD_TESTS=OFF \
            -DTALLYHOOP_BUILD_BENCH=ON -DCMAKE_CXX_FLAGS=-fno-omit-frame-pointer >/dev/null
    fi
    cmake --build "$build_dir" --target "$@" >/dev/null
}

# start_profile <pid> <report file>: with PROFILE=1, samples the process's call chains with perf until
# stop_profile; otherwise does nothing.
start_profile() {
    profile_pid=""
    profile_report="$2"
    if [ "${PROFILE:-0}" != 1 ]; then
        return 0
    fi
    require_tools perf
    perf record -g -F 999 -p "$1" -o "$profile_report.data" >/dev/null 2>&1 &
    profile_pid=$!
    sleep 0.5
}

# stop_profile: ends the sampling and prints the top entries (children included) of the report.
stop_profile() {
    if [ -z "${profile_pid:-}" ]; then
        return 0
    fi
    kill -INT "$profile_pid" 2>/dev/null || true
    wait "$profile_pid" 2>/dev/null || true
    perf report -i "$profile_report.data" --stdio --no-children --percent-limit 1.5 --sort symbol 2>/dev/null |
        grep -E '^ +[0-9.]+%' | head -n 25 >"$profile_report"
    echo "  perf, the host's top entries by own time:"
    sed 's/^/    /' "$profile_report"
    profile_pid=""
}

# start_ws_peer <work folder> <kind: node|floor> <build dir>: starts the Node ws server or the C send-only floor on a
# free loopback port, speaking the bench host's protocol; sets peer_port and peer_pid.
start_ws_peer() {
    local work="$1" kind="$2" build_dir="$3"
    if [ "$kind" = node ]; then
        require_tools node npm
        (cd bench/ws-peer && { [ -d node_modules ] || npm ci --no-audit --no-fund >/dev/null; })
        node bench/ws-peer/server.js 0 >"$work/$kind.out" 2>"$work/$kind.err" &
    else
        require_tools cc
        cc -O2 -D_GNU_SOURCE -o "$build_dir/send_floor" bench/floor/send_floor.c
        "$build_dir/send_floor" 0 >"$work/$kind.out" 2>"$work/$kind.err" &
    fi
    peer_pid=$!
    peer_port="$(listening_port "$work/$kind.out")"
}

# listening_port <output file>: waits up to five seconds for a "listening <port>" line there and prints the port
# (nothing when none came).
listening_port() {
    for _ in $(seq 1 100); do
        grep -q '^listening ' "$1" 2>/dev/null && break
        sleep 0.05
    done
    awk '/^listening /{print $2}' "$1"
}

# start_static_nginx <work folder> <file name under <work>/www>: starts nginx in the background on a free loopback
# port, serving that file as JSON; sets nginx_port. Stop it with: kill "$(cat <work>/nginx.pid)".
start_static_nginx() {
    local work="$1" file="$2"
    mkdir -p "$work/www" "$work/nginx-temp"
    nginx_port="$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
    cat >"$work/nginx.conf" <<CONF
worker_processes auto;
daemon on;
pid $work/nginx.pid;
error_log $work/nginx-error.log warn;
events { worker_connections 4096; }
http {
    access_log off;
    client_body_temp_path $work/nginx-temp/body;
    proxy_temp_path $work/nginx-temp/proxy;
    fastcgi_temp_path $work/nginx-temp/fastcgi;
    uwsgi_temp_path $work/nginx-temp/uwsgi;
    scgi_temp_path $work/nginx-temp/scgi;
    server {
        listen 127.0.0.1:$nginx_port;
        root $work/www;
        location = /$file {
            default_type "application/json; charset=utf-8";
            add_header Cache-Control no-store;
        }
    }
}
CONF
    on_cpus "${HOST_CPUS:-}" nginx -c "$work/nginx.conf" -p "$work" -g "user $(id -un);" 2>/dev/null ||
        on_cpus "${HOST_CPUS:-}" nginx -c "$work/nginx.conf" -p "$work"
    for _ in $(seq 1 100); do
        curl -s -o /dev/null "http://127.0.0.1:$nginx_port/$file" && return 0
        sleep 0.05
    done
}

# wrk --latency output on stdin → one line under the given label.
summarize_wrk() {
    awk '$1 == "Latency" && $2 ~ /^[0-9]/ {lat = $2 " avg, " $4 " max"}
         $1 == "50%" {p50 = $2} $1 == "99%" {p99 = $2}
         /Requests\/sec/ {rps = $2} /Non-2xx/ {bad = $NF} /Socket errors/ {err = $0}
         END {printf "  %-26s %10s req/s   latency %s, p50 %s, p99 %s%s%s\n", label, rps, lat, p50, p99,
              (bad ? "   non-2xx " bad : ""), (err ? "   " err : "")}' label="$1"
}

# on_cpus <list> <command>…: runs the command on those processors (taskset -c) when the list is not empty, else as it
# is. WRK_CPUS and HOST_CPUS give the load generator and the servers (ours and nginx) processors of their own, which
# tells a tail of the server's own from the load generator waiting for a processor behind the server's threads.
on_cpus() {
    local cpus="$1"
    shift
    if [ -n "$cpus" ]; then
        require_tools taskset
        taskset -c "$cpus" "$@"
    else
        "$@"
    fi
}

# stage_times_env <file>: the environment that makes a host write its stage histogram to the file when it ends
# (STAGES=0 measures without it).
stage_times_env() {
    if [ "${STAGES:-1}" = 1 ]; then
        echo "TALLYHOOP_STAGE_TIMES=$1"
    else
        echo "TALLYHOOP_STAGE_TIMES="
    fi
}

# print_stage_times <file> <label>: the host's p50/p99/max per stage, where a request's or an answer's time went.
print_stage_times() {
    if [ -s "$1" ]; then
        echo "  stage times in the host, $2 (steady clock; arrived = the kernel's receive time):"
        sed 's/^/    /' "$1"
    fi
}
