"use strict";
// The board library in the wizard's content step for Jeopardy, by real clicks: a fresh library's empty state, a
// board file and a CSV imported through the Import menu's open choosers, the CSV template saved, a card duplicated
// and the copy deleted, a built-in board added from the content library, the imported board chosen through its
// preview's "Use This Board", and the game hosted from it played by three phones: a clue opened, buzzed and judged,
// then the results.
const fs = require("node:fs");
const path = require("node:path");
const { scenario, GuiHost, Classroom, DATA, shot, assert } = require("./lib/harness");
const {
  SETUP, LOBBY, RESULTS, JEOPARDY, hostChosenGame, openClueAndBuzz, joinDetails, openGameDisplay, openContentStep,
  pressUntilFocused, keysOn,
} = require("./lib/teacher");
const { seatClass, endGame } = require("./lib/quiz-steps");

const BOARD_FILE = path.join(DATA, "final-round.tallyhoopboard");
const CSV = path.join(DATA, "..", "import", "jeopardy.csv");
const TEMPLATE = "Category,Points,Clue,Answer,Daily Double\n"
  + "Science,100,This is the closest star to Earth.,The Sun,\n"
  + "Science,200,Water is made of hydrogen and this element.,Oxygen,\n"
  + "Science,300,This planet has the most moons.,Saturn,\n"
  + "History,100,This country won World War II on the Western Front.,USA / Allies,\n"
  + "History,200,The year the first moon landing occurred.,1969,yes\n"
  + "History,300,This document declared American independence.,The Declaration of Independence,\n"
  + "Math,100,The square root of 144.,12,\n"
  + "Math,200,The value of pi rounded to two decimal places.,3.14,\n"
  + "Math,300,How many sides does a dodecagon have?,12,\n";

const BOARDS = {
  empty: "control:boards.empty",
  emptyTitle: "control:boards.emptyTitle",
  importMenu: "control:boards.importMenu",
  importCSV: "control:boards.import.csv",
  importBoardFile: "control:boards.import.boardFile",
  template: "control:boards.import.template",
  imported: "control:boards.importSuccessAlert",
  importedText: "control:boards.importSuccessText",
  importedOk: "control:boards.importSuccessOk",
  cell: (index) => `control:boardCell${index}`,
  actions: (index) => `control:boardCell${index}/boardCardActions`,
  face: (index) => `control:boardCell${index}/boardCardFace`,
  menu: (index) => `control:boardCell${index}/boardCardMenu`,
  duplicate: "control:boardCard.duplicate",
  preview: "control:boardCard.preview",
  remove: "control:boardCard.delete",
  deleteAlert: "control:boards.deleteAlert",
  deleteText: "control:boards.deleteAlertText",
  deleteConfirm: "control:boards.deleteConfirm",
  contentLibrary: "control:boards.contentLibrary",
  useThisBoard: "control:boardPreview.action",
};

async function cardCount(app) {
  return (await app.state()).library.boards.length;
}

async function acknowledgeImport(app, pattern) {
  await app.until(BOARDS.imported, "visible", true);
  assert.match(await app.read(BOARDS.importedText, "text"), pattern);
  await app.click(BOARDS.importedOk);
  await app.until(BOARDS.imported, "visible", false);
}

