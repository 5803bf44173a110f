"use strict";
// The whole application in the GUI host, driven only through its windows: the Control Panel at launch, the Game
// Display opened from the toolbar, the menus, the About dialog, and a board file handed over by a later launch, as
// the file manager opens one; and a window opened the moment the host is ready, which keeps the keys typed into it.
const path = require("node:path");
const { scenario, GuiHost, assert } = require("./lib/harness");
const { displaySettled, openGameDisplay } = require("./lib/teacher");

const REPO = path.resolve(__dirname, "../..");
const BOARD = path.join(REPO, "tests/data/import/board.tallyhoopboard");

scenario("the teacher opens the Game Display, the menus and a board file", async () => {
  const app = await GuiHost.start([], "app");
  await app.until("control:controlPanelRoot", "visible", true);
  const launched = await app.state();
  assert.equal(launched.state, "setup", "the Control Panel opens on game setup");
  assert.equal(launched.serverRunning, false, "nothing is hosted before a game is set up");
  assert.deepEqual(launched.windows.map((w) => w.title), ["Control Panel"]);
  await app.shot("control", "01-control-panel");

  await openGameDisplay(app);
  await displaySettled(app);
  const withDisplay = await app.state();
  assert.deepEqual(withDisplay.windows.map((w) => [w.title, w.visible]),
    [["Control Panel", true], ["Game Display", true]]);
  await app.shot("display", "02-game-display");
  await app.shot("control", "03-control-panel-with-display");

  // The File menu opens from the menu bar and closes with Escape.
  await app.click("control:fileMenu");
  await app.until("control:openDeckItem", "visible", true);
  await app.shot("control", "04-file-menu");
  await app.key("Escape");
  await app.until("control:openDeckItem", "visible", false);

  // Help ▸ About Tallyhoop shows the version; Escape closes it.
  await app.click("control:helpMenu");
  await app.until("control:aboutItem", "visible", true);
  await app.click("control:aboutItem");
  await app.until("control:aboutDialog", "visible", true);
  assert.match(await app.read("control:aboutVersion", "text"), /\d/);
  await app.shot("control", "05-about");
  await app.key("Escape");
  await app.until("control:aboutDialog", "visible", false);

  // A board opened from the file manager reaches the running instance and lands in the library.
  await app.open(BOARD);
  await app.until("control:boardAddedAlert", "visible", true);
  assert.match(await app.read("control:boardAddedAlert.message", "text"), /./);
  await app.shot("control", "06-board-added");
  await app.click("control:boardAddedAlert.ok");
  await app.until("control:boardAddedAlert", "visible", false);
  const opened = await app.state();
  assert.equal(opened.library.boards.length, 1, "the opened board is in the library");

  await app.quit();
});

// The launch fronts the Control Panel a moment after it shows. The host is ready only once that is done, so a window
// opened by the first command stays in front and every key typed into it arrives: before, the fronting landed among
// the first commands, sent Settings behind and took its keys, at once or mid-word.
scenario("Settings opened as the host becomes ready keeps the keys typed into it", async () => {
  const app = await GuiHost.start([], "app-ready");
  const active = async () => (await app.state()).windows.filter((w) => w.active).map((w) => w.title);
  await app.key("Ctrl+,");
  assert.deepEqual(await active(), ["Settings"]);
  await app.type("settings:settings.email", "Teacher@School.org");
  assert.equal(await app.read("settings:settings.email", "text"), "Teacher@School.org");
  assert.deepEqual(await active(), ["Settings"]);
  await app.quit();
});
