"use strict";
// A Regular Quiz with thirty phones, the teacher acting only through the Control Panel: set up by clicks, students
// turned away, removed and admitted in the lobby, the roster locked against a join, questions paused with P, revealed
// with Space and advanced with →, a score corrected with Ctrl+E, a late student let in and the roster locked again,
// and the results checked against the engine, the phones and the exported file.
const fs = require("node:fs");
const path = require("node:path");
const { scenario, GuiHost, Classroom, shot, assert } = require("./lib/harness");
const {
  LOBBY, SETUP, LIVE, RESULTS, setUpRegularQuiz, joinDetails, displaySettled, openGameDisplay
} = require("./lib/teacher");
const {
  CLASS_WAIT, seatClass, answerAll, formatted, placeOf, firstPlace, ordinal, endGame
} = require("./lib/quiz-steps");

const CLASS = Array.from({ length: 30 }, (_, i) => `Student ${String(i + 1).padStart(2, "0")}`);
const LOCKED = "Game in progress — roster is locked.";

// The HTTP status of the page's join call, once it answers.
function joinStatus(student) {
  return student.page.waitForResponse((r) => r.url().endsWith("/api/join")).then((r) => r.status());
}

// The standings the Game Display's scoreboard strip shows, leader first: each entry's name and score.
async function projectedStandings(app, count) {
  const entries = [];
  for (let i = 0; i < count; i++) {
    entries.push({
      name: await app.read(`display:scoreboardStrip/stripName[${i}]`, "text"),
      score: Number(await app.read(`display:scoreboardStrip/stripScore[${i}]`, "text")),
    });
  }
  return entries;
}

// The six best scores of the engine, highest first.
function topScores(state, count) {
  return state.approved.map((a) => state.scores[a.id] || 0).sort((a, b) => b - a).slice(0, count);
}

// A student who tries to join while the roster is locked: turned away on the join page with a 403.
async function refusedJoin(app, student) {
  const status = joinStatus(student);
  await student.submitJoin(app);
  assert.equal(await status, 403);
  assert.equal(await student.waitForText("#err", /./), LOCKED);
}

