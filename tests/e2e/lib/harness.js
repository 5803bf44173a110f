"use strict";
// Shared pieces of the browser tests: the headless host (the real server and game, driven on standard input),
// Debian's chromium through playwright-core, phones, students and screenshots.
const fs = require("node:fs");
const net = require("node:net");
const os = require("node:os");
const path = require("node:path");
const readline = require("node:readline");
const assert = require("node:assert/strict");
const { spawn, execFileSync } = require("node:child_process");

const SKIP = 77;
const E2E_DIR = path.resolve(__dirname, "..");
const REPO = path.resolve(E2E_DIR, "../..");
const CHROMIUM = process.env.TALLYHOOP_CHROMIUM || "/usr/bin/chromium";
// The two host programs: the headless game host and the GUI host (the whole application, offscreen).
const HOST_BINARIES = { headless: process.env.TALLYHOOP_E2E_HOST || "", gui: process.env.TALLYHOOP_E2E_GUI_HOST || "" };
const DATA = process.env.TALLYHOOP_E2E_DATA || path.join(REPO, "tests/data/e2e");
const OUT = process.env.TALLYHOOP_E2E_OUT ||
  path.join(E2E_DIR, "test-results", path.basename(require.main ? require.main.filename : "e2e", ".test.js"));
// Waits are for real browsers and a sanitizer build of the host on a small machine: generous, never fixed sleeps.
const WAIT_MS = Number(process.env.TALLYHOOP_E2E_WAIT_MS || 20000);
const START_MS = Math.max(WAIT_MS, 120000);

// The architecture's chromium flags; playwright adds its own automation flags beside them.
const CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
  "--disable-background-networking", "--disable-component-update", "--disable-sync"];
// Phones ask for reduced motion: thirty pages bouncing their waiting dots would eat a small machine's CPU, and
// screenshots are taken with animations stopped anyway.
const PHONE = { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, locale: "en-US",
  reducedMotion: "reduce" };

// Only a missing browser or missing npm packages skip; a missing host binary is a build fault.
if (!fs.existsSync(CHROMIUM)) {
  console.log(`SKIP: no chromium at ${CHROMIUM} (scripts/install-deps.sh installs it)`);
  process.exit(SKIP);
}
if (!fs.existsSync(path.join(E2E_DIR, "node_modules", "playwright-core"))) {
  console.log("SKIP: tests/e2e/node_modules is missing (run scripts/install-node-deps.sh)");
  process.exit(SKIP);
}
// A missing host program is a build fault: the test that starts one fails.
function hostBinary(kind) {
  const binary = HOST_BINARIES[kind];
  const variable = kind === "gui" ? "TALLYHOOP_E2E_GUI_HOST" : "TALLYHOOP_E2E_HOST";
  assert.ok(binary && fs.existsSync(binary), `${variable} does not name the ${kind} host program: "${binary}"`);
  return binary;
}
const { chromium } = require("playwright-core");

fs.rmSync(OUT, { recursive: true, force: true });
fs.mkdirSync(OUT, { recursive: true });

// Whatever a failed test left running goes when the file's tests are done; a live host would keep node waiting.
const liveHosts = new Set();
const liveXServers = new Set();
const openClassrooms = new Set();
process.on("exit", () => {
  for (const host of liveHosts) host.kill();
  for (const server of liveXServers) server.stop();
});
const { test: nodeTest, after } = require("node:test");
after(async () => {
  for (const classroom of openClassrooms) await classroom.close();
  for (const host of liveHosts) host.kill();
});

let hostCount = 0;

// A test whose phones are photographed when it fails, so the output folder shows what each student saw, and whose
// GUI hosts leave their windows and state behind.
function scenario(name, body) {
  nodeTest(name, async () => {
    try {
      await body();
    } catch (error) {
      for (const classroom of openClassrooms) await classroom.capture();
      for (const host of liveHosts) if (host.capture) await host.capture();
      throw error;
    }
  });
}

