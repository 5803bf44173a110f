"use strict";
// A Survey / Poll set up as a three-option quick poll in the wizard: the phones vote, "Show Results" shows the
// counts, and the poll ends on "Poll Complete" with the counts the phones gave.
const { scenario, GuiHost, Classroom, shot, assert } = require("./lib/harness");
const {
  LOBBY, LIVE, RESULTS, setUpGame, joinDetails, displaySettled, openGameDisplay, keysOn
} = require("./lib/teacher");

const POLL = { question: "Which trip next?", options: ["Museum", "Zoo", "Planetarium"] };
// Letters the phones pick: two for A, none for B, one for C; Noah does not vote, so the poll stays open until the
// teacher shows the results.
const VOTES = { Maya: "A", Leo: "A", Ava: "C", Noah: null };
const COUNTS = ["2 votes", "0 votes", "1 vote"];
// The live screen's vote rows and the results' poll rows, with their "n votes" counts.
const POLL_ROWS = { live: "control:voteRows", results: "control:pollChoices" };

// The vote counts a list of rows shows, top to bottom.
async function countsIn(app, rows) {
  const counts = [];
  for (let i = 0; i < COUNTS.length; i++) counts.push(await app.read(`${rows}/voteCount[${i}]`, "text"));
  return counts;
}

scenario("a three-option quick poll from the wizard to Poll Complete", async () => {
  const app = await GuiHost.start([], "gui-poll");
  const classroom = await Classroom.open();
  await openGameDisplay(app);
  await setUpGame(app, { type: "Survey / Poll", seconds: "none", poll: POLL });
  await joinDetails(app);
  const students = [];
  for (const name of Object.keys(VOTES)) students.push(await (await classroom.student(name)).join(app));
  await app.click(LOBBY.admitAll);
  await Promise.all(students.map((s) => s.waitForPage("game")));
  await app.click(LOBBY.start);
  await app.waitForState("inQuestion");

  // The phones show the typed poll: its question and exactly the three options.
  const voters = students.filter((s) => VOTES[s.name]);
  await Promise.all(students.map((s) => s.waitForText("#qText", /Which trip next\?/)));
  assert.deepEqual(await students[0].page.$$eval(".tile", (tiles) => tiles.map((t) => t.dataset.letter)),
    ["A", "B", "C"], "a blank fourth option shows no tile");
  await Promise.all(voters.map((s) => s.page.click(`.tile[data-letter="${VOTES[s.name]}"]`)));
  await Promise.all(voters.map((s) => s.waitForText("#banner", /Vote counted|Thanks for voting/)));
  const voted = await app.waitFor("every vote", (s) => s.answers.length === voters.length && s);
  assert.equal(voted.state, "inQuestion", "the poll stays open while a student has not voted");
  assert.deepEqual(Object.fromEntries(voted.answers.map((a) => [a.studentId, a.value])),
    Object.fromEntries(voters.map((s) => [s.id, VOTES[s.name]])));
  await shot(voters[0].page, "50-voted");

  assert.equal(await app.read(LIVE.reveal, "text"), "Show Results");
  await app.click(LIVE.reveal);
  await app.waitForState("revealing");
  assert.deepEqual(await countsIn(app, POLL_ROWS.live), COUNTS);
  await displaySettled(app);
  await app.shot("control", "51-poll-results");
  await app.shot("display", "52-poll-results-display");

  // "Next →" past the poll's one question ends it; its results keep that question's votes.
  await app.click(LIVE.next);
  await app.until(RESULTS.screen, "visible", true);
  const ended = await app.state();
  assert.equal(ended.state, "gameOver");
  assert.deepEqual(ended.scores, {}, "nobody scores in a poll");
  assert.equal(await app.read(RESULTS.title, "text"), "Poll Complete");
  assert.deepEqual(await countsIn(app, POLL_ROWS.results), COUNTS);
  assert.match(await app.read("control:respondedLine", "text"), /^3 of 4 students responded\./);
  assert.equal(await app.read(RESULTS.export, "visible"), false, "a poll offers no export");
  await Promise.all(students.map((s) => s.waitForPage("done")));
  await app.shot("control", "53-poll-complete");
  await displaySettled(app);
  await app.shot("display", "54-poll-complete-display");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});

// Ended by keys, "Poll Complete" rests the keys where a stray key loses nothing: Space and Return there stop no
// server and reset no game, and the counts stay on the screen, the only place that keeps them.
scenario("a poll ended by keys keeps its results through Space and Return", async () => {
  const app = await GuiHost.start([], "gui-poll-keys");
  const classroom = await Classroom.open();
  await openGameDisplay(app);
  await setUpGame(app, { type: "Survey / Poll", seconds: "none", poll: POLL });
  await joinDetails(app);
  const maya = await (await classroom.student("Maya")).join(app);
  await app.click(LOBBY.admitAll);
  await maya.waitForPage("game");
  await app.click(LOBBY.start);
  await app.waitForState("inQuestion");
  await maya.waitForText("#qText", /Which trip next\?/);
  await maya.page.click('.tile[data-letter="C"]');
  await app.waitFor("the vote", (s) => s.answers.length === 1);

  await app.key("Space");
  await app.waitForState("revealing");
  await app.key("Right");
  await app.waitForState("gameOver");
  await app.until(RESULTS.screen, "visible", true);
  await keysOn(app, "control:resultsScroll", "Poll Complete");
  assert.equal(await app.read("control:newGameButton", "activeFocus"), false);
  const counts = await countsIn(app, POLL_ROWS.results);
  assert.deepEqual(counts, ["0 votes", "0 votes", "1 vote"]);
  await app.shot("control", "55-poll-complete-by-keys");

  for (const key of ["Space", "Return", "Space"]) {
    await app.key(key);
    const state = await app.state();
    assert.equal(state.state, "gameOver", `${key} left the game over`);
    assert.equal(state.serverRunning, true, `${key} left the server running`);
    assert.equal(await app.read(RESULTS.screen, "visible"), true);
    assert.deepEqual(await countsIn(app, POLL_ROWS.results), counts, `${key} kept the counts`);
  }
  await keysOn(app, "control:resultsScroll", "after Space and Return");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
