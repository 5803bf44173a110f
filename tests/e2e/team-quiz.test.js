"use strict";
// Team Quiz: students pick their teams on the join page, race to buzz, and the teacher judges the spoken answer;
// a wrong buzzer is locked out, the points go to the buzzer's team.
const path = require("node:path");
const { scenario, Host, Classroom, shot, contrastProblems, DATA, assert } = require("./lib/harness");

const RED = "Red Rockets";
const BLUE = "Blue Whales";

scenario("a Team Quiz buzz race: first buzz wins, a wrong buzzer is locked out, the team scores", async () => {
  const host = await Host.start(["--type", "Team Quiz", "--deck", path.join(DATA, "buzzers.tallyhoopdeck"),
    "--team-mode", "Self-Select", "--team", RED, "--team", BLUE, "--seconds", "off"], "team-quiz");
  const classroom = await Classroom.open();
  const roster = [["Maya", RED], ["Leo", BLUE], ["Ava", RED], ["Noah", BLUE]];
  const students = [];
  for (const [name, team] of roster) {
    const s = await classroom.student(name);
    await s.page.goto(host.origin + "/");
    await s.page.waitForSelector("#teamBox:not([hidden]) input[name=team]");
    if (students.length === 0) await shot(s.page, "30-join-teams");
    await s.join(host, { team });
    s.team = team;
    students.push(s);
  }
  const state = await host.state();
  assert.deepEqual(state.pending.map((e) => [e.name, e.team]), roster, "each join carried its team");
  await host.cmd("admit all");
  await Promise.all(students.map((s) => s.waitForPage("game")));
  assert.match(await students[0].waitForText("#meTeam", /Red/), /Team Red Rockets/);

  await host.cmd("start");
  await Promise.all(students.map((s) => s.page.waitForSelector("#buzz:not([disabled])")));
  assert.equal(await students[0].page.$$eval(".tile", (tiles) => tiles.filter((t) => t.tagName === "BUTTON").length),
    0, "the choices are for reading only");
  await shot(students[0].page, "31-buzz-ready");

  // Everybody buzzes at once; the engine holds the race open briefly and picks the quickest.
  await Promise.all(students.map((s) => s.page.click("#buzz")));
  const first = await host.waitFor("a buzz winner", (s) => s.activeBuzzerId);
  const winner = students.find((s) => s.id === first);
  await Promise.all(students.map((s) => s === winner
    ? s.waitForText("#banner", /You're first!/)
    : s.waitForText("#banner", new RegExp(`^${winner.name} buzzed first\\.$`))));
  await shot(winner.page, "32-buzz-won");
  await shot(students.find((s) => s !== winner).page, "33-buzz-other");

  await host.cmd("judge wrong");
  assert.equal(await winner.waitForText("#banner", /Not quite/), "Not quite.");
  assert.equal(await winner.waitForText("#buzz", /Locked out/), "Locked out");
  assert.ok(await winner.page.isDisabled("#buzz"));
  await shot(winner.page, "34-buzz-locked-out");

  // The others race again; the locked-out student cannot get back in.
  const rest = students.filter((s) => s !== winner);
  await Promise.all(rest.map((s) => s.page.waitForSelector("#buzz:not([disabled])")));
  await rest[rest.length - 1].page.click("#buzz");
  const second = await host.waitFor("a second buzz winner", (s) => s.activeBuzzerId);
  const answerer = students.find((s) => s.id === second);
  assert.notEqual(answerer, winner);
  await host.cmd("judge right");
  assert.equal(await answerer.waitForText("#banner", /Correct/), "Correct! +200");
  await shot(answerer.page, "35-buzz-correct");
  let after = await host.waitForState("betweenQuestions");
  assert.equal(after.scores[answerer.id], 200);
  assert.equal(after.teamScores[answerer.team], 200);
  assert.equal(after.teamScores[answerer.team === RED ? BLUE : RED] || 0, 0);

  // The last question: one buzz, judged right, ends the game.
  await host.cmd("next");
  await Promise.all(students.map((s) => s.page.waitForSelector("#buzz:not([disabled])")));
  await winner.page.click("#buzz");
  await host.waitFor("the buzzer taken", (s) => s.activeBuzzerId === winner.id);
  await host.cmd("judge right");
  after = await host.waitForState("gameOver");
  assert.equal(after.teamScores[winner.team], winner.team === answerer.team ? 500 : 300);
  await Promise.all(students.map((s) => s.waitForPage("done")));
  for (const s of students) {
    await s.page.waitForSelector("#teamCard:not([hidden]) #teamBoard li");
    const rows = await s.page.$$eval("#teamBoard li", (items) => items.map((li) =>
      [li.querySelector(".nm").textContent, li.querySelector(".sc").textContent]));
    assert.deepEqual(rows, after.teamLeaderboard.map((t) => [t.name, String(t.score)]));
    assert.equal(await s.text("#fScore"), String(after.scores[s.id] || 0));
  }
  await shot(winner.page, "36-done-team");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});

// The team decides the game: the star of the losing team did not win it, and the quiet member of the winning team did.
scenario("the end-of-game card follows the team's result, whatever each student scored", async () => {
  const host = await Host.start(["--type", "Team Quiz", "--deck", path.join(DATA, "buzzers.tallyhoopdeck"),
    "--team-mode", "Self-Select", "--team", RED, "--team", BLUE, "--seconds", "off", "--penalty", "150"],
    "team-card");
  const classroom = await Classroom.open();
  const [cleo, dan, ben, eve] = await classroom.seatedInTeams(host, [["Cleo", RED], ["Dan", RED], ["Ben", BLUE],
    ["Eve", BLUE]]);
  const all = [cleo, dan, ben, eve];
  async function buzzIn(student) {
    await student.page.waitForSelector("#buzz:not([disabled])");
    await student.page.click("#buzz");
    await host.waitFor(`${student.name} holding the buzzer`, (s) => s.activeBuzzerId === student.id);
  }

  // Question 1 (200): Eve answers wrong and costs Blue 150, Cleo answers right. Question 2 (300): Ben answers right.
  await host.cmd("start");
  await buzzIn(eve);
  await host.cmd("judge wrong");
  await buzzIn(cleo);
  await host.cmd("judge right");
  await host.waitForState("betweenQuestions");
  await host.cmd("next");
  await buzzIn(ben);
  await host.cmd("judge right");
  const over = await host.waitForState("gameOver");
  assert.deepEqual(all.map((s) => over.scores[s.id] || 0), [200, 0, 300, -150], "Ben scored most");
  assert.deepEqual(over.teamLeaderboard, [{ name: RED, score: 200 }, { name: BLUE, score: 150 }], "Red won");

  await Promise.all(all.map((s) => s.waitForPage("done")));
  const won = { medal: "1st", title: "Your team won!", line: "Your team finished 1st of 2.", winner: `Winner: ${RED}` };
  const lost = { medal: "2nd", title: "Great game!", line: "Your team finished 2nd of 2.", winner: `Winner: ${RED}` };
  for (const [s, card] of [[cleo, won], [dan, won], [ben, lost], [eve, lost]]) {
    assert.deepEqual(await s.endCard(/ of \d+\.$/), card, `${s.name}'s card`);
    assert.equal(await s.text("#fScore"), String(over.scores[s.id] || 0), "their own points");
  }
  assert.deepEqual(await contrastProblems(dan.page), [], "the winning card");
  await shot(dan.page, "37-done-team-won");
  await shot(ben.page, "38-done-team-lost");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});

// Two teams level at the end share first place: every phone of both says so and names both, and none reads a win.
scenario("a Team Quiz that ends level tells every phone of both teams that they tied", async () => {
  const host = await Host.start(["--type", "Team Quiz", "--deck", path.join(DATA, "buzzers.tallyhoopdeck"),
    "--team-mode", "Self-Select", "--team", RED, "--team", BLUE, "--seconds", "off", "--penalty", "100"],
    "team-tie");
  const classroom = await Classroom.open();
  const [maya, ava, leo, noah] = await classroom.seatedInTeams(host, [["Maya", RED], ["Ava", RED], ["Leo", BLUE],
    ["Noah", BLUE]]);
  const all = [maya, ava, leo, noah];
  async function buzzIn(student) {
    await student.page.waitForSelector("#buzz:not([disabled])");
    await student.page.click("#buzz");
    await host.waitFor(`${student.name} holding the buzzer`, (s) => s.activeBuzzerId === student.id);
  }

  // Question 1 (200): Maya answers right. Question 2 (300): Leo answers wrong and costs Blue 100, Noah answers right.
  await host.cmd("start");
  await buzzIn(maya);
  await host.cmd("judge right");
  await host.waitForState("betweenQuestions");
  await host.cmd("next");
  await buzzIn(leo);
  await host.cmd("judge wrong");
  await buzzIn(noah);
  await host.cmd("judge right");
  const over = await host.waitForState("gameOver");
  assert.deepEqual(over.teamLeaderboard.map((t) => t.score), [200, 200], "the teams ended level");
  const [first, second] = over.teamLeaderboard.map((t) => t.name);

  await Promise.all(all.map((s) => s.waitForPage("done")));
  const tied = { medal: "1st", title: "Your team tied for 1st!", line: "Your team finished 1st of 2.",
    winner: `Tied for 1st: ${first} and ${second}` };
  for (const s of all) assert.deepEqual(await s.endCard(/ of \d+\.$/), tied, `${s.name}'s card`);
  const teamRows = await noah.page.$$eval("#teamBoard li", (items) => items.map((li) =>
    [li.querySelector(".n").textContent, li.querySelector(".nm").textContent]));
  assert.deepEqual(teamRows, [["1", first], ["1", second]], "both teams listed first");
  assert.deepEqual(await contrastProblems(noah.page), [], "the tied card");
  await shot(noah.page, "39-done-team-tied");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});
