"use strict";
// Jeopardy run from the Control Panel: a board file opened from the file manager, picked in the wizard, a clue won
// on the buzzer, a Daily Double handed to its finder with a typed wager, and a final round whose wagers and answers
// come from the phones, judged and applied by clicks.
const path = require("node:path");
const { scenario, GuiHost, Classroom, shot, DATA, assert } = require("./lib/harness");
const {
  LOBBY, RESULTS, JEOPARDY, openClueAndBuzz, setUpGame, typeOver, joinDetails, displaySettled, openGameDisplay,
  pressUntilFocused, keysOn
} = require("./lib/teacher");

const BOARD = path.join(DATA, "final-round.tallyhoopboard");

scenario("a Jeopardy board opened from a file, a Daily Double and a final round played from the phones", async () => {
  const app = await GuiHost.start([], "gui-jeopardy");
  const classroom = await Classroom.open();
  await openGameDisplay(app);

  await app.open(BOARD);
  await app.until("control:boardAddedAlert", "visible", true);
  assert.match(await app.read("control:boardAddedAlert.message", "text"), /Two Clues and a Final/);
  await app.shot("control", "30-board-added");
  await app.click("control:boardAddedAlert.ok");
  await app.until("control:boardAddedAlert", "visible", false);

  await setUpGame(app, { type: "Jeopardy", deck: { library: 0 }, seconds: "none" });
  await joinDetails(app);
  const students = [];
  for (const name of ["Maya", "Leo", "Ava"]) students.push(await (await classroom.student(name)).join(app));
  const [maya, leo, ava] = students;
  await app.click(LOBBY.admitAll);
  await Promise.all(students.map((s) => s.waitForPage("game")));
  await app.click(LOBBY.start);
  await app.until(JEOPARDY.screen, "visible", true);
  await displaySettled(app);
  await app.shot("control", "31-board");
  await app.shot("display", "32-board-display");

  // A clue opened from the board and won on the buzzer.
  await openClueAndBuzz(app, { category: 0, row: 0, clue: /closest to the Sun/, students, buzzer: maya });
  await app.shot("control", "33-clue-buzzed");
  await app.click(JEOPARDY.correct);
  assert.equal(await maya.waitForText("#banner", /Correct/), "Correct! +200");

  // The Daily Double: nothing reaches a screen until the finder is named and the wager typed.
  await app.until(JEOPARDY.tile(1, 0), "visible", true);
  await app.click(JEOPARDY.tile(1, 0));
  await app.until(JEOPARDY.dailyDouble, "visible", true);
  const order = (await app.state()).approved.map((e) => e.id);
  await app.click(JEOPARDY.finderPicker);
  await app.until(JEOPARDY.finderOption(0), "visible", true);
  await app.click(JEOPARDY.finderOption(order.indexOf(leo.id) + 1));
  await app.until(JEOPARDY.wagerField, "visible", true);
  await typeOver(app, JEOPARDY.wagerField, "300");
  await app.shot("control", "34-daily-double-wager");
  await app.click(JEOPARDY.revealClue);
  await Promise.all(students.map((s) => s.waitForText("#qText", /longest river/)));
  assert.equal(await leo.waitForText("#banner", /Daily Double/), "Your Daily Double! Say your answer out loud.");
  assert.equal(await maya.waitForText("#banner", /Leo/), "Leo is answering.");
  assert.equal(await leo.text("#qPts"), "300 points", "the clue is worth the typed wager");
  const dailyDouble = await app.state();
  assert.equal(dailyDouble.activeBuzzerId, leo.id, "the finder holds the buzzer");
  await displaySettled(app);
  await app.shot("control", "35-daily-double-clue");
  await app.shot("display", "36-daily-double-display");
  await shot(leo.page, "37-phone-daily-double");
  await app.click(JEOPARDY.correct);
  assert.equal(await leo.waitForText("#banner", /Correct/), "Correct! +300");

  // The board is empty: the final round opens, and each phone wagers within its own score.
  await app.until(JEOPARDY.finalRound, "visible", true);
  await Promise.all(students.map((s) => s.page.waitForSelector("#wagerForm:not([hidden])")));
  const wagers = [[maya, 200], [leo, 100], [ava, 0]];
  for (const [student, wager] of wagers) {
    await student.page.fill("#wager", String(wager));
    await student.page.click("#wagerGo");
    await student.waitForText("#fNote", /Wager locked in/);
  }
  let state = await app.state();
  const contenders = state.finalRound.contenders.map((c) => c.id);
  for (const [student, wager] of wagers) {
    await app.until(JEOPARDY.finalWager(contenders.indexOf(student.id)), "text", String(wager));
  }
  await displaySettled(app);
  await app.shot("control", "38-final-wagers");
  await app.shot("display", "39-final-category-display");

  await app.click(JEOPARDY.showClue);
  await Promise.all(students.map((s) => s.page.waitForSelector("#answerForm:not([hidden])")));
  const answers = [[maya, "Canberra", true], [leo, "Sydney", false], [ava, "Canberra", true]];
  for (const [student, answer] of answers) {
    await student.page.fill("#fAns", answer);
    await student.page.click("#fAnsGo");
    await student.waitForText("#fNote", /Answer locked in/);
  }
  await app.waitFor("every final answer", (s) => Object.keys(s.finalRound.answers).length === answers.length);
  await app.click(JEOPARDY.showAnswer);
  await app.until(JEOPARDY.judgingStage, "visible", true);
  for (const [student, answer, right] of answers) {
    const row = contenders.indexOf(student.id);
    assert.equal(await app.read(JEOPARDY.answerLine(row), "text"), `\u201C${answer}\u201D`);
    await app.click(right ? JEOPARDY.markRight(row) : JEOPARDY.markWrong(row));
  }
  await app.until(JEOPARDY.apply, "enabled", true);
  await app.shot("control", "40-final-judged");
  await app.click(JEOPARDY.apply);

  // Results: the wagers applied, on the Control Panel as on the phones.
  state = await app.waitForState("gameOver");
  assert.deepEqual(students.map((s) => state.scores[s.id] || 0), [400, 200, 0]);
  await app.until(RESULTS.screen, "visible", true);
  for (const [index, [name, score]] of [["Maya", 400], ["Leo", 200], ["Ava", 0]].entries()) {
    assert.equal(await app.read(RESULTS.rowName(index), "text"), name);
    assert.equal(String(await app.read(RESULTS.rowScore(index), "text")).replace(/\D/g, ""),
      String(score));
  }
  await displaySettled(app);
  // The standings fade in one after another; the last one ends the show.
  await app.until("display:gameOverCell2", "opacity", 1);
  await app.shot("control", "41-results");
  await app.shot("display", "42-results-display");
  await Promise.all(students.map((s) => s.waitForPage("done")));
  for (const student of students) {
    assert.equal(await student.waitForText("#fScore", /\d/), String(state.scores[student.id] || 0));
  }
  assert.equal(await maya.text("#title"), "You won!");
  await shot(maya.page, "43-phone-won");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});

