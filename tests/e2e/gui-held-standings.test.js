"use strict";
// Four phones in a Regular Quiz: while a question is open every phone's header keeps the score and place it had
// when the question opened, whoever answered and however; at the reveal the headers move, equal scores sharing a
// place. Ann and Bob answer the first question right, Cyd wrong, Dee not at all; on the second only Cyd answers,
// right.
const path = require("node:path");
const { scenario, GuiHost, Classroom, shot, DATA, assert } = require("./lib/harness");
const { LOBBY, setUpGame, joinDetails, openGameDisplay, addDeckFile } = require("./lib/teacher");
const { formatted, placeOf, recordScores, heardScores } = require("./lib/quiz-steps");

// A on every card is right.
const DECK = path.join(DATA, "flashcards.tallyhoopdeck");
const CLASS = ["Ann", "Bob", "Cyd", "Dee"];

// Waits until the phone has taken in a "scores" message giving each student the engine's score.
function heard(student, state, names) {
  const want = names.map((s) => [s.id, state.scores[s.id] || 0]);
  return heardScores(student, want);
}

async function headers(students) {
  return Promise.all(students.map(async (s) => `${s.name} ${await s.text("#score")} ${await s.text("#rank")}`));
}

// Waits until each phone's header reads the engine's scores: the score, and the place counted from everyone ahead.
async function headersMoveTo(students, state) {
  const scores = students.map((s) => state.scores[s.id] || 0);
  const want = students.map((s, i) => ({ score: formatted(scores[i]), rank: `#${placeOf(scores[i], scores)} of 4` }));
  await Promise.all(students.map(async (s, i) => {
    await s.waitForText("#score", new RegExp(`^${want[i].score}$`));
    await s.waitForText("#rank", new RegExp(`^${want[i].rank}$`));
  }));
  return students.map((s, i) => `${s.name} ${want[i].score} ${want[i].rank}`);
}

async function tap(app, student, letter, answers) {
  await student.page.click(`.tile[data-letter="${letter}"]:not(:disabled)`);
  return app.waitFor(`${answers} answers`, (s) => s.answers.length === answers && s);
}

scenario("four phones hold their standings while a question is open", async () => {
  const app = await GuiHost.start([], "gui-held-standings");
  const classroom = await Classroom.open();
  await openGameDisplay(app);
  await addDeckFile(app, DECK, "50-deck-review");
  await setUpGame(app, { type: "Regular Quiz", seconds: "none", deck: { library: 0 } });
  await joinDetails(app);
  const students = [];
  for (const name of CLASS) {
    const student = await classroom.student(name);
    await student.page.addInitScript(recordScores);
    students.push(await student.join(app));
  }
  const [ann, bob, cyd, dee] = students;
  await app.click(LOBBY.admitAll);
  await Promise.all(students.map((s) => s.waitForPage("game")));
  await app.waitFor("every phone connected", (s) => s.connectedCount === students.length);
  await app.click(LOBBY.start);
  const firstOpen = await app.waitFor("the first question", (s) => s.state === "inQuestion" && s);
  await Promise.all(students.map((s) => s.page.waitForSelector(".tile:not(:disabled)")));
  const level = await headersMoveTo(students, firstOpen);
  assert.deepEqual(level, CLASS.map((name) => `${name} 0 #1 of 4`));

  // Question 1: the phones hear the live scores, and the headers stand still.
  await tap(app, ann, "A", 1);
  await tap(app, bob, "A", 2);
  const answered = await tap(app, cyd, "B", 3);
  assert.deepEqual(answered.answers.map((a) => a.isCorrect), [true, true, false]);
  assert.ok(answered.scores[ann.id] > 0 && answered.scores[bob.id] > 0, "the right answers scored at once");
  await Promise.all(students.map((s) => heard(s, answered, [ann, bob, cyd])));
  assert.deepEqual(await headers(students), level, "every header as the question opened");
  await shot(dee.page, "51-phone-held-unanswered");

  await app.key("Space");
  const firstReveal = await app.waitForState("revealing");
  const moved = await headersMoveTo(students, firstReveal);
  assert.deepEqual(moved.slice(2), ["Cyd 0 #3 of 4", "Dee 0 #3 of 4"], "both on 0, they share third place");
  await shot(dee.page, "52-phone-revealed");

  // Question 2: Cyd's right answer leaves Dee's place alone until the reveal.
  await app.key("Right");
  const secondOpen = await app.waitFor("the second question",
    (s) => s.state === "inQuestion" && s.questionIndex > firstReveal.questionIndex && s);
  await Promise.all(students.map((s) => s.page.waitForSelector(".tile:not(:disabled)")));
  const cydRight = await tap(app, cyd, "A", 1);
  assert.ok(cydRight.scores[cyd.id] > 0);
  await Promise.all(students.map((s) => heard(s, cydRight, [cyd])));
  assert.deepEqual(await headers(students), moved, "every header as the second question opened");
  assert.equal(secondOpen.scores[dee.id] || 0, 0);

  await app.key("Space");
  const secondReveal = await app.waitForState("revealing");
  const last = await headersMoveTo(students, secondReveal);
  assert.equal(last[3], "Dee 0 #4 of 4");
  await shot(dee.page, "53-phone-second-reveal");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