scenario("a Regular Quiz with thirty phones, run from the Control Panel", async () => {
  const app = await GuiHost.start([], "gui-quiz");
  const classroom = await Classroom.open({ ownAddresses: true });
  await openGameDisplay(app);
  await setUpRegularQuiz(app, { seconds: 10 });
  await joinDetails(app);
  await displaySettled(app);
  await app.shot("control", "10-lobby");
  await app.shot("display", "11-lobby-display");

  // One phone turned away from the waiting list.
  const turnedAway = await (await classroom.student("Zed")).join(app);
  await app.until(LOBBY.waitingName(0), "text", "Zed");
  // The reason travels on the page's socket; a page turned away before it is up only learns that it is out.
  await app.waitFor("Zed's socket", (s) => s.connectedCount === 1);
  await app.click(LOBBY.reject(0));
  await turnedAway.waitForPage("done");
  assert.equal(await turnedAway.waitForText("#reason", /./), "Not admitted by teacher.");
  await shot(turnedAway.page, "12-phone-not-admitted");

  // The class and one more, admitted together; the extra one is removed again.
  const removed = await (await classroom.student("Yan")).join(app);
  const students = await seatClass(app, classroom, CLASS, { before: [removed] });
  await app.shot("control", "13-lobby-admitted");
  await app.until(LOBBY.admittedName(0), "text", "Yan");
  await app.click(LOBBY.remove(0));
  await app.until(LOBBY.kickAlert, "visible", true);
  await app.shot("control", "14-kick-alert");
  await app.click(LOBBY.confirmKick);
  await removed.waitForPage("done");
  assert.equal(await removed.waitForText("#reason", /./), "Removed by teacher.");
  await shot(removed.page, "15-phone-removed");
  const seated = await app.waitFor("Yan gone", (s) => !s.approved.some((a) => a.name === "Yan") && s);
  assert.deepEqual(seated.approved.map((a) => a.name).sort(), CLASS);
  // The class as the server admitted it (the joins raced): the order of the score sheet's picker and the export.
  const admitted = seated.approved.map((a) => students.find((s) => s.id === a.id));

  // A locked roster turns a join away with a 403; unlocked again it is open.
  await app.click(LOBBY.lockRoster);
  await app.waitFor("the roster locked", (s) => s.rosterLocked);
  await refusedJoin(app, await classroom.student("Early"));
  await app.click(LOBBY.lockRoster);
  await app.waitFor("the roster open", (s) => !s.rosterLocked);

  await app.click(LOBBY.start);
  await app.waitFor("the first question", (s) => s.state === "inQuestion" && s.rosterLocked);

  // Question 1: paused with P while most of the class answers, resumed, revealed with Space. The projector's
  // standings stay as they were when the question opened until the reveal, so the class can't read off who
  // answered right; the engine (and the Control Panel) have the new scores at once.
  await displaySettled(app);
  const opening = await projectedStandings(app, 6);
  assert.deepEqual(opening.map((e) => e.score), [0, 0, 0, 0, 0, 0]);
  await app.key("P");
  await app.until(LIVE.pausedText, "visible", true);
  const first = await answerAll(app, students, 0, { skip: 1 });
  assert.ok(topScores(first, 1)[0] > 0, "some phones answered right before the reveal");
  await displaySettled(app);
  assert.deepEqual(await projectedStandings(app, 6), opening, "the standings held while the question is open");
  await app.shot("control", "20-question-paused");
  await app.shot("display", "21-question-display");
  await app.key("P");
  await app.until(LIVE.pausedText, "visible", false);
  await app.key("Space");
  const revealed = await app.waitForState("revealing");
  assert.equal(revealed.questionIndex, first.questionIndex);
  assert.equal(revealed.answers.length, students.length - 1, "Space revealed before the last answer");
  await Promise.all(students.slice(0, -1).map((s) => s.waitForText("#banner", /Correct|Not quite/, CLASS_WAIT)));
  await displaySettled(app);
  // At the reveal the standings move to the engine's scores.
  const revealedStandings = await projectedStandings(app, 6);
  assert.deepEqual(revealedStandings.map((e) => e.score), topScores(revealed, 6));
  for (const entry of revealedStandings) {
    const id = revealed.approved.find((a) => a.name === entry.name).id;
    assert.equal(entry.score, revealed.scores[id] || 0, `${entry.name}'s score on the projector`);
  }
  assert.notDeepEqual(revealedStandings, opening);
  await app.shot("control", "22-revealed");
  await app.shot("display", "23-revealed-display");

  // Ctrl+E: a correction on the score sheet, picked and typed, reaches every phone's score and place.
  await app.key("Ctrl+E");
  await app.until(LIVE.scoreSheet, "visible", true);
  await app.click(LIVE.studentPicker);
  // The picker's first row is "no student"; the others are the class in the order it was admitted. The list makes
  // its rows as it scrolls, so the row clicked is found by what it reads, not by the order the rows were made in.
  const target = admitted[1];
  const before = (await app.state()).scores[target.id] || 0;
  await app.click(await shownOption(app, `${target.name}  (${before} pts)`));
  await app.until(LIVE.studentPicker, "displayText", `${target.name}  (${before} pts)`);
  await app.type(LIVE.adjustment, "+75");
  await app.shot("control", "24-score-sheet");
  await app.click(LIVE.applyScore);
  await app.until(LIVE.scoreSheet, "visible", false);
  const after = await app.waitFor("the corrected score", (s) => (s.scores[target.id] || 0) === before + 75 && s);
  const scores = students.map((s) => after.scores[s.id] || 0);
  await Promise.all(students.map(async (s, i) => {
    const score = formatted(scores[i]);
    assert.equal(await s.waitForText("#score", new RegExp(`^${score}$`), CLASS_WAIT), score);
    const place = placeOf(scores[i], scores);
    await s.waitForText("#rank", new RegExp(`^#${place} of ${students.length}$`), CLASS_WAIT);
  }));
  await shot(target.page, "25-phone-corrected");

  // A late student is let in while the roster is unlocked and waits; re-locked, the next one is refused.
  await app.until(LIVE.rosterLockedStrip, "visible", true);
  await app.click(LIVE.unlock);
  await app.until(LIVE.lateJoinStrip, "visible", true);
  await app.waitFor("the roster open for a late student", (s) => !s.rosterLocked);
  await app.shot("control", "26-late-join-open");
  const late = await (await classroom.student("Late")).join(app);
  await shot(late.page, "27-phone-late-waiting");
  await app.click(LIVE.relock);
  await app.until(LIVE.rosterLockedStrip, "visible", true);
  await app.waitFor("the roster locked again", (s) => s.rosterLocked);
  await refusedJoin(app, await classroom.student("Later"));
  assert.ok((await app.state()).pending.some((p) => p.name === "Late"), "the late student still waits");

  // → to question 2, answered and revealed the same way, then the game ended from its button.
  await app.key("Right");
  await app.waitFor("the second question", (s) => s.state === "inQuestion" && s.questionIndex > first.questionIndex);
  await app.key("P");
  await app.until(LIVE.pausedText, "visible", true);
  await answerAll(app, students, 1, { skip: 2 });
  await app.key("P");
  await app.until(LIVE.pausedText, "visible", false);
  await app.key("Space");
  await app.waitForState("revealing");
  await endGame(app);

  // Results: the engine's figures on the results screen and on every phone's done page.
  await app.until(RESULTS.screen, "visible", true);
  const over = await app.waitForState("gameOver");
  const finals = students.map((s) => over.scores[s.id] || 0);
  assert.ok(new Set(finals).size > 1, "the scores differ, so the places mean something");
  // Right answers score alike and the correction goes to whoever the joins' race admitted second, so first place may be
  // shared: a tie names everyone in it.
  const leaders = firstPlace(over.leaderboard);
  assert.equal(await app.read("control:winnerCaption", "text"), leaders.shared ? "Tie" : "Winner");
  assert.equal(await app.read(RESULTS.winnerName, "text"), leaders.joined);
  for (const [index, entry] of over.leaderboard.entries()) {
    assert.equal(await app.read(RESULTS.rowName(index), "text"), entry.name);
    assert.equal(await app.read(RESULTS.rowScore(index), "text"), `${entry.score} pts`);
  }
  await displaySettled(app);
  await app.shot("control", "30-results");
  await app.shot("display", "31-results-display");
  await Promise.all(students.map(async (s, i) => {
    await s.waitForPage("done", CLASS_WAIT);
    await s.waitForText("#line", new RegExp(`of ${students.length}`), CLASS_WAIT);
    assert.equal(await s.text("#line"), `You finished ${ordinal(placeOf(finals[i], finals))} of ${students.length}.`);
    assert.equal(await s.text("#fScore"), formatted(finals[i]), `${s.name}'s final score`);
  }));
  await shot(students[finals.indexOf(Math.max(...finals))].page, "32-phone-done-winner");

  // The export: a file whose rows are the class's names and the engine's scores and tallies.
  await app.click(RESULTS.export);
  await app.until(RESULTS.exported, "visible", true);
  await app.shot("control", "33-exported");
  const saved = (await app.state()).saved;
  assert.equal(saved.length, 1);
  const [header, ...rows] = fs.readFileSync(saved[0], "utf8").trim().split(/\r?\n/);
  assert.equal(header, "Name,Team,Score,Correct,Total");
  assert.deepEqual(rows, admitted.map((s) => {
    const tally = over.tallies[s.id] || { correct: 0, total: 0 };
    return [s.name, "", over.scores[s.id] || 0, tally.correct, tally.total].join(",");
  }));
  await app.click(RESULTS.exportedOk);
  await app.until(RESULTS.exported, "visible", false);
  const sessions = path.join(app.dir, "data", "Tallyhoop", "sessions");
  assert.equal(fs.readdirSync(sessions).length, 1, "the game's session file is in the library");

  await app.click(RESULTS.newGame);
  await app.until(SETUP.wizard, "visible", true);
  await app.waitFor("the wizard again", (s) => s.state === "setup" || s.state === "idle");
  await app.shot("control", "34-new-game");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});

// The picker's open list row that reads `text`, among the rows the list has made.
async function shownOption(app, text) {
  for (let index = 0; ; ++index) {
    const row = LIVE.studentOption(index);
    // Past the last row made, the host refuses the read.
    const reads = await app.read(row, "modelData").catch(() => { throw new Error(`the open list shows no "${text}"`); });
    if (reads === text) return row;
  }
}
