"use strict";
// A Survey / Poll set up as a three-option quick poll in the wizard: the phones vote, "Show Results" shows the
// counts, and the poll ends on "Poll Complete" with the counts the phones gave.
const { scenario, GuiHost, Classroom, assert } = require("./lib/harness");
const { LOBBY, setUpGame, joinDetails, displaySettled } = require("./lib/teacher");

const POLL = { question: "Which trip next?", options: ["Museum", "Zoo", "Planetarium"] };
// Letters the phones pick: two for A, one for C, none for B.
const VOTES = { Maya: "A", Leo: "A", Ava: "C" };

scenario("a three-option quick poll from the wizard to Poll Complete", async () => {
  const app = await GuiHost.start([], "gui-poll");
  const classroom = await Classroom.open();
  await app.click("control:gameDisplayButton");
  await setUpGame(app, { type: "Survey / Poll", seconds: null, poll: POLL });
  await joinDetails(app);
  const students = [];
  for (const name of Object.keys(VOTES)) students.push(await (await classroom.student(name)).join(app));
  await app.click(LOBBY.admitAll);
  await Promise.all(students.map((s) => s.waitForPage("game")));
  await app.click(LOBBY.start);
  await app.waitForState("questionActive");

  await Promise.all(students.map((s) => s.page.click(`.tile[data-letter="${VOTES[s.name]}"]`)));
  await app.waitFor("every vote", (s) => s.answers.length === students.length);
  await app.key("Space"); // "Show Results"
  await app.waitForState("revealing");
  await displaySettled(app);
  await app.shot("control", "51-poll-results");
  await app.shot("display", "52-poll-results-display");

  await app.key("Right");
  await app.until("control:resultsScreen", "visible", true);
  assert.equal(await app.read("control:resultsTitle", "text"), "Poll Complete");
  const counts = [];
  for (let i = 0; i < POLL.options.length; i++) counts.push(await app.read(`control:voteCount[${i}]`, "text"));
  assert.deepEqual(counts, ["2 votes", "0 votes", "1 vote"]);
  await app.shot("control", "53-poll-complete");
  await displaySettled(app);
  await app.shot("display", "54-poll-complete-display");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
