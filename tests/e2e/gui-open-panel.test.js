"use strict";
// The deck library's open panel while its folder changes: the teacher clicks c_quiz.csv in a folder holding b_quiz.csv,
// c_quiz.csv and d_notes.txt; a_new.csv then arrives there (a download finishing) and takes the first row. Open
// imports c_quiz.csv, and the panel opened again starts in that folder with nothing chosen.
//
// The same panel at the keyboard alone: Tab to Import, its menu's "From a File…" by keys; Escape cancels and the keys
// are back on Import, with its ring. Opened again the same way: the folder typed into the folder field (which has the
// keys as the panel opens) with Return, Tab to the list, Down to c_quiz.csv and Return opens it for review, and Return
// there imports it.
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { scenario, GuiHost, assert } = require("./lib/harness");
const { openContentStep, pressUntilFocused } = require("./lib/teacher");

const quiz = (question) => `Question,A,B,C,D,Correct,Points\n${question},1,2,3,4,A,100\n`;

scenario("the open panel opens the file clicked though another arrives in its folder meanwhile", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tallyhoop-open-panel-"));
  try {
    fs.writeFileSync(path.join(folder, "b_quiz.csv"), quiz("From b"));
    fs.writeFileSync(path.join(folder, "c_quiz.csv"), quiz("From c"));
    fs.writeFileSync(path.join(folder, "d_notes.txt"), "notes\n");
    const app = await GuiHost.start([], "gui-open-panel");
    await openContentStep(app, "Regular Quiz");
    await app.until("control:library.emptyTitle", "text", "No Decks Yet");

    await app.click("control:library.importMenu");
    await app.click("control:library.import.file");
    await app.until("control:openDialogOpenButton", "visible", true);
    assert.equal(await app.read("control:openDialogOpenButton", "enabled"), false, "nothing chosen at first");
    await app.cmd(`pick ${path.join(folder, "c_quiz.csv")}`);
    await app.until("control:openDialogOpenButton", "enabled", true);
    await app.shot("control", "01-c-clicked");

    fs.writeFileSync(path.join(folder, "a_new.csv"), quiz("From a"));
    await app.until("control:openDialogEntries", "count", 4);
    await app.shot("control", "02-a-arrived");
    await app.click("control:openDialogOpenButton");
    await app.until("control:review.accept", "visible", true);
    assert.equal(await app.read("control:review.deckName", "text"), "c_quiz");
    assert.equal(await app.read("control:review.cardTitle", "text"), "1. From c");
    await app.shot("control", "03-review-of-c");
    await app.click("control:review.cancel");
    await app.until("control:review.accept", "visible", false);

    await app.click("control:library.importMenu");
    await app.click("control:library.import.file");
    await app.until("control:openDialogOpenButton", "visible", true);
    assert.equal(await app.read("control:openDialogFolderField", "text"), folder, "the last import's folder");
    assert.equal(await app.read("control:openDialogOpenButton", "enabled"), false, "reopened, nothing chosen");
    await app.shot("control", "04-reopened");
    await app.key("Escape");
    await app.until("control:openDialogOpenButton", "visible", false);
    await app.quit();
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});

scenario("the open panel chooses and opens a file by keys alone", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tallyhoop-open-panel-keys-"));
  try {
    fs.writeFileSync(path.join(folder, "b_quiz.csv"), quiz("From b"));
    fs.writeFileSync(path.join(folder, "c_quiz.csv"), quiz("From c"));
    fs.writeFileSync(path.join(folder, "d_notes.txt"), "notes\n");
    const app = await GuiHost.start([], "gui-open-panel-keys");
    await openContentStep(app, "Regular Quiz");
    await app.until("control:library.emptyTitle", "text", "No Decks Yet");

    // Import ▸ From a File… by keys: Space opens the menu, Down reaches the item, Return takes it.
    const openByKeys = async () => {
      await app.key("Space");
      await app.until("control:library.import.file", "visible", true);
      await pressUntilFocused(app, "Down", "control:library.import.file", 5);
      await app.key("Return");
      await app.until("control:openDialogFolderField", "activeFocus", true);
    };
    await pressUntilFocused(app, "Tab", "control:library.importMenu");
    await openByKeys();
    await app.key("Escape");
    await app.until("control:openDialogOpenButton", "visible", false);
    await app.until("control:library.importMenu", "activeFocus", true);
    await app.until("control:library.importMenu", "visualFocus", true);
    await app.shot("control", "05-cancelled-keys-back-on-import");

    await openByKeys();
    assert.equal(await app.read("control:openDialogOpenButton", "enabled"), false, "nothing chosen at first");

    // The field's text is selected as it opens: the folder typed replaces it.
    await app.keys(folder);
    await app.key("Return");
    await app.until("control:openDialogFolderField", "text", folder);
    await app.until("control:openDialogEntries", "count", 3);
    assert.equal(await app.read("control:openDialogFolderField", "activeFocus"), true, "Return went to the folder");
    await app.key("Tab");
    await app.until("control:openDialogEntries", "activeFocus", true);
    await app.key("Down");
    await app.until("control:openDialogOpenButton", "enabled", true);
    await app.key("Down");
    await app.shot("control", "06-keys-on-c");
    await app.key("Return");

    await app.until("control:review.accept", "visible", true);
    assert.equal(await app.read("control:review.deckName", "text"), "c_quiz");
    assert.equal(await app.read("control:review.cardTitle", "text"), "1. From c");
    assert.equal(await app.read("control:openDialogOpenButton", "visible"), false, "the panel closed");
    await app.key("Return");
    await app.until("control:review.accept", "visible", false);
    // The import goes through: the library holds the deck, which the editor opens once it is there.
    await app.until("control:editor.deckName", "text", "c_quiz");
    assert.deepEqual((await app.cmd("state")).library.decks, ["c_quiz"], "the import went through");
    await app.quit();
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
