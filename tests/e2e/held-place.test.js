"use strict";
// While a Regular Quiz question is open every phone's header keeps the score and place it had when the question
// opened: a phone that reloads its page mid-question, and a phone whose socket joined just before the first question
// opened, show that place too, not a bare "points", and move only at the reveal. A score the teacher corrects while
// the question is open moves the header at the reveal too, but is no part of the answer's verdict.
const path = require("node:path");
const { scenario, Host, Classroom, shot, DATA, assert } = require("./lib/harness");
const { formatted, placeOf, recordScores, heardScores } = require("./lib/quiz-steps");

const CLASS = ["Ann", "Bob", "Cyd", "Dee"];

// Waits until the phone has taken in a "scores" message giving each of `ids` its score in `scores`.
function heard(student, scores, ids) {
  const want = ids.map((id) => [id, scores[id] || 0]);
  return heardScores(student, want);
}

async function header(student) {
  return `${await student.text("#score")} ${await student.text("#rank")}`;
}

// Waits until the phone's header reads `score` and `rank`, and returns it.
async function headerReads(student, score, rank) {
  await student.waitForText("#score", new RegExp(`^${score}$`));
  await student.waitForText("#rank", new RegExp(`^${rank}$`));
  return header(student);
}

async function seatWithRecorders(host, classroom, names) {
  const students = [];
  for (const name of names) {
    const student = await classroom.student(name);
    await student.page.addInitScript(recordScores);
    students.push(await student.join(host));
  }
  return students;
}

async function tap(host, student, letter, answers) {
  await student.page.click(`.tile[data-letter="${letter}"]:not(:disabled)`);
  return host.waitFor(`${answers} answers`, (s) => s.answers.length === answers && s);
}

scenario("a phone reloaded mid-question shows the place it held when the question opened", async () => {
  const host = await Host.start(["--type", "Regular Quiz", "--deck", path.join(DATA, "quiz.json"),
    "--seconds", "off"], "held-place-reload");
  const classroom = await Classroom.open();
  const students = await seatWithRecorders(host, classroom, CLASS);
  await host.cmd("admit all");
  await Promise.all(students.map((s) => s.waitForPage("game")));
  await host.waitFor("every phone connected", (s) => s.connectedCount === students.length);
  const [ann, bob, cyd, dee] = students;

  // Question 1 (B): Ann and Bob right, Cyd and Dee wrong, so Cyd and Dee share third place on 0.
  await host.cmd("start");
  await Promise.all(students.map((s) => s.page.waitForSelector(".tile:not(:disabled)")));
  await tap(host, ann, "B", 1);
  await tap(host, bob, "B", 2);
  await tap(host, cyd, "A", 3);
  await dee.page.click('.tile[data-letter="A"]:not(:disabled)');
  const firstReveal = await host.waitForState("revealing");
  assert.ok(firstReveal.scores[ann.id] > 0 && firstReveal.scores[bob.id] > 0);
  assert.equal(await headerReads(cyd, "0", "#3 of 4"), "0 #3 of 4");

  // Question 2 (D): Cyd answers right, which would put her first; then her page reloads.
  await host.cmd("next");
  await cyd.waitForText("#qText", /7 × 8/);
  const cydRight = await tap(host, cyd, "D", 1);
  assert.ok(cydRight.scores[cyd.id] > 0);
  await heard(cyd, cydRight.scores, [cyd.id]);
  assert.equal(await header(cyd), "0 #3 of 4", "held before the reload");
  await cyd.page.reload();
  await cyd.page.waitForSelector('.tile.mine[data-letter="D"]');
  assert.equal(await headerReads(cyd, "0", "#3 of 4"), "0 #3 of 4", "held after the reload");
  await shot(cyd.page, "30-reloaded-held-place");

  // Live scores heard after the reload leave the header alone until the reveal.
  const annRight = await tap(host, ann, "D", 2);
  await heard(cyd, annRight.scores, [ann.id, cyd.id]);
  assert.equal(await header(cyd), "0 #3 of 4", "still held after the reload's first live scores");

  await tap(host, bob, "A", 3);
  await dee.page.click('.tile[data-letter="A"]:not(:disabled)');
  const secondReveal = await host.waitForState("revealing");
  const scores = students.map((s) => secondReveal.scores[s.id] || 0);
  const cydScore = secondReveal.scores[cyd.id];
  await headerReads(cyd, formatted(cydScore), `#${placeOf(cydScore, scores)} of 4`);

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});

