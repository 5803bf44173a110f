"use strict";
// A game hosted through the cloud relay: the host's server listens on 127.0.0.1 only and its relay client is
// connected to the fake relay; phones load the pages from the relay's student side under "/r/<room>/", join, are
// admitted, answer and see their scores, with every call and message passing through the relay.
const path = require("node:path");
const { scenario, Host, FakeRelay, Classroom, shot, DATA, assert, WAIT_MS } = require("./lib/harness");

const KEY = ["B", "D", "C"];

// The fake relay program: its first line names the origin to give the host, the authority to trust and the
// students' address. It ends when its standard input closes.

scenario("phones play a Regular Quiz through the cloud relay", async () => {
  const relay = await FakeRelay.start();
  const classroom = await Classroom.open();
  let host;
  try {
    host = await Host.start(["--type", "Regular Quiz", "--deck", path.join(DATA, "quiz.json"), "--seconds", "90",
      "--cloud", "e2e-session-token", "-cloud.origin", relay.origin, "-cloud.testCA", relay.testCA], "cloud");
    assert.match(host.room || "", /./, "the ready line names the room the relay gave");
    // The students never see the teacher's machine: every page, call and socket goes to the relay.
    host.origin = relay.studentBase;

    const names = ["Maya", "Leo", "Ava"];
    const students = [];
    for (const name of names) students.push(await classroom.student(name));
    await Promise.all(students.map((s) => s.join(host, { room: host.room })));
    await shot(students[0].page, "01-wait-through-relay");
    assert.ok(students.every((s) => new URL(s.page.url()).pathname.startsWith(`/r/${host.room}/`)));

    await host.cmd("admit all");
    await Promise.all(students.map((s) => s.waitForPage("game")));
    await host.cmd("start");
    for (let question = 0; question < KEY.length; question++) {
      if (question > 0) await host.cmd("next");
      await Promise.all(students.map((s) => s.page.waitForSelector(
        `#qs:not([hidden]) .tile[data-letter="${KEY[question]}"]:not([disabled])`, { timeout: WAIT_MS })));
      // Maya is always right, Leo only on the first question, Ava never.
      await Promise.all(students.map((s, i) => {
        const right = i === 0 || (i === 1 && question === 0);
        const letter = right ? KEY[question] : ["A", "B", "C", "D"].find((l) => l !== KEY[question]);
        return s.page.click(`.tile[data-letter="${letter}"]`);
      }));
      const state = await host.waitForState("revealing");
      assert.equal(state.answers.length, names.length, "every answer reached the engine through the relay");
      await Promise.all(students.map((s) => s.waitForText("#banner", /Correct|Not quite/)));
      if (question === 0) await shot(students[0].page, "02-reveal-through-relay");
    }
    const state = await host.state();
    for (const s of students) {
      assert.equal(await s.waitForText("#score", /\d/), String(state.scores[s.id]),
        `${s.name}'s page shows the engine's score`);
    }
    assert.ok(state.scores[students[0].id] > state.scores[students[1].id]);
    assert.equal(state.scores[students[2].id], 0);
    assert.deepEqual(classroom.problems, []);
    await host.quit();
  } finally {
    if (host) host.kill();
    relay.stop();
  }
});
