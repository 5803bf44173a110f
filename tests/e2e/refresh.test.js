"use strict";
// A student who reloads the page mid-question, or comes back through the join address, keeps the same seat, score
// and answer.
const path = require("node:path");
const { scenario, Host, Classroom, shot, DATA, assert } = require("./lib/harness");

scenario("a refresh mid-question keeps the student's seat, score and answer", async () => {
  const host = await Host.start(["--type", "Regular Quiz", "--deck", path.join(DATA, "quiz.json"),
    "--seconds", "off"], "refresh");
  const classroom = await Classroom.open();
  const all = await classroom.seated(host, ["Maya", "Leo", "Ava"]);
  const [maya, leo, ava] = all;

  await host.cmd("start");
  await Promise.all(all.map((s) => s.page.waitForSelector(".tile:not([disabled])")));
  await maya.page.click('.tile[data-letter="B"]');
  await leo.page.click('.tile[data-letter="A"]');
  await ava.page.click('.tile[data-letter="B"]');
  let state = await host.waitForState("revealing");
  const firstPoints = state.scores[maya.id];
  assert.ok(firstPoints > 0);
  assert.equal(await maya.waitForText("#banner", /Correct/), `Correct! +${String(firstPoints)}`);

  await host.cmd("next");
  await maya.waitForText("#qText", /7 × 8/);
  await maya.page.reload();
  await maya.waitForText("#qText", /7 × 8/);
  await maya.page.waitForSelector('.tile[data-letter="D"]:not([disabled])');
  assert.equal(await maya.text("#score"), String(firstPoints), "the score survives the reload");
  state = await host.state();
  assert.deepEqual(state.approved.map((s) => s.id).sort(), all.map((s) => s.id).sort(), "the same three seats");
  assert.equal(state.pending.length, 0);
  await shot(maya.page, "20-after-reload");

  // The answer given after the reload counts, and a second reload keeps it locked in.
  await maya.page.click('.tile[data-letter="D"]');
  await maya.waitForText("#banner", /Locked in/);
  state = await host.waitFor("Maya's answer", (s) => s.answers.some((a) => a.studentId === maya.id) && s);
  await maya.page.reload();
  await maya.page.waitForSelector('.tile.mine[data-letter="D"]');
  assert.match(await maya.text("#banner"), /Locked in/);
  await shot(maya.page, "21-reload-locked-in");

  await leo.page.click('.tile[data-letter="D"]');
  await ava.page.click('.tile[data-letter="A"]');
  state = await host.waitForState("revealing");
  assert.equal(state.answers.length, 3, "the reload sent no second answer");
  const gained = state.scores[maya.id] - firstPoints;
  assert.equal(await maya.waitForText("#banner", /Correct/), `Correct! +${String(gained)}`);
  assert.equal(await maya.text("#score"), String(state.scores[maya.id]));

  // Back through the join address: the page offers the seat instead of a new join.
  await maya.page.goto(host.origin + "/");
  assert.equal(await maya.waitForText("#backName", /Maya/), "Maya");
  await shot(maya.page, "22-welcome-back");
  await maya.page.click("#backGo");
  await maya.waitForPage("game");
  await maya.page.waitForSelector("#qs:not([hidden]) .tile.mine");
  assert.equal((await host.state()).approved.length, 3);

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});