scenario("the board library imports, saves the template, duplicates, deletes, adds and picks boards", async () => {
  const app = await GuiHost.start([], "gui-board-library");
  await openGameDisplay(app);
  await openContentStep(app, "Jeopardy");
  await app.until(BOARDS.empty, "visible", true);
  assert.equal(await app.read(BOARDS.emptyTitle, "text"), "No Jeopardy Boards Yet");
  await app.shot("control", "40-boards-empty");

  await app.click(BOARDS.importMenu);
  await app.click(BOARDS.importBoardFile);
  await app.cmd(`choose ${BOARD_FILE}`);
  await acknowledgeImport(app, /^"Two Clues and a Final" imported — \d+ categories, \d+ clues\.$/);
  await app.until(BOARDS.cell(0), "visible", true);
  await app.shot("control", "41-board-file-imported");

  await app.click(BOARDS.importMenu);
  await app.click(BOARDS.importCSV);
  await app.cmd(`choose ${CSV}`);
  await acknowledgeImport(app, /^"jeopardy" imported/);
  await app.until(BOARDS.cell(1), "visible", true);
  assert.equal(await cardCount(app), 2);
  await app.shot("control", "42-csv-imported");

  await app.click(BOARDS.importMenu);
  await app.click(BOARDS.template);
  const saved = (await app.state()).saved;
  assert.equal(saved.length, 1);
  const template = fs.readFileSync(saved[0]);
  assert.equal(template.length, 595);
  assert.equal(template.toString("utf8"), TEMPLATE, "the Jeopardy template byte for byte, LF line ends");

  // The CSV board leads the grid; its copy goes to the front and is deleted again.
  await app.click(BOARDS.actions(0));
  await app.click(BOARDS.duplicate);
  await app.until(BOARDS.cell(2), "visible", true);
  await app.shot("control", "43-duplicated");
  await app.click(BOARDS.actions(0));
  await app.click(BOARDS.remove);
  await app.until(BOARDS.deleteAlert, "visible", true);
  assert.equal(await app.read(BOARDS.deleteText, "text"), '"jeopardy (copy)" will be permanently deleted.');
  await app.shot("control", "44-delete-board");
  await app.click(BOARDS.deleteConfirm);
  await app.until(BOARDS.cell(2), "exists", false);
  assert.equal(await cardCount(app), 2);

  await app.click(BOARDS.contentLibrary);
  await app.click(SETUP.contentLibraryBoardsTab);
  await app.click(SETUP.builtInBoardAdd(0));
  await app.until(SETUP.builtInBoardAdd(0), "enabled", false);
  await app.shot("control", "45-content-library");
  await app.key("Escape");
  await app.until(BOARDS.cell(2), "visible", true);
  assert.equal(await cardCount(app), 3);

  // By keys: Tab to the first card, the arrows to the last, and its menu by the Menu key and by Shift+F10; Escape
  // gives the keys back to the card.
  await pressUntilFocused(app, "Tab", BOARDS.face(0));
  await keysOn(app, BOARDS.face(0), "Tab");
  await app.key("Right");
  await keysOn(app, BOARDS.face(1), "Right");
  await app.key("Right");
  await keysOn(app, BOARDS.face(2), "Right again");
  await app.key("Right");
  await keysOn(app, BOARDS.face(2), "Right on the last card");
  await app.key("Down");
  await keysOn(app, BOARDS.face(2), "Down, with no card below");
  for (const menuKey of ["Menu", "Shift+F10"]) {
    await app.key(menuKey);
    await app.until(BOARDS.menu(2), "visible", true);
    await app.shot("control", `45-card-menu-by-${menuKey.replace("+", "-")}`);
    await app.key("Escape");
    await app.until(BOARDS.menu(2), "visible", false);
    await keysOn(app, BOARDS.face(2), `the menu opened by ${menuKey} closed`);
  }

  // The board file's board is last now: its preview's "Use This Board" makes it the game's.
  await app.click(BOARDS.actions(2));
  await app.click(BOARDS.preview);
  await app.until(BOARDS.useThisBoard, "visible", true);
  await app.shot("control", "46-preview");
  await app.click(BOARDS.useThisBoard);
  await app.until(SETUP.boardSummary, "visible", true);
  assert.match(await app.read("control:boardSummaryText", "text"), /Two Clues and a Final/);
  await app.shot("control", "47-board-chosen");

  // The chosen board hosted and played by three phones: a clue opened, buzzed and judged, then the results.
  await hostChosenGame(app, { seconds: "none" });
  const classroom = await Classroom.open({ ownAddresses: true });
  await joinDetails(app);
  const students = await seatClass(app, classroom, ["Maya", "Leo", "Ava"]);
  const [maya] = students;
  await app.click(LOBBY.start);
  await app.until(JEOPARDY.screen, "visible", true);
  await app.shot("control", "48-board-hosted");
  await openClueAndBuzz(app, { category: 0, row: 0, clue: /closest to the Sun/, students, buzzer: maya });
  await shot(maya.page, "49-phone-buzzed");
  await app.shot("control", "49-clue-buzzed");
  await app.click(JEOPARDY.correct);
  assert.equal(await maya.waitForText("#banner", /Correct/), "Correct! +200");
  await endGame(app);
  await app.until(RESULTS.screen, "visible", true);
  assert.equal(await app.read(RESULTS.rowName(0), "text"), "Maya");
  assert.equal(String(await app.read(RESULTS.rowScore(0), "text")).replace(/\D/g, ""), "200");
  await app.shot("control", "50-results");
  await Promise.all(students.map((s) => s.waitForPage("done")));
  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
