"use strict";
// The teacher signs in to Tallyhoop Cloud in Settings with a code sent by e-mail, picks cloud hosting and runs a
// Regular Quiz through the fake relay, which takes only a session it gave out: phones load the pages from the relay's
// students' side under "/r/<room>/", join, are admitted, answer and see their scores. Signing out in Settings brings
// back the e-mail field and the local network.
const { scenario, GuiHost, FakeRelay, Classroom, shot, assert, WAIT_MS } = require("./lib/harness");
const { LOBBY, setUpRegularQuiz } = require("./lib/teacher");

// The one code the fake service accepts.
const CODE = "246810";
const SETTINGS = {
  emailBlock: "settings:settings.emailBlock",
  email: "settings:settings.email",
  send: "settings:settings.send",
  codeBlock: "settings:settings.codeBlock",
  codeSent: "settings:settings.codeSent",
  code: "settings:settings.code",
  verify: "settings:settings.verify",
  accountBlock: "settings:settings.accountBlock",
  accountEmail: "settings:settings.accountEmail",
  signOut: "settings:settings.signOut",
  cloud: "settings:settings.hosting.cloud",
  direct: "settings:settings.hosting.direct",
  caption: "settings:settings.hosting.caption",
};


scenario("signed in by e-mail code, the teacher hosts a Regular Quiz through the cloud", async () => {
  const relay = await FakeRelay.start(["--require-sign-in"]);
  try {
    const app = await GuiHost.start(["-cloud.origin", relay.origin, "-cloud.testCA", relay.testCA],
      "gui-cloud-account");
    const classroom = await Classroom.open();

    // Settings with Ctrl+, from the Control Panel: signed out, local network, and the keys in the e-mail field, so
    // the address typed at once lands there whole (the first letters once went nowhere).
    await app.key("Ctrl+,");
    await app.until(SETTINGS.emailBlock, "visible", true);
    await app.waitFor('"Settings" active', (s) => s.windows.some((w) => w.title === "Settings" && w.active));
    assert.equal(await app.read(SETTINGS.direct, "checked"), true);
    await app.shot("settings", "01-settings-signed-out");

    await app.keys("Teacher@School.org");
    assert.equal(await app.read(SETTINGS.email, "text"), "Teacher@School.org");
    await app.click(SETTINGS.send);
    await app.until(SETTINGS.codeBlock, "visible", true);
    assert.equal(await app.read(SETTINGS.codeSent, "text"), "Code sent to teacher@school.org");
    await app.shot("settings", "02-code-sent");

    await app.type(SETTINGS.code, CODE);
    await app.key("Return", "settings");
    await app.until(SETTINGS.accountBlock, "visible", true);
    assert.equal(await app.read(SETTINGS.accountEmail, "text"), "teacher@school.org");
    await app.click(SETTINGS.cloud);
    await app.until(SETTINGS.cloud, "checked", true);
    assert.match(await app.read(SETTINGS.caption, "text"), /^Games run through /);
    await app.shot("settings", "03-signed-in-cloud");

    // Back in the Control Panel: a Regular Quiz whose lobby hosts through the relay.
    await setUpRegularQuiz(app, { seconds: 60 });
    const hosted = await app.waitFor("the relay's room", (s) => s.room && s.serverRunning && s);
    assert.notEqual(hosted.port, app.port, "the local server is not on the hosting port");
    app.pin = String(await app.read(LOBBY.pin, "text")).trim();
    app.origin = relay.studentBase;
    await app.shot("control", "04-lobby-through-cloud");

    const names = ["Maya", "Leo", "Ava"];
    const students = [];
    for (const name of names) students.push(await classroom.student(name));
    await Promise.all(students.map((s) => s.submitJoin(app, { room: hosted.room })));
    await Promise.all(students.map((s) => s.waitForPage("wait")));
    assert.ok(students.every((s) => new URL(s.page.url()).pathname.startsWith(`/r/${hosted.room}/`)));
    await shot(students[0].page, "05-phone-waiting-through-relay");
    const waiting = await app.waitFor("three students waiting",
      (s) => names.every((name) => s.pending.some((p) => p.name === name)) && s);
    for (const s of students) s.id = waiting.pending.find((p) => p.name === s.name).id;
    await app.click(LOBBY.admitAll);
    await Promise.all(students.map((s) => s.waitForPage("game")));
    await app.click(LOBBY.start);
    await app.waitForState("inQuestion");

    // Maya and Leo pick the first tile, Ava the last: the scores part whichever is right.
    await Promise.all(students.map(async (s, i) => {
      await s.page.waitForSelector("#qs:not([hidden]) .tile:not([disabled])", { timeout: WAIT_MS });
      const tiles = await s.page.$$("#qs .tile");
      await tiles[i === 2 ? tiles.length - 1 : 0].click();
    }));
    await app.waitFor("three answers", (s) => s.answers.length === 3);
    await app.key("Space");
    const revealed = await app.waitForState("revealing");
    await Promise.all(students.map((s) => s.waitForText("#banner", /Correct|Not quite/)));
    for (const s of students) {
      assert.equal(await s.waitForText("#score", /\d/), String(revealed.scores[s.id] || 0),
        `${s.name}'s page shows the engine's score`);
    }
    await shot(students[0].page, "06-phone-scored-through-relay");
    await app.shot("control", "07-revealed");

    // Settings again: signing out returns the e-mail field and the local network.
    await app.key("Ctrl+,");
    await app.until(SETTINGS.accountBlock, "visible", true);
    await app.click(SETTINGS.signOut);
    await app.until(SETTINGS.emailBlock, "visible", true);
    await app.until(SETTINGS.direct, "checked", true);
    assert.equal(await app.read(SETTINGS.cloud, "checked"), false);
    await app.shot("settings", "08-signed-out-again");
    assert.deepEqual(classroom.problems, []);
    await app.quit();
  } finally {
    relay.stop();
  }
});