// Temporary data, config and runtime folders for one host: a fresh library and settings, and an instance socket of
// its own. The pictures the test decks name are placed in the library.
// A new home, or the folder of an earlier host's home (that host quit with `keepHome`).
function temporaryHome(reused) {
  const dir = reused || fs.mkdtempSync(path.join(os.tmpdir(), "tallyhoop-e2e-"));
  if (!reused) {
    const images = path.join(dir, "data", "Tallyhoop", "images");
    fs.mkdirSync(images, { recursive: true });
    for (const file of fs.readdirSync(path.join(DATA, "images"))) {
      fs.copyFileSync(path.join(DATA, "images", file), path.join(images, file));
    }
    fs.mkdirSync(path.join(dir, "runtime"), { mode: 0o700 });
  }
  const runtime = path.join(dir, "runtime");
  const env = Object.assign({}, process.env, {
    XDG_DATA_HOME: path.join(dir, "data"), XDG_CONFIG_HOME: path.join(dir, "config"), XDG_RUNTIME_DIR: runtime,
    QT_QPA_PLATFORM: "offscreen",
  });
  return { dir, env };
}

// One game on the real server. Every command gets one JSON reply line; the first line is "ready" with port and PIN.
class Host {
  static async start(args, label = "host") {
    const binary = hostBinary("headless");
    const { dir, env } = temporaryHome();
    const logPath = path.join(OUT, `${label}-${++hostCount}.log`);
    const proc = spawn(binary, args, { env, stdio: ["pipe", "pipe", "pipe"] });
    const host = new Host(proc, dir, logPath);
    const first = await host.nextLine(WAIT_MS, "the host's ready line");
    if (first.event !== "ready") {
      throw new Error(`host did not start: ${JSON.stringify(first)} (log ${logPath})`);
    }
    host.port = first.port;
    host.pin = first.pin;
    host.room = first.room; // cloud mode: the room the relay gave
    host.origin = `http://127.0.0.1:${first.port}`;
    return host;
  }

  constructor(proc, dir, logPath) {
    this.proc = proc;
    this.dir = dir;
    this.logPath = logPath;
    this.lines = [];
    this.waiters = [];
    this.exited = new Promise((resolve) => proc.on("exit", (code, signal) => resolve({ code, signal })));
    proc.stderr.pipe(fs.createWriteStream(logPath));
    readline.createInterface({ input: proc.stdout }).on("line", (text) => {
      let line;
      try { line = JSON.parse(text); } catch (e) { line = { unparsed: text }; }
      const waiter = this.waiters.shift();
      if (waiter) waiter(line); else this.lines.push(line);
    });
    proc.on("exit", () => {
      liveHosts.delete(this);
      for (const waiter of this.waiters.splice(0)) waiter({ exited: true });
    });
    liveHosts.add(this);
  }

