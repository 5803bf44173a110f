"use strict";
// A phone on a network that blocks WebSockets plays by polling alone: it sees each question, its verdict at the
// reveal, its score after every question and its place among everyone. Every phone counts all the players.
const path = require("node:path");
const { scenario, Host, Classroom, shot, contrastProblems, DATA, assert } = require("./lib/harness");

const KEY = ["B", "D", "C"];

function formatted(n) { return String(n); }
function placeOf(id, scores) { return 1 + Object.values(scores).filter((other) => other > (scores[id] || 0)).length; }

scenario("a polling-only phone shows the reveal, its score after each question and its rank of all", async () => {
  const host = await Host.start(["--type", "Regular Quiz", "--deck", path.join(DATA, "quiz.json"),
    "--seconds", "off"], "polling");
  const classroom = await Classroom.open();
  const maya = await classroom.student("Maya", { noSocket: true });
  const [leo, ava] = [await classroom.student("Leo"), await classroom.student("Ava")];
  const all = [maya, leo, ava];
  // Admitted one after another, so each phone first hears standings smaller than the class.
  for (const s of all) {
    await s.join(host);
    await host.cmd(`admit ${s.id}`);
    await s.waitForPage("game");
  }
  await host.waitFor("the two phones with sockets joined", (s) => s.connectedCount === 2);
  assert.equal(await maya.page.evaluate(() => { try { new WebSocket("ws://" + location.host + "/ws"); } catch (e) {
    return e.name; } return "open"; }), "SecurityError", "Maya's browser refuses sockets");

  await host.cmd("start");
  await Promise.all(all.map((s) => s.page.waitForSelector(`.tile[data-letter="${KEY[0]}"]:not([disabled])`)));
  for (const s of all) assert.equal(await s.waitForText("#rank", /of 3/), "#1 of 3", `${s.name} counts everyone`);
  assert.deepEqual(await contrastProblems(maya.page), [], "the question screen");
  await shot(maya.page, "80-polling-question");

  // Question 1: Maya right, Leo wrong, Ava right. Question 2: Maya wrong, the others right.
  const picks = [{ [maya.name]: "B", [leo.name]: "A", [ava.name]: "B" }, { [maya.name]: "A", [leo.name]: "D",
    [ava.name]: "D" }];
  for (let question = 0; question < picks.length; question++) {
    if (question > 0) {
      await host.cmd("next");
      await Promise.all(all.map((s) =>
        s.page.waitForSelector(`.tile[data-letter="${KEY[question]}"]:not([disabled])`)));
    }
    for (const s of all) await s.page.click(`.tile[data-letter="${picks[question][s.name]}"]`);
    const state = await host.waitForState("revealing");
    const right = picks[question][maya.name] === KEY[question];
    const points = state.answers.find((a) => a.studentId === maya.id).points;
    const banner = await maya.waitForText("#banner", /Correct|Not quite/);
    assert.equal(banner, right ? `Correct! +${formatted(points)}` : "Not quite.", `question ${question + 1}`);
    const score = state.scores[maya.id] || 0;
    await maya.waitForText("#score", new RegExp(`^${formatted(score)}$`));
    const rank = `#${placeOf(maya.id, state.scores)} of 3`;
    assert.equal(await maya.waitForText("#rank", new RegExp(`^${rank}$`)), rank, `question ${question + 1}`);
    // The revealed tiles are disabled but tell the result: the ones that step back must still read.
    for (const s of [maya, leo]) {
      assert.deepEqual(await contrastProblems(s.page, { disabledToo: true }), [],
        `${s.name}'s reveal of question ${question + 1}`);
    }
    await shot(maya.page, right ? "81-polling-reveal-correct" : "82-polling-reveal-wrong");
  }
  await shot(leo.page, "83-rank-of-all");

  await host.cmd("end");
  await Promise.all(all.map((s) => s.waitForPage("done")));
  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});

// A phone that did not answer is told what happened to the question: revealed with time left, or out of time. Leo
// hears the game over his socket, Ava's browser refuses sockets and she follows by polling.
async function quizWithoutAnswers(seconds, label) {
  const host = await Host.start(["--type", "Regular Quiz", "--deck", path.join(DATA, "quiz.json"),
    "--seconds", String(seconds)], label);
  const classroom = await Classroom.open();
  const leo = await classroom.student("Leo");
  const ava = await classroom.student("Ava", { noSocket: true });
  for (const s of [leo, ava]) await s.join(host);
  await host.cmd("admit all");
  await Promise.all([leo, ava].map((s) => s.waitForPage("game")));
  await host.cmd("start");
  await Promise.all([leo, ava].map((s) => s.page.waitForSelector(`.tile[data-letter="${KEY[0]}"]:not([disabled])`)));
  return { host, classroom, leo, ava };
}

scenario("a question revealed with time left tells a phone that did not answer that it was revealed", async () => {
  const { host, classroom, leo, ava } = await quizWithoutAnswers(90, "early-reveal");
  await host.cmd("reveal");
  assert.equal(await leo.waitForText("#banner", /answer/), `The answer was ${KEY[0]}.`);
  assert.equal(await ava.waitForText("#banner", /answer/), "The answer was revealed. See it on the big screen.");
  assert.ok(!(await leo.page.isVisible("#qTimer")), "the countdown stopped with the reveal");
  await shot(leo.page, "84-revealed-early");
  await shot(ava.page, "85-revealed-early-polling");
  await host.cmd("end");
  await Promise.all([leo, ava].map((s) => s.waitForPage("done")));
  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});

scenario("a question whose time runs out tells a phone that did not answer that time is up", async () => {
  const { host, classroom, leo, ava } = await quizWithoutAnswers(10, "time-up");
  assert.equal(await leo.waitForText("#banner", /answer/), `Time's up! The answer was ${KEY[0]}.`);
  assert.equal(await ava.waitForText("#banner", /answer/), "Time's up! See the answer on the big screen.");
  assert.equal((await host.state()).timerSecondsRemaining, 0);
  await host.cmd("end");
  await Promise.all([leo, ava].map((s) => s.waitForPage("done")));
  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});
