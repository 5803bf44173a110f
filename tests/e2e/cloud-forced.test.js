"use strict";
// The district forces cloud hosting and nobody is signed in: the lobby says so, the local server listens only on
// 127.0.0.1 for the relay, and nothing listens on the hosting address where LAN students would come.
const { scenario, GuiHost, assert } = require("./lib/harness");
const { LOBBY, setUpRegularQuiz, listening, openGameDisplay } = require("./lib/teacher");

scenario("cloud mode forced with nobody signed in keeps the classroom out", async () => {
  const app = await GuiHost.start(["-district.requireCloudMode", "true"], "cloud-forced");
  await openGameDisplay(app);
  await setUpRegularQuiz(app);

  await app.until(LOBBY.serverFailedAlert, "visible", true);
  assert.equal(await app.read(LOBBY.serverFailedMessage, "text"), "Sign in to Tallyhoop Cloud to host in cloud mode.");
  await app.shot("control", "71-sign-in-needed");
  await app.shot("display", "72-display-cloud-mode");

  const state = await app.state();
  assert.equal(state.serverRunning, true, "the local server runs for the relay");
  assert.notEqual(state.port, app.port, "the local server is not on the hosting port");
  assert.equal(await listening("127.0.0.1", state.port), true, "the local server is there for the relay");
  assert.equal(await listening(app.address, state.port), false, "the local server listens only on 127.0.0.1");
  assert.equal(await listening(app.address, app.port), false, "nothing listens on the hosting address");
  await app.quit();
});