  nextLine(timeout, what) {
    if (this.lines.length) return Promise.resolve(this.lines.shift());
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`timed out waiting for ${what} (log ${this.logPath})`)), timeout);
      this.waiters.push((line) => { clearTimeout(timer); resolve(line); });
    });
  }

  // Sends one command; a refusal fails the test unless it is expected.
  async cmd(line, { mayFail = false, timeout = WAIT_MS } = {}) {
    this.proc.stdin.write(line + "\n");
    const reply = await this.nextLine(timeout, `the reply to "${line}"`);
    if (reply.exited) {
      throw new Error(`host exited while answering "${line}" (log ${this.logPath})${this.crashReport()}`);
    }
    if (!mayFail && reply.ok !== true) throw new Error(`host refused "${line}": ${JSON.stringify(reply)}`);
    return reply;
  }

  // What the application's crash handler wrote of a fatal signal (its frames), for the failure message: the
  // handler takes the signal before a sanitizer could report it.
  crashReport() {
    const spool = path.join(this.dir, "data", "Tallyhoop", "diagnostics", "spool");
    let files = [];
    try { files = fs.readdirSync(spool).filter((name) => name.endsWith(".json")); } catch (e) { return ""; }
    return files.map((name) => [name, fs.readFileSync(path.join(spool, name), "utf8").trim()])
      .filter(([, text]) => text).map(([name, text]) => `\n${name}: ${text}`).join("");
  }

  state() { return this.cmd("state"); }

  // Polls the host's state until `probe` returns something truthy, and returns that.
  async waitFor(what, probe, timeout = WAIT_MS) {
    const until = Date.now() + timeout;
    let last = null;
    while (Date.now() < until) {
      last = await this.state();
      const value = probe(last);
      if (value) return value;
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last).slice(0, 2000)}`);
  }

  waitForState(name, timeout) { return this.waitFor(`game state ${name}`, (s) => s.state === name && s, timeout); }

  // The student id the server gave a name, once the student is in the given list ("pending" or "approved").
  async idOf(name, list = "pending") {
    return this.waitFor(`${name} in ${list}`, (s) => (s[list].find((e) => e.name === name) || {}).id);
  }

  // Ends the host and checks it stopped cleanly (under the sanitizers a leak or a fault is a non-zero exit).
  // `keepHome` leaves its folders for a later host to start on (`GuiHost.start`'s `home`).
  async quit({ keepHome = false } = {}) {
    if (this.proc.exitCode === null) this.proc.stdin.write("quit\n");
    let timer;
    const { code, signal } = await Promise.race([this.exited,
      new Promise((resolve) => { timer = setTimeout(() => resolve({ code: null, signal: "timeout" }), WAIT_MS); })]);
    clearTimeout(timer);
    if (!keepHome) fs.rmSync(this.dir, { recursive: true, force: true });
    assert.equal(code, 0, `host exit code ${code} signal ${signal} (log ${this.logPath})`);
  }

  kill() { if (this.proc.exitCode === null) this.proc.kill("SIGKILL"); }
}

// The whole application in the GUI host: the teacher acts only through its windows (clicks on items named by their
// objectName, keys, typing), and the test reads what the windows and the managers show. See gui-host/README.md.
class GuiHost extends Host {
  // The first-run tour counts as done, so it does not cover the Control Panel, unless `firstRun` leaves that to what
  // the home has stored. `home`: an earlier host's home (its `home`, or its folder once it quit with `keepHome`), to
  // start on its library and settings as a later launch on the same machine. `xServer`: the windows go to an X server
  // of their own (Xvfb, no window manager) instead of the offscreen platform, for what shows only where a window is
  // drawn a moment after it is made.
  static async start(args = [], label = "app", { firstRun = false, home = null, xServer = false } = {}) {
    const binary = hostBinary("gui");
    const { dir, env } = temporaryHome(home && typeof home === "object" ? home.dir : home);
    const logPath = path.join(OUT, `${label}-${++hostCount}.log`);
    const tourDone = firstRun ? [] : ["-onboarding.completedVersion", "1"];
    const display = xServer ? await XServer.start() : null;
    // The X11 and GL driver libraries unload before a leak check at exit could name their allocations; leaks are the
    // offscreen hosts' concern.
    if (display) {
      Object.assign(env, { QT_QPA_PLATFORM: "xcb", DISPLAY: display.name,
        ASAN_OPTIONS: `${env.ASAN_OPTIONS || ""}:detect_leaks=0` });
    }
    const proc = spawn(binary, ["--out", OUT, ...tourDone, ...args], { env, stdio: ["pipe", "pipe", "pipe"] });
    const host = new GuiHost(proc, dir, logPath);
    host.home = { dir, env };
    if (display) {
      host.display = display;
      host.exited.then(() => display.stop());
    }
    // A sanitizer build loading every view module on a busy machine takes a while to show its first window.
    const first = await host.nextLine(START_MS, "the GUI host's ready line");
    if (first.event !== "ready") {
      throw new Error(`GUI host did not start: ${JSON.stringify(first)} (log ${logPath})`);
    }
    host.address = first.address;
    host.port = first.port;
    host.pid = first.pid;
    host.origin = `http://${first.address}:${first.port}`;
    return host;
  }

  // `modifiers`: the keys held during the click ("Ctrl", "Shift", "Ctrl+Shift"), for selections.
  click(item, modifiers = "") { return this.cmd(`click ${item}${modifiers ? ` ${modifiers}` : ""}`); }
  key(sequence, window = "control") { return this.cmd(`key ${sequence} ${window}`); }
  type(item, text) { return this.cmd(`type ${item} ${text}`); }
  // Types into whatever has the keyboard, clicking nothing.
  keys(text) { return this.cmd(`keys ${text}`); }
  // Holds a key down for `ms` on the host's own X server (`xServer`), whose own repeat then repeats it; answers how
  // many presses reached the application (`presses`, the first included) once the release has.
  hold(key, ms, window = "control") { return this.cmd(`hold ${key} ${ms} ${window}`, { timeout: ms + WAIT_MS }); }
  open(file) { return this.cmd(`open ${file}`); }

  // Waits in the host until the item's property reads `value` ("exists" reads whether the item is there at all).
  until(item, property, value, timeout = WAIT_MS) {
    return this.cmd(`wait ${item} ${property} ${JSON.stringify(value)} ${timeout}`, { timeout: timeout + WAIT_MS });
  }

  async read(item, property) { return (await this.cmd(`read ${item} ${property}`)).value; }

  // A screenshot of a window ("control", "display", "settings", "report", "rating") in the test's output folder.
  async shot(window, name) { return (await this.cmd(`screenshot ${window} ${name}`)).path; }

  // The address the Game Display's join QR code carries, read from a screenshot as a phone's camera would.
  async joinAddressFromQR(name = "join-qr") {
    const picture = await this.shot("display", name);
    return execFileSync("zbarimg", ["--quiet", "--raw", picture], { encoding: "utf8" }).trim();
  }

  kill() {
    super.kill();
    if (this.display) this.display.stop();
  }

  // After a failure: both windows and the state as they stand, beside the host's log.
  async capture() {
    if (this.proc.exitCode !== null) return;
    for (const window of ["control", "display"]) {
      await this.cmd(`screenshot ${window} failed-${window}`, { mayFail: true }).catch(() => {});
    }
    const state = await this.cmd("state", { mayFail: true }).catch((error) => ({ error: String(error) }));
    fs.writeFileSync(path.join(OUT, "failed-state.json"), JSON.stringify(state, null, 2));
  }
}

