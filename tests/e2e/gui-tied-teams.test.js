"use strict";
// A Team Quiz that ends level: students pick Red or Blue on the join page, the teacher admits them one by one with Tab
// and Space and starts with Return, each team takes one question, and every screen names both teams as sharing first
// place: the Control Panel's results, the Game Display's line and the phones. The exported file keeps its five
// columns.
const fs = require("node:fs");
const path = require("node:path");
const { scenario, GuiHost, Classroom, shot, DATA, assert } = require("./lib/harness");
const { LOBBY, LIVE, RESULTS, TEAMS, setUpGame, joinDetails, displaySettled, openGameDisplay, addDeckFile,
  pressUntilFocused, keysOn } = require("./lib/teacher");

// Two questions of 100 points each.
const DECK = path.join(DATA, "even-round.tallyhoopdeck");
const RED = "Red";
const BLUE = "Blue";
const CLASS = [["Maya", RED], ["Leo", BLUE], ["Ava", RED], ["Noah", BLUE]];

// One question won by `student`'s buzz, judged right with Space.
async function buzzAndJudgeRight(app, student) {
  await student.page.waitForSelector("#buzz:not([disabled])");
  await student.page.click("#buzz");
  await app.waitFor(`${student.name} holding the buzzer`, (s) => s.activeBuzzerId === student.id);
  await app.until(TEAMS.buzzBanner, "visible", true);
  await app.key("Space");
}

scenario("a Team Quiz admitted by keys ends in a tie that every screen names", async () => {
  const app = await GuiHost.start([], "gui-tied-teams");
  const classroom = await Classroom.open();
  await openGameDisplay(app);
  await addDeckFile(app, DECK, "60-deck-review");
  await setUpGame(app, { type: "Team Quiz", deck: { library: 0 }, teams: "Self-Select", seconds: "none" });
  await joinDetails(app);

  const students = [];
  for (const [name, team] of CLASS) {
    const student = await classroom.student(name);
    await student.page.goto(app.origin + "/");
    await student.page.waitForSelector("#teamBox:not([hidden]) input[name=team]");
    await student.join(app, { team });
    student.team = team;
    students.push(student);
  }

  // Tab to the first ✓, then Space admits each in turn: the keys go on to the next waiting student's ✓, and after
  // the last one to "Start Game →", never to a remove button.
  await app.until(LOBBY.admit(CLASS.length - 1), "visible", true);
  await pressUntilFocused(app, "Tab", LOBBY.admit(0));
  await app.shot("control", "61-lobby-admit-focused");
  for (let admitted = 1; admitted <= CLASS.length; admitted++) {
    await app.key("Space");
    await app.waitFor(`${admitted} admitted`, (s) => s.approved.length === admitted && s.pending.length === CLASS.length - admitted);
    const next = admitted < CLASS.length ? LOBBY.admit(0) : LOBBY.start;
    await app.until(next, "activeFocus", true);
    assert.equal(await app.read(next, "visualFocus"), true, `the ring shows on ${next}`);
  }
  const seated = await app.state();
  assert.deepEqual(seated.approved.map((e) => [e.name, e.team]), CLASS, "admitted in joining order, in their teams");
  await app.shot("control", "62-lobby-start-focused");
  await Promise.all(students.map((s) => s.waitForPage("game")));

  // Return is Start's, not a kick of the first admitted student. The keys go on to the live screen's first button (a
  // Team Quiz has no "Reveal", and "Next →" waits for a judged buzz), not back to the top of the window.
  await app.key("Return");
  const opened = await app.waitForState("inQuestion");
  assert.equal(opened.approved.length, CLASS.length, "nobody was removed");
  await keysOn(app, LIVE.rejoin, "Start by Return");

  // Red takes the first question, Blue the second, which ends the game level.
  const [maya, leo] = students;
  await buzzAndJudgeRight(app, maya);
  assert.equal(await maya.waitForText("#banner", /Correct/), "Correct! +100");
  await app.waitForState("betweenQuestions");
  await app.key("Right");
  await app.waitFor("the second question", (s) => s.state === "inQuestion" && s.questionSerial > opened.questionSerial);
  await buzzAndJudgeRight(app, leo);
  const over = await app.waitForState("gameOver");
  assert.deepEqual([over.teamScores[RED], over.teamScores[BLUE]], [100, 100]);
  assert.deepEqual(over.teamLeaderboard.slice(0, 2).map((t) => t.name), [RED, BLUE]);

  // The Control Panel: the card marks a tie and names both teams; both team rows stand first.
  await app.until(RESULTS.screen, "visible", true);
  assert.equal(await app.read("control:winnerCaption", "text"), "Tie");
  assert.equal(await app.read(RESULTS.winnerName, "text"), "Red and Blue");
  assert.equal(await app.read("control:winnerScore", "text"), "100 pts");
  assert.deepEqual([await app.read(TEAMS.teamName(0), "text"), await app.read(TEAMS.teamName(1), "text")],
    [RED, BLUE]);

  // The Game Display's line names both, once its standings have faded in.
  await displaySettled(app);
  await app.until("display:gameOverCell3", "opacity", 1);
  assert.equal(await app.read("display:gameOverWinner", "text"), "Red and Blue tie with 100 pts!");
  await app.shot("control", "63-results-tie");
  await app.shot("display", "64-display-tie");

  // The file: the five columns under their header, one row per student in admission order.
  await app.click(RESULTS.export);
  await app.until(RESULTS.exported, "visible", true);
  const saved = (await app.state()).saved;
  assert.equal(saved.length, 1);
  const [header, ...rows] = fs.readFileSync(saved[0], "utf8").split("\n");
  assert.equal(header, "Name,Team,Score,Correct,Total");
  assert.deepEqual(rows, over.approved.map((s) => {
    const tally = over.tallies[s.id] || { correct: 0, total: 0 };
    return [s.name, s.team, over.scores[s.id] || 0, tally.correct, tally.total].join(",");
  }));
  await app.click(RESULTS.exportedOk);
  await app.until(RESULTS.exported, "visible", false);

  // The phones: every player's team shares first place, and the winner line names both teams.
  for (const student of students) {
    await student.waitForPage("done");
    const card = await student.endCard();
    assert.equal(card.title, "Your team tied for 1st!", `${student.name}'s headline`);
    assert.equal(card.winner, "Tied for 1st: Red and Blue", `${student.name}'s winner line`);
  }
  await shot(maya.page, "65-phone-tie");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