scenario("a phone that joined just before the first question opened shows its place from that question on",
  async () => {
    const host = await Host.start(["--type", "Regular Quiz", "--deck", path.join(DATA, "quiz.json"),
      "--seconds", "off"], "held-place-first");
    const classroom = await Classroom.open();
    const students = await seatWithRecorders(host, classroom, CLASS);
    const [ann, , , dee] = students;

    // Dee's page asks for the standings as its socket joins; the answer is held back until the first question is on
    // her screen, as on a slow network where the question overtakes it.
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    let asked;
    const askedOnce = new Promise((resolve) => { asked = resolve; });
    await dee.page.route("**/api/scores", async (route) => {
      asked();
      await released;
      await route.continue().catch(() => {});
    });

    await host.cmd("admit all");
    await Promise.all(students.map((s) => s.waitForPage("game")));
    await host.waitFor("every phone connected", (s) => s.connectedCount === students.length);
    await askedOnce;

    await host.cmd("start");
    await dee.page.waitForSelector(".tile:not(:disabled)");
    const answered = dee.page.waitForResponse("**/api/scores");
    release();
    await answered;
    await dee.page.unroute("**/api/scores");
    assert.equal(await headerReads(dee, "0", "#1 of 4"), "0 #1 of 4");

    // Ann answers right: every phone, Dee's too, keeps first place for all until the reveal.
    await Promise.all(students.map((s) => s.page.waitForSelector(".tile:not(:disabled)")));
    const annRight = await tap(host, ann, "B", 1);
    assert.ok(annRight.scores[ann.id] > 0);
    await Promise.all(students.map((s) => heard(s, annRight.scores, [ann.id])));
    for (const s of students) assert.equal(await header(s), "0 #1 of 4", `${s.name}'s header as the question opened`);
    await shot(dee.page, "31-first-question-held-place");

    await host.cmd("reveal");
    await host.waitForState("revealing");
    assert.equal(await headerReads(dee, "0", "#2 of 4"), "0 #2 of 4");

    classroom.assertNoPageErrors();
    await classroom.close();
    await host.quit();
  });

scenario("a score corrected while a question is open leaves the phone's verdict at what the answer earned",
  async () => {
    // A on every card is right, each worth 100.
    const host = await Host.start(["--type", "Regular Quiz", "--deck", path.join(DATA, "flashcards.tallyhoopdeck"),
      "--seconds", "off"], "held-place-corrected");
    const classroom = await Classroom.open();
    const students = await seatWithRecorders(host, classroom, ["Ann", "Bob"]);
    await host.cmd("admit all");
    await Promise.all(students.map((s) => s.waitForPage("game")));
    await host.waitFor("every phone connected", (s) => s.connectedCount === students.length);
    const [ann, bob] = students;

    await host.cmd("start");
    await Promise.all(students.map((s) => s.page.waitForSelector(".tile:not(:disabled)")));
    // "Edit Score" gives Ann 50 while the question is open; her phone hears it and keeps its header as it was.
    await host.cmd(`adjust ${ann.id} 50`);
    await heard(ann, { [ann.id]: 50 }, [ann.id]);
    assert.equal(await header(ann), "0 #1 of 2");

    const answered = await tap(host, ann, "A", 1);
    assert.deepEqual(answered.answers.map((a) => [a.isCorrect, a.points]), [[true, 100]]);
    assert.equal(answered.scores[ann.id], 150);
    await tap(host, bob, "B", 2);
    await host.waitForState("revealing");

    await ann.waitForText("#banner", /^Correct! \+100$/);
    assert.equal(await headerReads(ann, "150", "#1 of 2"), "150 #1 of 2");
    await shot(ann.page, "32-corrected-score-verdict");

    classroom.assertNoPageErrors();
    await classroom.close();
    await host.quit();
  });
