"use strict";
// A Jeopardy board made by keys alone in the Control Panel, once "New Board" is clicked in the wizard's board library:
// the name typed straight away (the editor opens with the keys in it); clues typed into two columns reached by the
// arrows, with Tab into the inspector and Shift+Tab back to the grid; a column added with "+ Add Category" and a row
// with "Add Row"; a Daily Double from a tile's menu (the Menu key) and the final round from its tile; one clue cleared
// and one written column deleted (confirmed in the alert by keys), each brought back by Return on the banner's "Undo",
// which gives the keys back to the grid; then "Done" by Return. The library holds all of it, and the board reopened in
// the editor shows it.
const { scenario, GuiHost, assert } = require("./lib/harness");
const { openGameDisplay, startNewBoard, pressUntilFocused, keysOn } = require("./lib/teacher");

const NAME = "Rivers and Mountains";
const CLUES = [
  { column: 0, row: 0, text: "It flows through Cairo", answer: "The Nile" },
  { column: 0, row: 1, text: "It flows through Vienna", answer: "The Danube" },
  { column: 1, row: 0, text: "The highest mountain on Earth", answer: "Everest" },
];
const E = {
  name: "control:boardEditor.name",
  cell: (column, row) => `control:boardEditor.cell.${column}.${row}`,
  header: (column) => `control:boardEditor.header.${column}`,
  clueText: "control:boardEditor.clueText",
  clueAnswer: "control:boardEditor.clueAnswer",
  categoryName: "control:boardEditor.categoryName",
  addCategory: "control:boardEditor.addCategory",
  newCategoryName: "control:boardEditor.newCategoryName",
  addRow: "control:boardEditor.addRow",
  finalTile: "control:boardEditor.finalTile",
  finalCategory: "control:boardEditor.finalCategory",
  finalClue: "control:boardEditor.finalClue",
  finalAnswer: "control:boardEditor.finalAnswer",
  dailyDouble: "control:boardEditor.dailyDouble",
  tileMenu: "control:boardEditor.tileMenu",
  clearClue: "control:boardEditor.clearClue",
  undoBanner: "control:boardEditor.undoBanner",
  undoMessage: "control:boardEditor.undoMessage",
  undo: "control:editor.undo",
  deleteAlert: "control:boardEditor.deleteColumnAlert.message",
  deleteConfirm: "control:boardEditor.deleteColumnAlert.delete",
  done: "control:editor.done",
};

// From the grid, into the selected clue's text and answer, typing each over what is there, and back to the grid.
async function writeClue(app, clue) {
  await pressUntilFocused(app, "Tab", E.clueText);
  await app.key("Ctrl+A");
  await app.keys(clue.text);
  await app.key("Tab");
  await app.until(E.clueAnswer, "activeFocus", true);
  await app.keys(clue.answer);
  await app.until(E.clueAnswer, "text", clue.answer);
  await pressUntilFocused(app, "Shift+Tab", E.cell(clue.column, clue.row));
}