// An X server of one GUI host's own: Xvfb on a display number it picks itself (and reports on a pipe), so hosts
// side by side never take the same number. Local clients need no cookie.
class XServer {
  static async start() {
    const binary = "/usr/bin/Xvfb";
    assert.ok(fs.existsSync(binary), `no Xvfb at ${binary} (scripts/install-deps.sh installs it)`);
    const proc = spawn(binary, ["-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
      { stdio: ["ignore", "ignore", "pipe", "pipe"] });
    const server = new XServer(proc);
    liveXServers.add(server);
    let stderr = "";
    proc.stderr.on("data", (chunk) => { stderr += chunk; });
    const number = await new Promise((resolve, reject) => {
      let text = "";
      const timer = setTimeout(() => reject(new Error(`Xvfb gave no display number: ${stderr}`)), WAIT_MS);
      proc.stdio[3].on("data", (chunk) => {
        text += chunk;
        if (text.includes("\n")) { clearTimeout(timer); resolve(text.trim()); }
      });
      proc.on("exit", (code) => { clearTimeout(timer); reject(new Error(`Xvfb ended (${code}): ${stderr}`)); });
    });
    server.name = `:${number}`;
    return server;
  }

  constructor(proc) { this.proc = proc; }

  stop() {
    liveXServers.delete(this);
    if (this.proc.exitCode === null && this.proc.signalCode === null) this.proc.kill("SIGTERM");
  }
}

// The fake cloud relay program (TALLYHOOP_FAKE_RELAY): its ready line's `origin`, `testCA` and `studentBase`, and the
// problem reports and ratings the application posted to it, in order of arrival (`path`, `body`).
class FakeRelay {
  static async start(args = []) {
    const binary = process.env.TALLYHOOP_FAKE_RELAY || "";
    assert.ok(binary && fs.existsSync(binary), `TALLYHOOP_FAKE_RELAY does not name the fake relay program: "${binary}"`);
    const relay = new FakeRelay(spawn(binary, args, { stdio: ["pipe", "pipe", "inherit"] }));
    const ready = await relay.next((line) => line.event === "ready" || line.event === undefined, "its ready line");
    if (ready.event !== "ready") throw new Error(`fake relay: ${JSON.stringify(ready)}`);
    Object.assign(relay, { origin: ready.origin, testCA: ready.testCA, studentBase: ready.studentBase });
    return relay;
  }

