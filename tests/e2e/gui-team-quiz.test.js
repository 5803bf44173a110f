"use strict";
// A Team Quiz run from the Control Panel: a small deck opened from the file manager and reviewed, preset teams set up
// in the wizard, students placed in their teams by the lobby's team picker, a buzz race judged with W and Space with
// wrong buzzers locked out, and the team scores on the results.
const path = require("node:path");
const { scenario, GuiHost, Classroom, shot, DATA, assert } = require("./lib/harness");
const {
  LOBBY, RESULTS, TEAMS, setUpGame, joinDetails, displaySettled, openGameDisplay, addDeckFile
} = require("./lib/teacher");

const DECK = path.join(DATA, "buzzers.tallyhoopdeck");
// Two of the wizard's four preset teams, by the names the draft gives them.
const RED = "Red";
const BLUE = "Blue";
const CLASS = [["Maya", RED], ["Leo", BLUE], ["Ava", RED], ["Noah", BLUE]];

scenario("a Team Quiz with preset teams placed in the lobby and a buzz race judged by keys", async () => {
  const app = await GuiHost.start([], "gui-team-quiz");
  const classroom = await Classroom.open();
  await openGameDisplay(app);

  // The deck arrives as a file the teacher opens; the import review adds it to the library.
  await addDeckFile(app, DECK, "20-deck-review");

  await setUpGame(app, { type: "Team Quiz", deck: { library: 0 }, teams: "Preset Teams", seconds: "none" });
  await joinDetails(app);
  await displaySettled(app);
  await app.shot("display", "21-lobby-display");

  // Everybody joins without a team; on admission the lobby puts each in the first team until the teacher picks.
  const students = [];
  for (const [name, team] of CLASS) {
    const student = await (await classroom.student(name)).join(app);
    student.team = team;
    students.push(student);
  }
  await app.click(LOBBY.admitAll);
  await Promise.all(students.map((s) => s.waitForPage("game")));
  await Promise.all(students.map((s) => s.waitForText("#meTeam", new RegExp(`^Team ${RED}$`))));
  const admitted = await app.state();
  for (const student of students.filter((s) => s.team !== RED)) {
    const row = admitted.approved.findIndex((e) => e.id === student.id);
    await app.click(LOBBY.teamPicker(row));
    await app.until(TEAMS.teamOption(1), "visible", true);
    await app.click(TEAMS.teamOption(1));
    await app.until(TEAMS.teamLabel(row), "text", BLUE);
  }
  for (const student of students) {
    assert.equal(await student.waitForText("#meTeam", new RegExp(`^Team ${student.team}$`)), `Team ${student.team}`);
  }
  const placed = await app.state();
  assert.deepEqual(placed.approved.map((e) => [e.name, e.team]), CLASS, "the server holds the picked teams");
  await app.shot("control", "22-lobby-teams");
  await shot(students[1].page, "23-phone-team");

  await app.click(LOBBY.start);
  const opened = await app.waitForState("inQuestion");
  await Promise.all(students.map((s) => s.page.waitForSelector("#buzz:not([disabled])")));

  // Everybody buzzes; the quickest holds the buzzer, W turns it away and locks it out.
  await Promise.all(students.map((s) => s.page.click("#buzz")));
  const firstId = await app.waitFor("a buzz winner", (s) => s.activeBuzzerId);
  const first = students.find((s) => s.id === firstId);
  await app.until(TEAMS.buzzBanner, "visible", true);
  assert.match(await app.read(TEAMS.buzzTitle, "text"), new RegExp(first.name));
  await displaySettled(app);
  await app.shot("control", "24-buzzed");
  await app.shot("display", "25-buzzed-display");
  await app.key("W");
  assert.equal(await first.waitForText("#buzz", /Locked out/), "Locked out");
  assert.ok(await first.page.isDisabled("#buzz"));

  // A player of the other team takes the race up again; Space judges the answer right.
  const second = students.find((s) => s.team !== first.team);
  await second.page.waitForSelector("#buzz:not([disabled])");
  await second.page.click("#buzz");
  await app.waitFor(`${second.name} holding the buzzer`, (s) => s.activeBuzzerId === second.id);
  await app.until(TEAMS.buzzBanner, "visible", true);
  await app.key("Space");
  assert.equal(await second.waitForText("#banner", /Correct/), "Correct! +200");
  const between = await app.waitForState("betweenQuestions");
  assert.equal(between.teamScores[second.team], 200);
  assert.equal(between.teamScores[first.team] || 0, 0, "the locked-out buzzer's team scored nothing");
  assert.ok(await first.page.isDisabled("#buzz"), "the locked-out buzzer stays out for the question");

  // The last question: → opens it, the locked-out student may buzz again, and Space ends the game.
  await app.key("Right");
  await app.waitFor("the second question",
    (s) => s.state === "inQuestion" && s.questionSerial > opened.questionSerial);
  await first.page.waitForSelector("#buzz:not([disabled])");
  await first.page.click("#buzz");
  await app.waitFor(`${first.name} holding the buzzer`, (s) => s.activeBuzzerId === first.id);
  await app.until(TEAMS.buzzBanner, "visible", true);
  await app.key("Space");
  const over = await app.waitForState("gameOver");
  assert.deepEqual([over.teamScores[first.team], over.teamScores[second.team]], [300, 200]);

  // The results list the teams with their points, as the engine ranks them and the phones show them.
  await app.until(RESULTS.screen, "visible", true);
  assert.deepEqual(over.teamLeaderboard.slice(0, 2).map((t) => [t.name, t.score]),
    [[first.team, 300], [second.team, 200]]);
  for (const [index, team] of over.teamLeaderboard.entries()) {
    assert.equal(await app.read(TEAMS.teamName(index), "text"), team.name);
    assert.equal(String(await app.read(TEAMS.teamScore(index), "text")).replace(/\D/g, ""),
      String(team.score));
  }
  await displaySettled(app);
  // The standings fade in one after another; the last one ends the show.
  await app.until("display:gameOverCell3", "opacity", 1);
  await app.shot("control", "26-results");
  await app.shot("display", "27-results-display");
  for (const student of students) {
    await student.waitForPage("done");
    await student.page.waitForSelector("#teamCard:not([hidden]) #teamBoard li");
    const rows = await student.page.$$eval("#teamBoard li", (items) => items.map((li) =>
      [li.querySelector(".nm").textContent, li.querySelector(".sc").textContent]));
    assert.deepEqual(rows, over.teamLeaderboard.map((t) => [t.name, String(t.score)]));
  }
  await shot(first.page, "28-phone-done");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
