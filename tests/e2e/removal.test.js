"use strict";
// Students the teacher removes, and students of a game that ends, see why on their phones.
const path = require("node:path");
const { scenario, Host, Classroom, shot, DATA, assert } = require("./lib/harness");

scenario("a student removed by the teacher sees the reason and cannot come back in", async () => {
  const host = await Host.start(["--type", "Regular Quiz", "--deck", path.join(DATA, "quiz.json"),
    "--seconds", "off"], "removal");
  const classroom = await Classroom.open();
  const [noah, maya, leo] = [await classroom.student("Noah"), await classroom.student("Maya"),
    await classroom.student("Leo")];
  for (const s of [noah, maya, leo]) await s.join(host);

  // Turned away from the waiting room.
  await host.cmd(`kick ${noah.id}`);
  await noah.waitForPage("done");
  assert.equal(await noah.waitForText("#reason", /./), "Not admitted by teacher.");
  await shot(noah.page, "60-not-admitted");

  await host.cmd("admit all");
  await Promise.all([maya, leo].map((s) => s.waitForPage("game")));
  await host.cmd("start");
  await Promise.all([maya, leo].map((s) => s.page.waitForSelector(".tile:not([disabled])")));
  await maya.page.click('.tile[data-letter="B"]');
  await host.waitFor("Maya's answer", (s) => s.scores[maya.id] > 0);

  // Removed mid-question: the reason on the phone, the seat and the score gone from the game.
  await host.cmd(`kick ${maya.id}`);
  await maya.waitForPage("done");
  assert.equal(await maya.waitForText("#reason", /./), "Removed by teacher.");
  await shot(maya.page, "61-removed");
  const state = await host.state();
  assert.deepEqual(state.approved.map((s) => s.name), ["Leo"]);
  assert.equal(state.scores[maya.id], undefined);

  // The page forgot the seat: the join address offers a fresh join, not "Welcome back".
  await maya.page.click("#again");
  await maya.page.waitForSelector("#join:not([hidden])");
  assert.ok(await maya.page.isHidden("#back"));

  // "New Game" on the teacher's side ends hosting: the remaining student is told the game ended. The server
  // stops a moment later, often before a phone could load another page, so none may be needed.
  await leo.page.route("**/done", (route) => route.abort("connectionrefused"));
  await host.cmd("stop");
  await leo.waitForPage("done");
  assert.equal(await leo.waitForText("#reason", /./), "Game ended.");
  await shot(leo.page, "62-game-ended");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});
