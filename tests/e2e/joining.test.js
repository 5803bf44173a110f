"use strict";
// Joining with the real server: the join form, the server's refusals shown as it words them, the wait page and
// admission, the cloud room address, and the roster lock once the game has started.
const path = require("node:path");
const { scenario, Host, Classroom, persistentStudent, shot, DATA, assert } = require("./lib/harness");

const quiz = ["--type", "Regular Quiz", "--deck", path.join(DATA, "quiz.json"), "--seconds", "off"];

function otherPin(pin) {
  return String((Number(pin) + 1) % 10000).padStart(4, "0");
}

scenario("a student joins with name and PIN, sees the server's refusals, waits and is admitted", async () => {
  const host = await Host.start(quiz, "join");
  const problems = [];
  // The architecture's way of launching chromium: a persistent context over an empty profile folder.
  const maya = await persistentStudent("Maya", problems);
  try {
    const page = maya.page;
    await page.goto(host.origin + "/");
    await shot(page, "01-join");

    await maya.submitJoin(host, { pin: otherPin(host.pin) });
    assert.equal(await maya.waitForText("#err", /./), "Wrong PIN. Check the screen.");
    await shot(page, "02-join-wrong-pin");

    // The page leaves the length to the server, which counts user-perceived characters.
    maya.name = "M".repeat(41);
    await maya.submitJoin(host);
    assert.equal(await maya.waitForText("#err", /Name/), "Name must be 1–40 characters.");
    assert.equal((await host.state()).pending.length, 0, "a refused join leaves no waiting student");

    maya.name = "Maya";
    await maya.join(host);
    assert.match(await maya.text("#msg"), /Waiting for teacher approval/);
    assert.equal(await maya.text("#who"), "Maya");
    const stored = await maya.session();
    assert.equal(stored.studentId, maya.id, "the page keeps the id the server issued");
    await shot(page, "03-wait");

    await host.cmd(`admit ${maya.id}`);
    await maya.waitForPage("game");
    assert.equal(await maya.waitForText("#readyTitle", /in!/), "You're in!");
    await shot(page, "04-game-lobby");
    const state = await host.state();
    assert.deepEqual(state.approved.map((s) => s.name), ["Maya"]);
    assert.equal(state.pending.length, 0);
  } finally {
    await maya.closeProfile();
  }
  assert.deepEqual(problems, []);
  await host.quit();
});

scenario("a page opened through the room address joins the same game, and the roster locks at the start", async () => {
  const classroom = await Classroom.open();
  const host = await Host.start(quiz, "room");

  const ava = await classroom.student("Ava");
  await ava.page.goto(`${host.origin}/r/k7mpq2?pin=${host.pin}&name=Ava`);
  assert.equal(await ava.page.inputValue("#pin"), host.pin, "PIN prefilled from the join address");
  assert.equal(await ava.page.inputValue("#name"), "Ava", "name prefilled from the join address");
  await ava.page.click("#go");
  await ava.waitForPage("wait");
  assert.ok(new URL(ava.page.url()).pathname.startsWith("/r/k7mpq2/"), "the wait page stays under the room path");
  ava.id = await host.idOf("Ava");
  await host.cmd(`admit ${ava.id}`);
  await ava.waitForPage("game");
  assert.ok(new URL(ava.page.url()).pathname.startsWith("/r/k7mpq2/"));

  await host.cmd("start");
  const late = await classroom.student("Leo");
  await late.submitJoin(host);
  assert.equal(await late.waitForText("#err", /./), "Game in progress — roster is locked.");
  await shot(late.page, "05-join-roster-locked");
  assert.equal((await host.state()).pending.length, 0);

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});
