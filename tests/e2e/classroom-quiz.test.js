"use strict";
// A whole class: 30 phones play a Regular Quiz from the join page to the done page, and every score and place a
// phone shows is the one the engine keeps.
const path = require("node:path");
const { scenario, Host, Classroom, shot, DATA, assert } = require("./lib/harness");
const { formatted, placeOf, firstPlace, ordinal } = require("./lib/quiz-steps");

const NAMES = ["Maya", "Leo", "Ava", "Noah", "Zoe", "Omar", "Lina", "Sam", "Priya", "Jonas", "Emma", "Kai", "Nora",
  "Theo", "Mila", "Ravi", "Ines", "Finn", "Yara", "Luca", "Hana", "Ezra", "Sofia", "Amir", "Lea", "Mateo", "Iris",
  "Owen", "Ada", "Tariq"];
// The deck's right letters, question by question.
const KEY = ["B", "D", "C"];
const WAIT = 45000;

// Each student's choice on each question: most are right, every fourth one is wrong on a rotating question.
function choiceOf(index, question) {
  const wrong = (index + question) % 4 === 0;
  const right = KEY[question];
  return wrong ? ["A", "B", "C", "D"].find((letter) => letter !== right) : right;
}

scenario("30 phones play a Regular Quiz from join to done, scores matching the engine's", async () => {
  const host = await Host.start(["--type", "Regular Quiz", "--deck", path.join(DATA, "quiz.json"),
    "--seconds", "90"], "classroom");
  const classroom = await Classroom.open();
  const students = [];
  for (const name of NAMES) students.push(await classroom.student(name));

  await Promise.all(students.map((s) => s.join(host)));
  assert.equal((await host.state()).pending.length, NAMES.length);
  await host.cmd("admit all");
  await Promise.all(students.map((s) => s.waitForPage("game", WAIT)));
  await host.waitFor("every socket joined", (s) => s.connectedCount === NAMES.length);

  await host.cmd("start");
  for (let question = 0; question < KEY.length; question++) {
    if (question > 0) await host.cmd("next");
    await Promise.all(students.map((s) => s.page.waitForSelector(
      `#qs:not([hidden]) .tile[data-letter="${KEY[question]}"]:not([disabled])`, { timeout: WAIT })));
    if (question === 0) {
      await students[0].page.waitForFunction(() => document.getElementById("qImg").complete);
      assert.match(await students[0].page.getAttribute("#qImg", "src"), /^\/deckimage\//);
      await shot(students[0].page, "10-question");
      // One early answer, seen before the reveal.
      await students[1].page.click(`.tile[data-letter="${choiceOf(1, 0)}"]`);
      await students[1].waitForText("#banner", /Locked in/, WAIT);
      assert.equal(await students[1].text("#score"), "0", "the score waits for the reveal");
      await shot(students[1].page, "11-answered");
    }
    // Everyone else taps at once; the engine ranks the right answers by each phone's think time.
    await Promise.all(students.map((s, i) => (question === 0 && i === 1) ? null
      : s.page.click(`.tile[data-letter="${choiceOf(i, question)}"]`)));
    // The last answer in reveals the question by itself.
    const state = await host.waitForState("revealing", WAIT);
    assert.equal(state.answers.length, NAMES.length, "every answer reached the engine once");

    await Promise.all(students.map(async (s, i) => {
      const answer = state.answers.find((a) => a.studentId === s.id);
      assert.ok(answer, `${s.name}'s answer was recorded`);
      assert.equal(answer.value, choiceOf(i, question));
      const banner = await s.waitForText("#banner", /Correct|Not quite/, WAIT);
      const expected = answer.isCorrect ? `Correct! +${formatted(answer.points)}`
        : `Not quite — it was ${KEY[question]}.`;
      assert.equal(banner, expected, `${s.name} on question ${question + 1}`);
    }));
    if (question === 0) {
      const right = students.findIndex((s, i) => choiceOf(i, 0) === KEY[0]);
      const wrong = students.findIndex((s, i) => choiceOf(i, 0) !== KEY[0]);
      await shot(students[right].page, "12-reveal-correct");
      await shot(students[wrong].page, "13-reveal-wrong");
    }
  }

  await host.cmd("end");
  const final = await host.waitForState("gameOver");
  const scores = students.map((s) => final.scores[s.id] || 0);
  assert.ok(new Set(scores).size > 1, "the scores differ, so the places mean something");
  await Promise.all(students.map((s) => s.waitForPage("done", WAIT)));
  await Promise.all(students.map(async (s, i) => {
    const place = placeOf(scores[i], scores);
    const line = await s.waitForText("#line", new RegExp(`of ${NAMES.length}`), WAIT);
    assert.equal(line, `You finished ${ordinal(place)} of ${NAMES.length}.`, s.name);
    assert.equal(await s.text("#fScore"), formatted(scores[i]), `${s.name}'s final score`);
  }));
  const best = scores.indexOf(Math.max(...scores));
  // Answers as fast as each other may score the same: a first place shared is told as a tie, naming everyone in it.
  const top = firstPlace(final.leaderboard);
  assert.equal(await students[best].text("#title"), top.shared ? "You tied for 1st!" : "You won!");
  assert.equal(await students[best].text("#winner"),
    top.shared ? `Tied for 1st: ${top.joined}` : `Winner: ${top.joined}`);
  await shot(students[best].page, "14-done-winner");
  await shot(students[scores.indexOf(Math.min(...scores))].page, "15-done");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});