  constructor(proc) {
    this.proc = proc;
    this.lines = [];
    this.waiters = [];
    readline.createInterface({ input: proc.stdout }).on("line", (text) => {
      let line;
      try { line = JSON.parse(text); } catch (e) { line = { unparsed: text }; }
      this.lines.push(line);
      for (const waiter of this.waiters.splice(0)) waiter();
    });
  }

  // The launch arguments that point the application at this program.
  get launchArguments() { return ["-cloud.origin", this.origin, "-cloud.testCA", this.testCA]; }

  // What the application posted to `apiPath` so far.
  posted(apiPath) { return this.lines.filter((l) => l.event === "posted" && l.path === apiPath); }

  // The `count`-th post to `apiPath` (1 the first), once it has arrived.
  async waitForPost(apiPath, count = 1) {
    await this.next(() => this.posted(apiPath).length >= count, `post ${count} to ${apiPath}`);
    return this.posted(apiPath)[count - 1];
  }

  async next(probe, what) {
    const until = Date.now() + WAIT_MS;
    for (;;) {
      const found = this.lines.find(probe);
      if (found) return found;
      if (Date.now() > until) throw new Error(`the fake relay: timed out waiting for ${what}`);
      await new Promise((resolve) => {
        const timer = setTimeout(resolve, 200);
        this.waiters.push(() => { clearTimeout(timer); resolve(); });
      });
    }
  }

  stop() { this.proc.stdin.end(); }
}

// Watches a page for script errors: a page that throws is a failing test, whatever it shows.
function watch(page, problems, label) {
  page.on("pageerror", (error) => problems.push(`${label}: ${error.message}`));
  return page;
}

// A phone's own address on the loopback network, as every phone in a classroom has its own: a SOCKS5 relay the
// phone's browser context goes through, which opens each of its connections from that address. Without it every
// phone reaches a server on another loopback address than 127.0.0.1 from 127.0.0.1, and the server's cap on
// connections from one address would turn the twenty-first phone away.
class PhoneAddress {
  static async open(address) {
    const relay = new PhoneAddress(address);
    await new Promise((resolve) => relay.server.listen(0, "127.0.0.1", resolve));
    return relay;
  }

  constructor(address) {
    this.address = address;
    this.sockets = new Set();
    this.server = net.createServer((socket) => this.serve(socket));
  }

  get proxy() { return { server: `socks5://127.0.0.1:${this.server.address().port}` }; }

  track(socket) {
    this.sockets.add(socket);
    socket.on("close", () => this.sockets.delete(socket));
    socket.on("error", () => socket.destroy());
  }

  // No authentication, CONNECT only: the greeting, the request, then the two sockets piped together.
  serve(socket) {
    this.track(socket);
    let buffer = Buffer.alloc(0);
    let greeted = false;
    const onData = (chunk) => {
      buffer = Buffer.concat([buffer, chunk]);
      if (!greeted) {
        if (buffer.length < 2 || buffer.length < 2 + buffer[1]) return;
        buffer = buffer.subarray(2 + buffer[1]);
        greeted = true;
        socket.write(Buffer.from([5, 0]));
      }
      const target = PhoneAddress.request(buffer);
      if (!target) return;
      socket.off("data", onData);
      socket.pause();
      const upstream = net.connect({ host: target.host, port: target.port, localAddress: this.address });
      this.track(upstream);
      upstream.once("connect", () => {
        socket.write(Buffer.from([5, 0, 0, 1, 0, 0, 0, 0, 0, 0]));
        if (target.rest.length) upstream.write(target.rest);
        socket.pipe(upstream).pipe(socket);
        socket.resume();
      });
      upstream.once("error", () => {
        socket.end(Buffer.from([5, 5, 0, 1, 0, 0, 0, 0, 0, 0]));
      });
      socket.once("close", () => upstream.destroy());
      upstream.once("close", () => socket.destroy());
    };
    socket.on("data", onData);
  }

