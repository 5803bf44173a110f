"use strict";
// A teacher whose last session crashed reports a problem in the middle of a question and, once the game is over,
// rates Tallyhoop: the first launch is killed by a segmentation fault; the second, on the same machine, runs a
// Regular Quiz with three phones. Help → "Report a Problem…" shows the crash waiting to be attached, the description
// is typed without playing the game, and Send delivers the report, this run's log and the crash to the cloud service
// (the fake relay program), which leaves nothing behind to send again. The results' rating card opens "Rate
// Tallyhoop", where four stars and a comment are sent.
const fs = require("node:fs");
const path = require("node:path");
const { scenario, GuiHost, FakeRelay, Classroom, assert, WAIT_MS } = require("./lib/harness");
const { LOBBY, RESULTS, setUpRegularQuiz } = require("./lib/teacher");
const { seatClass, answerAll, endGame } = require("./lib/quiz-steps");

const REPORT = {
  view: "report:report.view",
  box: "report:report.box",
  crashText: "report:report.crashText",
  description: "report:report.description",
  details: "report:report.details",
  text: "report:report.text",
  statusText: "report:report.statusText",
  send: "report:report.send",
};
const REPORT_STOPS = ["report:report.details", "report:report.text", "report:report.copy", "report:report.save",
  "report:report.cancel", "report:report.send"];
const RATING = {
  view: "rating:rating.view",
  star: (value) => `rating:rating.star.${value}`,
  verdict: "rating:rating.verdict",
  comment: "rating:rating.comment",
  outcomeText: "rating:rating.outcomeText",
  notNow: "rating:rating.notNow",
  send: "rating:rating.send",
};
const DESCRIPTION = "Phones went white when we paused question one";
const COMMENT = "Easy to run with a whole class";

// The library's diagnostics folder: the stored payloads, and the crash handler's spool inside it.
function diagnosticsFiles(home) {
  const folder = path.join(home.env.XDG_DATA_HOME, "Tallyhoop", "diagnostics");
  const list = (dir) => (fs.existsSync(dir) ? fs.readdirSync(dir).filter((f) => f.endsWith(".json")) : []);
  const spool = path.join(folder, "spool");
  return {
    stored: list(folder),
    spooled: list(spool).map((name) => ({ name, size: fs.statSync(path.join(spool, name)).size })),
  };
}

async function windowShown(app, title, shown) {
  return app.waitFor(`"${title}" ${shown ? "shown" : "gone"}`,
    (s) => (s.windows.some((w) => w.title === title && w.visible) === shown) && s);
}

// The offscreen platform leaves a new window behind the one whose menu opened it about one time in three, where a
// desktop brings it to the front: a click on its title brings it there, as a teacher's would, and gives no control
// the keys.
async function bringToFront(app, heading, title) {
  await app.click(heading);
  return app.waitFor(`"${title}" active`, (s) => s.windows.some((w) => w.title === title && w.active) && s);
}

// A form's text box spans its window but for the margins (it once kept a width of 27 px, a column wide).
async function spansWindow(app, box, view) {
  const boxWidth = await app.read(box, "width");
  const viewWidth = await app.read(view, "width");
  assert.ok(boxWidth >= viewWidth - 80, `${box} is ${boxWidth} px wide in a window of ${viewWidth} px`);
}

// One key in `window`, after which the keys are on `item`.
async function keyTo(app, sequence, window, item) {
  await app.key(sequence, window);
  await app.until(item, "activeFocus", true);
}

