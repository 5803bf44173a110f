"use strict";
// Keys that act once, and only where the teacher chose: Return goes on down the waiting list the teacher works through
// by keys, never on to "Start Game →"; Space, which nothing takes on a revealed question, does not make the next Return
// the button's the app moved the keys to; and a Return held down on a real X server, repeating at the server's own
// rate, confirms the teams once and leaves the wizard where it is.
const { scenario, GuiHost, Classroom, assert } = require("./lib/harness");
const {
  SETUP, LOBBY, LIVE, setUpRegularQuiz, joinDetails, openGameDisplay, pickFirstBuiltInDeck, pressUntilFocused, keysOn
} = require("./lib/teacher");
const { CLASS_WAIT, answerAll } = require("./lib/quiz-steps");

scenario("Return, Return on two waiting students' Admit, then Space and Return on a revealed question", async () => {
  const app = await GuiHost.start([], "gui-keys-once");
  const classroom = await Classroom.open({ ownAddresses: true });
  await openGameDisplay(app);
  await setUpRegularQuiz(app, { seconds: "none" });
  await joinDetails(app);

  const students = [];
  for (const name of ["Ann", "Bo", "Cy"]) students.push(await classroom.student(name));
  for (const student of students) {
    await student.submitJoin(app);
    await app.waitFor(`${student.name} waiting`, (s) => s.pending.some((p) => p.name === student.name) && s, CLASS_WAIT);
  }

  // Tab to the first waiting student's "Admit": Return admits Ann, and the keys, handed on to Bo's "Admit" with their
  // ring, stay the teacher's: the next Return admits Bo, and starts no game.
  await pressUntilFocused(app, "Tab", LOBBY.admit(0));
  assert.equal(await app.read(LOBBY.waitingName(0), "text"), "Ann");
  await app.key("Return");
  await app.waitFor("Ann admitted", (s) => s.approved.length === 1 && s);
  await keysOn(app, LOBBY.admit(0), "Ann admitted");
  assert.equal(await app.read(LOBBY.waitingName(0), "text"), "Bo");
  await app.shot("control", "01-keys-on-the-next-admit");
  await app.key("Return");
  const lobby = await app.waitFor("Bo admitted", (s) => s.approved.length === 2 && s);
  assert.deepEqual(lobby.approved.map((a) => a.name).sort(), ["Ann", "Bo"]);
  assert.deepEqual(lobby.pending.map((p) => p.name), ["Cy"]);
  assert.equal(lobby.state, "lobby", "the second Return started the game");
  await app.shot("control", "02-two-admitted-by-return");

  await app.click(LOBBY.start);
  const seated = students.slice(0, 2);
  await Promise.all(seated.map((s) => s.waitForPage("game", CLASS_WAIT)));
  await app.waitFor("the first question", (s) => s.state === "inQuestion" && s);

  // Every answer in: the question reveals itself and the app moves the keys to "Next →". Space (the reveal's key, off
  // now) does nothing, and the Return after it is still not "Next →"'s: the live screen has no default action.
  await answerAll(app, seated, 0);
  const revealed = await app.waitForState("revealing");
  await keysOn(app, LIVE.next, "the question revealed");
  await app.key("Space");
  await app.key("Return");
  const after = await app.state();
  assert.equal(after.state, "revealing", "Space and Return went on to the next question");
  assert.equal(after.questionIndex, revealed.questionIndex);
  await app.shot("control", "03-revealed-after-space-and-return");
  await app.quit();
});

scenario("a Return held down on the Teams step of the host's own X server", async () => {
  const app = await GuiHost.start([], "gui-keys-held", { xServer: true });
  await pickFirstBuiltInDeck(app);
  await app.click(SETUP.teamsStep);
  await app.click(SETUP.teamMode("Individual"));
  await app.until(SETUP.confirmTeams, "enabled", true);

  // Held for a second: the teams are confirmed once, and the repeats that follow start no game, though "Start Game →"
  // is the next page's default action.
  const held = await app.hold("Return", 1000);
  assert.ok(held.presses > 1, `the X server repeated the key (${JSON.stringify(held)})`);
  await app.until(SETUP.teamsConfirmed, "visible", true);
  const state = await app.state();
  assert.equal(state.state, "setup", "the held Return opened the lobby");
  assert.equal(await app.read(SETUP.wizard, "visible"), true);
  await app.shot("control", "01-teams-after-a-held-return");
  await app.quit();
});
