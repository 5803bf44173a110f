"use strict";
// Spin the Wheel after a short quiz in the same run: names typed into the wizard with Return all reach the wheel; the
// quiz's class, loaded from the roster in the wizard, then fills it instead; Space spins it, Elimination takes each
// winner off before "Spin Again", and no student joins the wheel.
const { scenario, GuiHost, Classroom, assert } = require("./lib/harness");
const {
  SETUP, LOBBY, WHEEL, RESULTS, setUpRegularQuiz, joinDetails, displaySettled, openGameDisplay, openContentStep
} = require("./lib/teacher");
const { seatClass, answerAll, endGame } = require("./lib/quiz-steps");

const CLASS = ["Maya", "Leo", "Ava"];
const TYPED = ["Ann", "Ben", "Cat"];
// Tab presses, at most, to reach a control of the wizard.
const MOST_TABS = 40;

// The names the wheel's list shows, read row by row.
async function wheelEntries(app) {
  const count = Number(/^(\d+) entries$/.exec(await app.read(WHEEL.entryCount, "text"))[1]);
  const names = [];
  for (let i = 0; i < count; i++) names.push(await app.read(WHEEL.entryText(i), "text"));
  return names;
}

// Tab until the item holds the keys, as a teacher without a mouse reaches it.
async function tabTo(app, item) {
  for (let i = 0; i < MOST_TABS; i++) {
    if (await app.read(item, "activeFocus")) return;
    await app.key("Tab");
  }
  assert.fail(`Tab never reached ${item}`);
}

// Space or "Spin Again", then the winner once the wheel has stopped.
async function spun(app, press) {
  await press();
  await app.until(WHEEL.winner, "visible", true);
  await app.until(WHEEL.spinning, "visible", false);
  return app.read(WHEEL.winner, "text");
}

scenario("Spin the Wheel with the class of the quiz before it", async () => {
  const app = await GuiHost.start([], "gui-wheel");
  const classroom = await Classroom.open();
  await openGameDisplay(app);

  // A one-question quiz with three phones, ended from its button.
  await setUpRegularQuiz(app, { seconds: 30 });
  await joinDetails(app);
  const students = await seatClass(app, classroom, CLASS);
  await app.click(LOBBY.start);
  await app.waitForState("inQuestion");
  await answerAll(app, students, 0);
  await app.waitForState("revealing");
  await endGame(app);
  await app.until(RESULTS.screen, "visible", true);
  await app.shot("control", "10-quiz-results");
  await Promise.all(students.map((s) => s.waitForPage("done")));
  await app.click(RESULTS.newGame);
  await app.until(SETUP.wizard, "visible", true);

  // Names typed into "Add entry…" as a list is typed, each ended by Return, with no click between them: every one
  // reaches the wheel, and the keys stay in the field.
  await openContentStep(app, "Spin the Wheel");
  await tabTo(app, SETUP.wheelEntryField);
  for (const name of TYPED) {
    await app.keys(name);
    await app.key("Return");
    assert.equal(await app.read(SETUP.wheelEntryField, "activeFocus"), true, `the keys stay in the field after ${name}`);
  }
  await app.until(SETUP.wheelEntryCount, "text", `${TYPED.length} entries`);
  const typed = [];
  for (let i = 0; i < TYPED.length; i++) typed.push(await app.read(SETUP.wheelEntry(i), "entry"));
  assert.deepEqual(typed, TYPED, "every typed name is on the wheel, in order");
  assert.equal(await app.read(SETUP.wheelEntryField, "text"), "");
  await app.shot("control", "11-wheel-typed");
  await app.click(SETUP.clearWheel);
  await app.until(SETUP.wheelEntry(0), "exists", false);

  // The wheel's entries, loaded from that class in the wizard instead.
  await app.until(SETUP.loadRoster, "enabled", true);
  await app.click(SETUP.loadRoster);
  await app.until(SETUP.wheelEntry(CLASS.length - 1), "visible", true);
  const loaded = [];
  for (let i = 0; i < CLASS.length; i++) loaded.push(await app.read(SETUP.wheelEntry(i), "entry"));
  assert.deepEqual([...loaded].sort(), [...CLASS].sort(), "the wheel holds the quiz's class");
  await app.shot("control", "11-wheel-entries");
  await app.click(SETUP.startGame);
  await app.until(WHEEL.screen, "visible", true);
  // The keys the wizard had go on to what the teacher works next, "Spin!", not to the screen's first control.
  await app.until(WHEEL.spin, "activeFocus", true);
  assert.deepEqual((await wheelEntries(app)).sort(), [...CLASS].sort());
  await displaySettled(app);
  await app.shot("control", "12-wheel");
  await app.shot("display", "13-wheel-display");

  // Elimination on: Space spins; "Spin Again" takes the winner off the wheel before spinning again.
  await app.click(WHEEL.elimination);
  await app.until(WHEEL.elimination, "checked", true);
  const first = await spun(app, () => app.key("Space"));
  assert.ok(CLASS.includes(first), `the winner "${first}" is one of the class`);
  assert.equal((await wheelEntries(app)).length, CLASS.length, "Space spins without taking anyone off");
  await displaySettled(app);
  await app.shot("control", "14-wheel-winner");
  await app.shot("display", "15-wheel-winner-display");
  const second = await spun(app, () => app.click(WHEEL.spinAgain));
  const left = await wheelEntries(app);
  assert.deepEqual(left.sort(), CLASS.filter((name) => name !== first).sort(), "the first winner left the wheel");
  assert.ok(left.includes(second), `the second winner "${second}" was still on the wheel`);
  await app.shot("control", "16-wheel-spin-again");

  const state = await app.state();
  assert.deepEqual(state.pending, [], "no student waits to join the wheel");
  assert.deepEqual(state.approved.map((s) => s.name).filter((name) => !CLASS.includes(name)), []);

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