  // The CONNECT request's host and port once it has arrived whole, and whatever followed it.
  static request(buffer) {
    if (buffer.length < 5) return null;
    const type = buffer[3];
    const length = type === 1 ? 4 : type === 4 ? 16 : 1 + buffer[4];
    if (buffer.length < 4 + length + 2) return null;
    const raw = buffer.subarray(4, 4 + length);
    const host = type === 1 ? Array.from(raw).join(".")
      : type === 3 ? raw.subarray(1).toString("latin1")
        : Array.from({ length: 8 }, (_, i) => raw.readUInt16BE(i * 2).toString(16)).join(":");
    return { host, port: buffer.readUInt16BE(4 + length), rest: buffer.subarray(4 + length + 2) };
  }

  close() {
    for (const socket of this.sockets) socket.destroy();
    return new Promise((resolve) => this.server.close(resolve));
  }
}

// Chromium for a test file: one browser process, each student in its own context (its own storage, its own seat).
// `ownAddresses`: each phone connects from an address of its own (127.0.0.10 on), as in a classroom.
class Classroom {
  static async open({ ownAddresses = false } = {}) {
    const browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS });
    const classroom = new Classroom(browser, ownAddresses);
    openClassrooms.add(classroom);
    return classroom;
  }

  constructor(browser, ownAddresses = false) {
    this.browser = browser;
    this.problems = [];
    this.pages = [];
    this.relays = ownAddresses ? [] : null;
  }

  // `noSocket`: the browser refuses every WebSocket, as some school networks do; the page has only its polls.
  async phone(label, options = {}) {
    const { noSocket, ...contextOptions } = options;
    if (this.relays) {
      const relay = await PhoneAddress.open(`127.0.0.${10 + this.relays.length}`);
      this.relays.push(relay);
      contextOptions.proxy = relay.proxy;
    }
    const context = await this.browser.newContext(Object.assign({}, PHONE, contextOptions));
    if (noSocket) {
      await context.addInitScript(() => {
        window.WebSocket = function () { throw new DOMException("WebSockets are blocked here", "SecurityError"); };
      });
    }
    const page = watch(await context.newPage(), this.problems, label);
    this.pages.push({ label, page });
    return page;
  }

  // Every phone as it stands, for a failed test: its picture in the output folder, and what it says in the log too,
  // since a run elsewhere may leave only its output behind.
  async capture() {
    await Promise.all(this.pages.map(({ label, page }) =>
      page.screenshot({ path: path.join(OUT, `failed-${label}.png`) }).catch(() => {})));
    for (const { label, page } of this.pages) {
      const seen = await page.evaluate(() => document.body.innerText).catch((error) => `(unreadable: ${error.message})`);
      console.log(`# ${label} at ${page.url()}: ${seen.replace(/\s+/g, " ").trim().slice(0, 400)}`);
    }
  }

  async student(name, options = {}) {
    return new Student(await this.phone(name, options), name);
  }

  // Students who joined, were admitted together and stand on the game page.
  async seated(host, names) {
    const students = [];
    for (const name of names) students.push(await (await this.student(name)).join(host));
    await host.cmd("admit all");
    await Promise.all(students.map((s) => s.waitForPage("game")));
    return students;
  }

  // The same for students who pick their teams on the join page: `roster` lists [name, team] pairs.
  async seatedInTeams(host, roster) {
    const students = [];
    for (const [name, team] of roster) {
      const s = await this.student(name);
      await s.page.goto(host.origin + "/");
      await s.page.waitForSelector("#teamBox:not([hidden]) input[name=team]");
      students.push(await s.join(host, { team }));
    }
    await host.cmd("admit all");
    await Promise.all(students.map((s) => s.waitForPage("game")));
    return students;
  }

  assertNoPageErrors() { assert.deepEqual(this.problems, [], "errors thrown by the student pages"); }

  async close() {
    openClassrooms.delete(this);
    await this.browser.close();
    await Promise.all((this.relays || []).map((relay) => relay.close()));
  }
}