scenario("a crash reported mid-question, then a rating after the game", async () => {
  const relay = await FakeRelay.start();
  try {
    // The first launch dies of a segmentation fault; its handler leaves the crash in the spool.
    const crashed = await GuiHost.start(relay.launchArguments, "gui-report-crashed");
    assert.ok(Number.isInteger(crashed.pid) && crashed.pid > 0, "the ready line names the process");
    process.kill(crashed.pid, "SIGSEGV");
    const end = await crashed.exited;
    assert.equal(end.signal, "SIGSEGV", `the first host died of the signal: ${JSON.stringify(end)}`);
    const left = diagnosticsFiles(crashed.home);
    assert.deepEqual(left.spooled.map((f) => f.name), [`crash-${crashed.pid}.json`]);
    assert.ok(left.spooled[0].size > 0, "the crash handler wrote its payload");

    const app = await GuiHost.start([...relay.launchArguments, "-rating.completedGames", "3"], "gui-report",
      { home: crashed.home });
    const classroom = await Classroom.open();
    await setUpRegularQuiz(app, { seconds: "none" });
    app.pin = String(await app.read(LOBBY.pin, "text")).trim();
    const students = await seatClass(app, classroom, ["Maya", "Leo", "Ava"]);
    await app.click(LOBBY.start);
    await app.waitForState("inQuestion");
    // Two of the three answer: a question every student has answered is revealed at once.
    const opened = await answerAll(app, students, 0, { skip: 1 });

    // Mid-question: Help → "Report a Problem…".
    await app.click("control:helpMenu");
    await app.until("control:reportProblemItem", "visible", true);
    await app.click("control:reportProblemItem");
    await windowShown(app, "Report a Problem", true);
    await app.until(REPORT.box, "visible", true);
    assert.equal(await app.read(REPORT.crashText, "text"),
      "1 crash or freeze report from an earlier run will be attached.");
    await app.shot("report", "01-report-preview-crash-line");

    // The spaces typed into the description stay there: the question is not revealed.
    await app.type(REPORT.description, DESCRIPTION);
    assert.equal(await app.read(REPORT.description, "text"), DESCRIPTION);
    const typed = await app.state();
    assert.equal(typed.state, "inQuestion");
    assert.equal(typed.questionSerial, opened.questionSerial);
    assert.equal(typed.answers.length, 2);
    await spansWindow(app, REPORT.description, REPORT.view);
    await app.shot("report", "02-report-described");

    assert.match(await app.read(REPORT.details, "text"), /^Show all \d+ lines$/);
    await app.click(REPORT.details);
    await app.until(REPORT.details, "text", "Hide details");
    assert.match(await app.read(REPORT.text, "text"), /── Log \(this run\) ──/);
    await app.shot("report", "03-report-show-all");

    await app.click(REPORT.send);
    const posted = await relay.waitForPost("/api/diagnostics");
    const body = posted.body;
    assert.deepEqual(Object.keys(body).sort(),
      ["crash_payloads", "crash_payloads_omitted", "description", "environment", "generated_at", "log"]);
    assert.equal(body.description, DESCRIPTION);
    assert.ok(body.log.some((line) => /received 1 crash diagnostic payload\(s\)/.test(line)),
      "this run's log is attached");
    assert.equal(body.crash_payloads.length, 1);
    assert.equal(body.crash_payloads_omitted, 0);
    const crash = JSON.parse(body.crash_payloads[0]);
    assert.equal(crash.kind, "crash");
    assert.equal(crash.signalName, "SIGSEGV");
    assert.equal(crash.pid, crashed.pid);
    await app.until(REPORT.statusText, "text", "Sent. Reference 5C0FFEE1 — quote it if you email us.");
    await app.shot("report", "04-report-sent");

    // Delivered: nothing stored is left to send again, and the spool holds only this run's empty file.
    const until = Date.now() + WAIT_MS;
    while (diagnosticsFiles(app.home).stored.length > 0 && Date.now() < until) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const after = diagnosticsFiles(app.home);
    assert.deepEqual(after.stored, []);
    assert.deepEqual(after.spooled, [{ name: `crash-${app.pid}.json`, size: 0 }]);
    await app.key("Escape", "report");
    await windowShown(app, "Report a Problem", false);

    // The question goes on; the game ends and the results offer the rating.
    await app.key("Space");
    await app.waitForState("revealing");
    await endGame(app);
    await app.until(RESULTS.screen, "visible", true);
    await app.until("control:ratingCard", "visible", true);
    await app.shot("control", "05-results-rating-card");
    await app.click("control:ratingOpenButton");
    await windowShown(app, "Rate Tallyhoop", true);
    await app.until(RATING.view, "visible", true);
    assert.equal(await app.read(RATING.send, "enabled"), false);
    await app.shot("rating", "06-rating-untouched");

    await app.click(RATING.star(4));
    await app.until(RATING.verdict, "text", "Good");
    await app.type(RATING.comment, COMMENT);
    await spansWindow(app, RATING.comment, RATING.view);
    await app.shot("rating", "07-rating-four-stars-comment");
    await app.click(RATING.send);
    const rating = (await relay.waitForPost("/api/ratings")).body;
    assert.equal(rating.stars, 4);
    assert.equal(rating.comment, COMMENT);
    assert.equal(rating.mode, "direct");
    assert.equal(rating.students, "1-10");
    await app.until(RATING.outcomeText, "text", "Sent — thank you.");
    await app.until(RATING.send, "text", "Close");
    await app.shot("rating", "08-rating-sent");
    await app.click(RATING.send);
    await windowShown(app, "Rate Tallyhoop", false);

    // A test run registers no installation, even with a cloud service to reach.
    assert.deepEqual(relay.posted("/api/install"), []);
    assert.deepEqual(classroom.problems, []);
    await app.quit();
  } finally {
    relay.stop();
  }
});