// The board played to its last tile by keys: Space opens the tile where the board rests the keys, while nobody holds
// the buzzer; "Skip Clue" takes Space too. The last tile, where the board puts the keys after a clue, opens by Space.
scenario("a Jeopardy board played to its last tile by keys", async () => {
  const app = await GuiHost.start([], "gui-jeopardy-keys");
  const classroom = await Classroom.open();
  await openGameDisplay(app);
  await app.open(BOARD);
  await app.until("control:boardAddedAlert", "visible", true);
  await app.click("control:boardAddedAlert.ok");
  await app.until("control:boardAddedAlert", "visible", false);
  await setUpGame(app, { type: "Jeopardy", deck: { library: 0 }, seconds: "none" });
  await joinDetails(app);
  const maya = await (await classroom.student("Maya")).join(app);
  await app.click(LOBBY.admitAll);
  await maya.waitForPage("game");
  await app.click(LOBBY.start);
  await app.until(JEOPARDY.screen, "visible", true);

  await keysOn(app, JEOPARDY.tile(0, 0), "the board as it comes up");
  await app.key("Space");
  await app.until("control:cluePanel", "visible", true);
  await maya.waitForText("#qText", /closest to the Sun/);
  await pressUntilFocused(app, "Tab", "control:skipClueButton");
  await app.key("Space");
  await app.until("control:boardPanel", "visible", true);

  await keysOn(app, JEOPARDY.tile(1, 0), "the last tile");
  await app.shot("control", "44-last-tile-by-keys");
  await app.key("Return");
  assert.equal(await app.read("control:boardPanel", "visible"), true, "Return picks no tile the board put the keys on");
  await app.key("Space");
  await app.until(JEOPARDY.dailyDouble, "visible", true);
  await app.shot("control", "45-last-tile-opened-by-space");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