scenario("a Jeopardy board made by keys alone: arrows, menus, undo and Done", async () => {
  const app = await GuiHost.start([], "gui-board-editor-keys");
  await openGameDisplay(app);
  // The keys are in the new board's name, which typing replaces.
  await startNewBoard(app, NAME);
  await app.shot("control", "60-new-board-named");

  // The grid is one Tab stop, on the selected first tile; each clue is reached by the arrows.
  await pressUntilFocused(app, "Tab", E.cell(0, 0));
  await keysOn(app, E.cell(0, 0), "the grid reached by Tab");
  await writeClue(app, CLUES[0]);
  await app.key("Down");
  await keysOn(app, E.cell(0, 1), "Down");
  await writeClue(app, CLUES[1]);
  await app.key("Up");
  await app.key("Right");
  await keysOn(app, E.cell(1, 0), "Right");
  await writeClue(app, CLUES[2]);
  await app.shot("control", "61-clues-typed");

  // The two columns named from their headers.
  for (const [column, name] of ["Rivers", "Mountains"].entries()) {
    await app.key("Ctrl+Home");
    for (let step = 0; step < column; step++) await app.key("Right");
    await keysOn(app, E.header(column), "the header");
    await pressUntilFocused(app, "Tab", E.categoryName);
    await app.key("Ctrl+A");
    await app.keys(name);
    await app.until(E.categoryName, "text", name);
    await pressUntilFocused(app, "Shift+Tab", E.header(column));
  }

  // A column added with "+ Add Category": the keys go to its header.
  await app.key("End");
  await keysOn(app, E.addCategory, "End on the headers");
  await app.key("Return");
  await app.until(E.newCategoryName, "activeFocus", true);
  await app.keys("Oceans");
  await app.key("Return");
  await keysOn(app, E.header(3), "the new column");
  await app.shot("control", "62-column-added");

  // A row added with "Add Row": the keys stay on it.
  await app.key("Ctrl+End");
  await app.key("Up");
  await keysOn(app, E.addRow, "Add Row");
  await app.key("Return");
  await app.until("control:boardEditor.rowPoints.5", "exists", true);
  assert.equal(await app.read(E.addRow, "activeFocus"), true);

  // The Daily Double from the third clue's menu.
  await app.key("Ctrl+Home");
  await app.key("Down");
  await app.key("Down");
  await app.key("Right");
  await keysOn(app, E.cell(1, 1), "the arrows");
  await app.key("Menu");
  await app.until(E.tileMenu, "visible", true);
  await app.shot("control", "63-tile-menu");
  await app.key("Return");
  await app.until(E.tileMenu, "visible", false);
  await app.until(E.dailyDouble, "checked", true);
  await keysOn(app, E.cell(1, 1), "back from the menu");

  // The final round from its tile, written in the inspector.
  await app.key("Ctrl+End");
  await keysOn(app, E.finalTile, "Ctrl+End");
  await app.key("Return");
  await app.until(E.finalCategory, "visible", true);
  await pressUntilFocused(app, "Tab", E.finalCategory);
  await app.keys("Oceans");
  await app.key("Tab");
  await app.until(E.finalClue, "activeFocus", true);
  await app.keys("The deepest trench on Earth");
  await app.key("Tab");
  await app.until(E.finalAnswer, "activeFocus", true);
  await app.keys("Mariana");
  await app.until(E.finalAnswer, "text", "Mariana");
  await pressUntilFocused(app, "Shift+Tab", E.finalTile);
  await app.shot("control", "64-final-round");

  // The first clue cleared by "Clear This Clue", then brought back by Return on "Undo".
  await app.key("Ctrl+Home");
  await app.key("Down");
  await keysOn(app, E.cell(0, 0), "the arrows");
  await pressUntilFocused(app, "Tab", E.clearClue);
  await app.key("Return");
  await app.until(E.undoBanner, "visible", true);
  assert.equal(await app.read(E.undoMessage, "text"), "Clue cleared.");
  assert.equal(await app.read(E.clueText, "text"), "");
  await pressUntilFocused(app, "Shift+Tab", E.undo);
  assert.equal(await app.read(`${E.undo}/focusRing`, "visible"), true, "Undo shows where the keys are");
  await app.shot("control", "65-undo-focused");
  await app.key("Return");
  await app.until(E.undoBanner, "visible", false);
  await app.until(E.clueText, "text", CLUES[0].text);
  await keysOn(app, E.cell(0, 0), "the clue brought back");
  await app.shot("control", "66-clue-back");

  // The written second column deleted from its header's menu and the alert, then brought back the same way.
  await app.key("Up");
  await app.key("Right");
  await keysOn(app, E.header(1), "the arrows");
  await app.key("Shift+F10");
  await app.until("control:boardEditor.headerMenu", "visible", true);
  await app.key("Down");
  await app.key("Down");
  await app.key("Return");
  await app.until(E.deleteAlert, "visible", true);
  await pressUntilFocused(app, "Tab", E.deleteConfirm, 6);
  await app.key("Return");
  await app.until(E.deleteAlert, "visible", false);
  await app.until(E.undoMessage, "text", "“Mountains” column deleted.");
  await keysOn(app, E.header(1), "the column that took its place");
  await app.shot("control", "67-column-deleted");
  await pressUntilFocused(app, "Shift+Tab", E.undo);
  await app.key("Return");
  await app.until(E.undoBanner, "visible", false);
  await keysOn(app, E.header(1), "the column brought back");
  assert.equal(await app.read(E.categoryName, "text"), "Mountains");

  // "Done" by keys: the library holds the board as made.
  await pressUntilFocused(app, "Shift+Tab", E.done);
  await app.key("Return");
  await app.until(E.done, "exists", false);
  const board = await app.waitFor("the board in the library", (s) =>
    s.library.boardContents.find((b) => b.name === NAME));
  assert.deepEqual(board.categories.map((c) => c.name), ["Rivers", "Mountains", "Category 3", "Oceans"]);
  for (const column of board.categories) assert.equal(column.clues.length, 6, `${column.name} has the added row`);
  for (const clue of CLUES) {
    const stored = board.categories[clue.column].clues[clue.row];
    assert.deepEqual([stored.text, stored.answer], [clue.text, clue.answer]);
  }
  const marked = board.categories.flatMap((c, column) =>
    c.clues.map((clue, row) => (clue.dailyDouble ? `${column}.${row}` : null))).filter(Boolean);
  assert.deepEqual(marked, ["1.1"]);
  assert.deepEqual(board.finalRound, { category: "Oceans", clue: "The deepest trench on Earth", answer: "Mariana" });
  await app.shot("control", "68-library");

  // Reopened, the editor shows it.
  await app.click("control:boardCell0/boardCardActions");
  await app.click("control:boardCard.edit");
  await app.until(E.done, "visible", true);
  assert.equal(await app.read(E.name, "text"), NAME);
  await app.until(E.clueText, "text", CLUES[0].text);
  await keysOn(app, E.cell(0, 0), "the reopened board");
  await app.shot("control", "69-reopened");
  await app.key("Right");
  await app.until(E.clueText, "text", CLUES[2].text);
  await app.quit();
});