// A student with its own persistent profile (an empty folder), the way the architecture launches chromium.
async function persistentStudent(name, problems) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tallyhoop-profile-"));
  const context = await chromium.launchPersistentContext(profile, Object.assign({
    executablePath: CHROMIUM, headless: true, args: CHROMIUM_FLAGS,
  }, PHONE));
  const page = watch(context.pages()[0] || await context.newPage(), problems, name);
  const student = new Student(page, name);
  student.closeProfile = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return student;
}

class Student {
  constructor(page, name) {
    this.page = page;
    this.name = name;
    this.id = null;
  }

  // Fills the join form and presses the button; the outcome is for the caller to wait for.
  async submitJoin(host, { pin = host.pin, team = null, room = null } = {}) {
    const page = this.page;
    const base = room ? `/r/${room}/` : "/";
    if (!page.url().startsWith(host.origin) || !new URL(page.url()).pathname.match(/^\/(r\/[^/]+\/?)?$/)) {
      await page.goto(host.origin + base);
    }
    await page.fill("#name", this.name);
    await page.fill("#pin", pin);
    if (team) await page.check(`input[name=team][value="${team}"]`);
    await page.click("#go");
  }

  // Joins and waits on the wait page until the server lists the student as waiting.
  async join(host, options = {}) {
    await this.submitJoin(host, options);
    await this.waitForPage("wait");
    this.id = await host.idOf(this.name, "pending");
    return this;
  }

  async waitForPage(name, timeout = WAIT_MS) {
    await this.page.waitForURL((url) => url.pathname.endsWith("/" + name), { timeout });
    await this.page.waitForLoadState("load");
  }

  async waitForText(selector, pattern, timeout = WAIT_MS) {
    await this.page.waitForFunction(([sel, source, flags]) => {
      const node = document.querySelector(sel);
      return !!node && new RegExp(source, flags).test(node.textContent);
    }, [selector, pattern.source, pattern.flags], { timeout });
    return this.text(selector);
  }

  text(selector) { return this.page.textContent(selector); }

  // The done page's card as the student reads it (a hidden part reads ""), once `line` is there.
  async endCard(line = /./) {
    await this.waitForText("#over:not([hidden]) #line", line);
    return this.page.evaluate(() => {
      const read = (id) => { const node = document.getElementById(id); return node.hidden ? "" : node.textContent; };
      return { medal: read("medal"), title: read("title"), line: read("line"), winner: read("winner") };
    });
  }

  // The session the page keeps in the browser's storage.
  session() {
    return this.page.evaluate(() => {
      for (let i = 0; i < sessionStorage.length; i++) {
        const key = sessionStorage.key(i);
        if (key.endsWith("session")) return JSON.parse(sessionStorage.getItem(key));
      }
      return null;
    });
  }
}

