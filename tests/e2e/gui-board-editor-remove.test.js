"use strict";
// Removing by keys in the board editor of the real application, with a new board from the wizard's board library: a
// row deleted by Return on its delete button leaves the keys on the row now in its place, so a second Return deletes
// nothing more; and the add-category field put away by Escape adds nothing. The library's copy of the board, read after
// "Done", shows both.
const { scenario, GuiHost, assert } = require("./lib/harness");
const { openGameDisplay, startNewBoard, pressUntilFocused, keysOn } = require("./lib/teacher");

const NAME = "Removed by Keys";
const E = {
  name: "control:boardEditor.name",
  cell: (column, row) => `control:boardEditor.cell.${column}.${row}`,
  deleteRow: (row) => `control:boardEditor.deleteRow.${row}`,
  rowPoints: (row) => `control:boardEditor.rowPoints.${row}`,
  addCategory: "control:boardEditor.addCategory",
  newCategoryName: "control:boardEditor.newCategoryName",
  undoMessage: "control:boardEditor.undoMessage",
  done: "control:editor.done",
};

scenario("a row deleted by Return once, and a new column put away by Escape", async () => {
  const app = await GuiHost.start([], "gui-board-editor-remove");
  await openGameDisplay(app);
  await startNewBoard(app, NAME);

  // The second row's delete button, reached by Tab, pressed by Return: the keys go to the row now in its place.
  await pressUntilFocused(app, "Tab", E.deleteRow(1));
  await keysOn(app, E.deleteRow(1), "the row's delete button");
  await app.key("Return");
  await app.until(E.rowPoints(4), "exists", false);
  assert.equal(await app.read(E.undoMessage, "text"), "Row 2 deleted.");
  await keysOn(app, E.cell(0, 1), "the row now in the deleted one's place");
  await app.shot("control", "70-row-deleted-by-return");
  await app.key("Return");
  await app.key("Return");
  assert.equal(await app.read(E.rowPoints(3), "visible"), true, "a second Return deletes nothing more");
  await app.until(E.rowPoints(4), "exists", false);
  assert.equal(await app.read(E.undoMessage, "text"), "Row 2 deleted.");
  await keysOn(app, E.cell(0, 1), "Return selects the tile the keys are on");

  // "+ Add Category" opens the field; Escape puts it away with what was typed, and the keys go back to it.
  await app.key("Ctrl+Home");
  await app.key("End");
  await keysOn(app, E.addCategory, "End on the headers");
  await app.key("Return");
  await app.until(E.newCategoryName, "activeFocus", true);
  await app.keys("Moons");
  await app.key("Escape");
  await keysOn(app, E.addCategory, "the field put away");
  assert.equal(await app.read(E.newCategoryName, "visible"), false);
  await app.shot("control", "71-new-column-escaped");

  // "Done" by keys: the library holds three columns of four rows.
  await pressUntilFocused(app, "Shift+Tab", E.done);
  await app.key("Return");
  await app.until(E.done, "exists", false);
  const board = await app.waitFor("the board in the library", (s) =>
    s.library.boardContents.find((b) => b.name === NAME));
  assert.deepEqual(board.categories.map((c) => c.name), ["Category 1", "Category 2", "Category 3"]);
  for (const column of board.categories) assert.equal(column.clues.length, 4, `${column.name} lost one row`);
  await app.quit();
});