// A teacher at the keyboard alone: Help → "Report a Problem…" opens with the keys in "What happened?", so the words
// typed at once are the description; Tab goes round Show all, the report, Copy, Save…, Cancel and Send and comes back
// to it, Shift+Tab the other way, and Escape closes the window. Help → "Rate Tallyhoop" opens with the keys on
// the first star, its ring showing; Tab reaches the others (Space gives four), the comment, where typing lands and Tab leaves, "Not Now" and "Send Rating", and comes round; Escape
// closes it as "Not Now" does, sending nothing.
scenario("both windows worked by the keys alone", async () => {
  const relay = await FakeRelay.start();
  try {
    const app = await GuiHost.start(relay.launchArguments, "gui-report-keys");

    await app.click("control:helpMenu");
    await app.until("control:reportProblemItem", "visible", true);
    await app.click("control:reportProblemItem");
    await windowShown(app, "Report a Problem", true);
    await bringToFront(app, "report:report.title", "Report a Problem");
    await app.until(REPORT.description, "activeFocus", true);
    await app.keys(DESCRIPTION);
    assert.equal(await app.read(REPORT.description, "text"), DESCRIPTION);
    await app.until(REPORT.send, "enabled", true);
    await spansWindow(app, REPORT.description, REPORT.view);
    await app.shot("report", "keys-01-description-typed");
    for (const stop of [...REPORT_STOPS, REPORT.description]) {
      await keyTo(app, "Tab", "report", stop);
    }
    for (const stop of [...REPORT_STOPS].reverse()) {
      await keyTo(app, "Shift+Tab", "report", stop);
    }
    await keyTo(app, "Shift+Tab", "report", REPORT.description);
    assert.equal(await app.read(REPORT.description, "text"), DESCRIPTION, "Tab typed nothing into the description");
    await keyTo(app, "Tab", "report", REPORT_STOPS[0]);
    await keyTo(app, "Tab", "report", "report:report.text");
    await app.shot("report", "keys-02-in-the-report");
    await app.key("Escape", "report");
    await windowShown(app, "Report a Problem", false);
    assert.deepEqual(relay.posted("/api/diagnostics"), [], "Escape sent nothing");

    await app.click("control:helpMenu");
    await app.until("control:rateItem", "visible", true);
    await app.click("control:rateItem");
    await windowShown(app, "Rate Tallyhoop", true);
    await bringToFront(app, "rating:rating.title", "Rate Tallyhoop");
    await app.until(RATING.star(1), "activeFocus", true);
    assert.equal(await app.read(`${RATING.star(1)}/focusRing`, "visible"), true, "the ring shows on the first star");
    for (const value of [2, 3, 4]) {
      await keyTo(app, "Tab", "rating", RATING.star(value));
    }
    await app.key("Space", "rating");
    await app.until(RATING.verdict, "text", "Good");
    await keyTo(app, "Tab", "rating", RATING.star(5));
    await keyTo(app, "Tab", "rating", RATING.comment);
    await app.keys(COMMENT);
    assert.equal(await app.read(RATING.comment, "text"), COMMENT);
    await spansWindow(app, RATING.comment, RATING.view);
    await app.shot("rating", "keys-03-comment-typed");
    for (const stop of [RATING.notNow, RATING.send, RATING.star(1)]) {
      await keyTo(app, "Tab", "rating", stop);
    }
    await keyTo(app, "Shift+Tab", "rating", RATING.send);
    await keyTo(app, "Shift+Tab", "rating", RATING.notNow);
    await keyTo(app, "Shift+Tab", "rating", RATING.comment);
    assert.equal(await app.read(RATING.comment, "text"), COMMENT, "Tab typed nothing into the comment");
    await app.key("Escape", "rating");
    await windowShown(app, "Rate Tallyhoop", false);
    assert.deepEqual(relay.posted("/api/ratings"), [], "Escape is Not Now: nothing sent");
    await app.quit();
  } finally {
    relay.stop();
  }
});

// On an X server a window is drawn a moment after it is made, and a quick report is in by then: on its first opening
// the preview once kept a width of 27 px, one letter, its text running down over the note, past Copy and below the
// window's edge (until "Show all" and "Hide details" laid it out again). The offscreen platform draws at once and
// never showed it; the host runs on Xvfb here.
scenario("Report a Problem on an X server: the preview spans its window on first opening", async () => {
  const app = await GuiHost.start([], "gui-report-xserver", { xServer: true });
  await app.click("control:helpMenu");
  await app.until("control:reportProblemItem", "visible", true);
  await app.click("control:reportProblemItem");
  await windowShown(app, "Report a Problem", true);
  await app.until(REPORT.box, "visible", true);
  await app.until(REPORT.view, "width", 640);
  // Drawn, so laid out as the teacher sees it.
  await app.shot("report", "xserver-01-first-opening");
  await spansWindow(app, REPORT.box, REPORT.view);
  await spansWindow(app, REPORT.text, REPORT.view);
  await app.quit();
});