// WCAG 2.x AA contrast of every visible text on the page, computed from the colours the browser rendered: text below
// 24 px (19 px bold) needs 4.5:1, larger text 3:1. The backdrop is found by walking up to the first opaque
// background; from there down to the text every element's background colour and every stop of its gradients are laid
// on in turn, and an element's opacity blends it and all it holds (the text too) with what lies behind it, as the
// browser composites a faded group. The worst case counts. Disabled controls are exempt, as WCAG exempts inactive
// components, unless `disabledToo` is set: answer tiles are disabled once revealed but still tell the result.
// Returns the failures (empty when all pass).
function contrastProblems(page, { disabledToo = false } = {}) {
  return page.evaluate((disabledToo) => {
    const WHITE = { r: 255, g: 255, b: 255, a: 1 };
    function parse(text) {
      const m = /rgba?\(([^)]+)\)/.exec(text);
      if (!m) return null;
      const p = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
      return { r: p[0], g: p[1], b: p[2], a: p.length > 3 ? p[3] : 1 };
    }
    function over(top, under) {
      const a = top.a + under.a * (1 - top.a);
      const mix = (k) => (top[k] * top.a + under[k] * under.a * (1 - top.a)) / (a || 1);
      return { r: mix("r"), g: mix("g"), b: mix("b"), a };
    }
    function faded(top, under, opacity) { return over(Object.assign({}, top, { a: top.a * opacity }), under); }
    function luminance(c) {
      const lin = (v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); };
      return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
    }
    function ratio(x, y) {
      const [a, b] = [luminance(x), luminance(y)].sort((p, q) => q - p);
      return (a + 0.05) / (b + 0.05);
    }
    // An element's own paint, back to front: its background colour, then each gradient's possible colours.
    function paintOf(n) {
      const style = getComputedStyle(n);
      const out = [];
      const colour = parse(style.backgroundColor);
      if (colour && colour.a > 0) out.push([colour]);
      const stops = (style.backgroundImage.match(/rgba?\([^)]+\)/g) || []).map(parse);
      if (stops.length) out.push(stops);
      return { paint: out, opacity: Number(style.opacity),
        opaque: (colour && colour.a === 1) || (stops.length > 0 && stops.every((c) => c.a === 1)) };
    }
    // The elements from the first opaque backdrop down to `node`.
    function chainOf(node) {
      const chain = [];
      for (let n = node; n && n.nodeType === 1; n = n.parentElement) {
        const element = paintOf(n);
        chain.unshift(element);
        if (element.opaque && element.opacity === 1) break;
      }
      return chain;
    }
    // Every way the chain can be drawn (one colour per gradient), as the contrast of the ink against its backdrop.
    function ratios(chain, ink) {
      const found = [];
      function walk(index, layer, under, saved) {
        if (index === chain.length) {
          let withInk = over(ink, under), without = under;
          for (let i = chain.length - 1; i >= 0; i--) {
            withInk = faded(withInk, saved[i], chain[i].opacity);
            without = faded(without, saved[i], chain[i].opacity);
          }
          found.push(ratio(withInk, without));
          return;
        }
        const element = chain[index];
        const start = layer === 0 ? saved.concat([under]) : saved;
        if (layer === element.paint.length) { walk(index + 1, 0, under, start); return; }
        for (const colour of element.paint[layer]) walk(index, layer + 1, over(colour, under), start);
      }
      walk(0, 0, WHITE, []);
      return found;
    }
    const problems = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    const seen = new Set();
    for (let t = walker.nextNode(); t; t = walker.nextNode()) {
      const node = t.parentElement;
      if (!t.textContent.trim() || seen.has(node) || !node.getClientRects().length) continue;
      seen.add(node);
      const style = getComputedStyle(node);
      if (style.visibility !== "visible" || node.closest(".sr") || (!disabledToo && node.closest(":disabled"))) continue;
      const size = parseFloat(style.fontSize), bold = Number(style.fontWeight) >= 700;
      const needed = size >= 24 || (bold && size >= 18.66) ? 3 : 4.5;
      const worst = Math.min(...ratios(chainOf(node), parse(style.color)));
      if (worst < needed) {
        problems.push(`"${t.textContent.trim().slice(0, 40)}" (${node.id || node.className || node.tagName}, ` +
          `${size}px${bold ? " bold" : ""}): ${worst.toFixed(2)}:1, needs ${needed}:1`);
      }
    }
    return problems;
  }, disabledToo);
}

async function shot(page, name) {
  await page.screenshot({ path: path.join(OUT, `${name}.png`), animations: "disabled" });
}

module.exports = {
  scenario, Host, GuiHost, FakeRelay, Classroom, Student, persistentStudent, shot, contrastProblems, DATA, OUT, WAIT_MS,
  assert,
};
