"use strict";
// The deck library in the deck step, the teacher acting only through the Control Panel: a fresh library, built-in
// decks added from the content library (on a card and from a preview), a CSV imported through the open panel and
// its review sheet into the editor, the quiz template saved, a deck duplicated and the copy deleted, a search, and
// the imported deck picked and played to the results by three phones.
const fs = require("node:fs");
const path = require("node:path");
const { scenario, GuiHost, assert } = require("./lib/harness");
const { SETUP, openGameDisplay, openContentStep, pressUntilFocused, keysOn } = require("./lib/teacher");
const { hostForClass, playToResults } = require("./lib/quiz-steps");

const QUIZ_TEMPLATE = "Question,A,B,C,D,Correct,Points\n"
  + "What is 2 + 2?,3,4,5,6,B,100\n"
  + "What is the capital of France?,London,Berlin,Paris,Madrid,C,100\n"
  + "Which planet is closest to the Sun?,Venus,Earth,Mars,Mercury,D,200\n";
const QUIZ_CSV = path.join(__dirname, "..", "data", "import", "quiz.csv");

const libraryNames = async (app) => (await app.state()).library.decks;

scenario("the deck library: content library, import, template, card actions, search, and a game", async () => {
  const app = await GuiHost.start([], "gui-deck-library");
  await openGameDisplay(app);
  await openContentStep(app, "Regular Quiz");
  await app.until("control:library.emptyTitle", "text", "No Decks Yet");
  await app.shot("control", "01-no-decks-yet");

  // The content library: one deck added on its card, another from its preview; Escape closes both in turn.
  await app.click(SETUP.contentLibrary);
  await app.click(SETUP.builtInDeckAdd(0));
  await app.until(SETUP.builtInDeckAdd(0), "enabled", false);
  await app.shot("control", "02-content-library-added");
  await app.click(SETUP.builtInDeckPreview(1));
  await app.until("control:deckPreview.add", "visible", true);
  await app.click("control:deckPreview.add");
  await app.until("control:deckPreview.add", "enabled", false);
  await app.shot("control", "03-deck-preview-added");
  await app.key("Escape");
  await app.until("control:deckPreview.add", "exists", false);
  await app.key("Escape");
  await app.until("control:contentLibraryView", "exists", false);
  await app.waitFor("two decks in the library", (s) => s.library.decks.length === 2);
  await app.until(SETUP.deckCard(1), "visible", true);
  await app.shot("control", "04-two-decks");

  // Import → "From a File…", answered with a CSV; the review shows its summary; the add opens the editor.
  await app.click("control:library.importMenu");
  await app.click("control:library.import.file");
  await app.cmd(`choose ${QUIZ_CSV}`);
  await app.until("control:review.accept", "visible", true);
  const summary = await app.read("control:review.summary", "text");
  assert.match(summary, /CSV/);
  await app.shot("control", "05-review");
  await app.click("control:review.accept");
  await app.until("control:editor.done", "visible", true);
  await app.shot("control", "06-editor");
  await app.click("control:editor.done");
  await app.until("control:editor.done", "exists", false);
  await app.waitFor("three decks", (s) => s.library.decks.length === 3);
  await app.until(SETUP.deckCard(2), "visible", true);
  await app.shot("control", "07-three-cards");

  // By keys: Tab to the first card, the arrows from card to card, and its menu by the Menu key and by Shift+F10;
  // Escape gives the keys back to the card.
  const face = (index) => `${SETUP.deckCard(index)}/deckCardFace`;
  await pressUntilFocused(app, "Tab", face(0));
  await keysOn(app, face(0), "Tab");
  await app.key("Right");
  await keysOn(app, face(1), "Right");
  await app.key("Right");
  await keysOn(app, face(2), "Right again");
  await app.key("Down");
  await keysOn(app, face(2), "Down, with no card below");
  await app.key("Left");
  await keysOn(app, face(1), "Left");
  for (const menuKey of ["Menu", "Shift+F10"]) {
    await app.key(menuKey);
    await app.until(`${SETUP.deckCard(1)}/deckCardMenu`, "visible", true);
    await app.shot("control", `07-card-menu-by-${menuKey.replace("+", "-")}`);
    await app.key("Escape");
    await app.until(`${SETUP.deckCard(1)}/deckCardMenu`, "visible", false);
    await keysOn(app, face(1), `the menu opened by ${menuKey} closed`);
  }

  // The quiz template through the save chooser, byte for byte.
  await app.click("control:library.importMenu");
  await app.click("control:library.import.template");
  const saved = await app.waitFor("the template saved", (s) => s.saved.length === 1 && s.saved);
  assert.equal(path.basename(saved[0]), "Tallyhoop_quiz_template.csv");
  assert.equal(fs.readFileSync(saved[0], "utf8"), QUIZ_TEMPLATE);

  // A card's menu: duplicate, then delete the copy after "Delete Deck?".
  const before = await libraryNames(app);
  await app.click(`${SETUP.deckCard(0)}/deckCardActions`);
  await app.click(`${SETUP.deckCard(0)}/deckCard.duplicate`);
  await app.waitFor("the copy", (s) => s.library.decks.length === 4);
  const copy = (await libraryNames(app)).find((name) => name.endsWith(" (copy)"));
  assert.ok(copy, "a copy named after its deck");
  await app.until(SETUP.deckCard(3), "visible", true);
  await app.shot("control", "08-duplicated");
  const names = await libraryNames(app);
  const copyRow = names.indexOf(copy);
  await app.click(`${SETUP.deckCard(copyRow)}/deckCardActions`);
  await app.click(`${SETUP.deckCard(copyRow)}/deckCard.delete`);
  await app.until("control:library.deleteAlert", "visible", true);
  assert.equal(await app.read("control:library.deleteAlertText", "text"), `"${copy}" will be permanently deleted.`);
  await app.shot("control", "09-delete-alert");
  await app.click("control:library.deleteConfirm");
  await app.waitFor("the copy deleted", (s) => s.library.decks.length === 3);
  assert.deepEqual((await libraryNames(app)).sort(), before.sort());

  // A search narrows the grid to the imported deck; tapping it outlines it and makes it the game's.
  const imported = (await libraryNames(app)).find((name) => /quiz/i.test(name));
  assert.ok(imported, "the imported deck is named after its file");
  await app.type("control:library.search", imported);
  await app.until(SETUP.deckCard(1), "exists", false);
  await app.shot("control", "10-search");
  await app.click(SETUP.deckCard(0));
  await app.until(SETUP.deckSummary, "visible", true);
  await app.until(`${SETUP.deckCard(0)}/deckCardOutline`, "visible", true);
  await app.shot("control", "11-picked");

  // Hosted and played by three phones to the results.
  const { classroom, students } = await hostForClass(app, ["Ada", "Ben", "Cy"]);
  await playToResults(app, students, {
    revealed: (question) => app.shot("control", `12-question-${question + 1}`),
  });
  await app.shot("control", "13-results");
  await Promise.all(students.map((s) => s.waitForPage("done")));
  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
