"use strict";
// A Regular Quiz with thirty phones, the teacher acting only through the Control Panel: set up by clicks, students
// admitted, turned away and removed in the lobby, the roster locked against a late join, questions revealed with
// Space and advanced with →, the timer paused with P, and the results exported.
const fs = require("node:fs");
const path = require("node:path");
const { scenario, GuiHost, Classroom, shot, assert } = require("./lib/harness");
const { LOBBY, setUpRegularQuiz, joinDetails } = require("./lib/teacher");

const CLASS = Array.from({ length: 30 }, (_, i) => `Student ${String(i + 1).padStart(2, "0")}`);
const LIVE = {
  question: "control:liveQuestionText",
  reveal: "control:live.reveal",
  answeredCount: "control:live.answeredCount",
  paused: "control:live.pauseButton",
};
const RESULTS = { screen: "control:resultsScreen", export: "control:exportButton", newGame: "control:newGameButton",
  exported: "control:exportSuccessAlert", exportedOk: "control:exportSuccessOkButton" };

scenario("a Regular Quiz with thirty phones, run from the Control Panel", async () => {
  const app = await GuiHost.start([], "gui-quiz");
  const classroom = await Classroom.open();
  await app.click("control:gameDisplayButton");
  await app.until("display:gameDisplayRoot", "visible", true);
  await setUpRegularQuiz(app, { seconds: 10 });
  await joinDetails(app);
  await app.shot("control", "10-lobby");
  await app.shot("display", "11-lobby-display");

  // Two extra phones: one turned away from the waiting list, one removed after admission.
  const turnedAway = await (await classroom.student("Zed")).join(app);
  await app.click("control:pendingRow[0]/rejectButton");
  await turnedAway.waitForPage("done");
  assert.equal(await turnedAway.waitForText("#reason", /./), "Not admitted by teacher.");

  const students = [];
  for (const name of CLASS) students.push(await (await classroom.student(name)).join(app));
  const removed = await (await classroom.student("Yan")).join(app);
  await app.click(LOBBY.admitAll);
  await Promise.all([...students, removed].map((s) => s.waitForPage("game")));
  const admitted = await app.state();
  await app.click(`control:approvedRow[${admitted.approved.findIndex((s) => s.name === "Yan")}]/kickButton`);
  await app.click("control:kickConfirmButton");
  await removed.waitForPage("done");
  assert.equal(await removed.waitForText("#reason", /./), "Removed by teacher.");
  await app.shot("control", "12-lobby-admitted");

  // A locked roster turns a join away (403 on the join call); unlocked again it would not.
  await app.click(LOBBY.lockRoster);
  await app.waitFor("the roster locked", (s) => s.rosterLocked);
  const late = await classroom.student("Late");
  await late.submitJoin(app);
  assert.equal(await late.waitForText("#err", /./), "Game in progress — roster is locked.");
  await app.click(LOBBY.lockRoster);
  await app.waitFor("the roster open", (s) => !s.rosterLocked);

  await app.click(LOBBY.start);
  const first = await app.waitForState("questionActive");
  await Promise.all(students.map((s) => s.page.waitForSelector(".tile:not([disabled])")));
  await app.shot("control", "13-question");
  await app.shot("display", "14-question-display");

  // Everyone answers A; Space reveals, P pauses and resumes the next question, → advances.
  for (let question = first.questionIndex; ; question++) {
    await Promise.all(students.map((s) => s.page.click('.tile[data-letter="A"]')));
    await app.waitFor("every answer", (s) => s.answers.length === students.length);
    await app.key("Space");
    await app.waitForState("revealing");
    if (question === first.questionIndex) {
      await app.shot("control", "15-revealed");
      await app.shot("display", "16-revealed-display");
    }
    await app.key("Right");
    const next = await app.waitFor("the next question or the end",
      (s) => (s.state === "questionActive" && s.questionIndex > question) || s.state === "gameOver" ? s : null);
    if (next.state === "gameOver") break;
    if (question === first.questionIndex) {
      await app.key("P");
      await app.until(LIVE.paused, "checked", true);
      await app.key("P");
      await app.until(LIVE.paused, "checked", false);
    }
  }

  // Results: the engine's figures, each page's done screen, the export and the stored session.
  await app.until(RESULTS.screen, "visible", true);
  const over = await app.state();
  await app.shot("control", "17-results");
  await app.shot("display", "18-results-display");
  for (const s of students) {
    await s.waitForPage("done");
    const score = over.scores[s.id];
    assert.match(await s.waitForText("#score", /\d/), new RegExp(String(score)));
  }
  await app.click(RESULTS.export);
  await app.until(RESULTS.exported, "visible", true);
  const saved = (await app.state()).saved;
  assert.equal(saved.length, 1);
  const rows = fs.readFileSync(saved[0], "utf8").trim().split(/\r?\n/).slice(1);
  assert.equal(rows.length, students.length);
  await app.click(RESULTS.exportedOk);
  const sessions = path.join(app.dir, "data", "Tallyhoop", "sessions");
  assert.equal(fs.readdirSync(sessions).length, 1, "the game's session file is in the library");

  await app.click(RESULTS.newGame);
  await app.waitFor("the wizard again", (s) => s.state === "idle" || s.state === "setup");
  await app.shot("control", "19-new-game");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
