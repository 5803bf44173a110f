"use strict";
// A big CSV through the deck library's open panel: 10,000 questions reach the review sheet and are added, while the
// host answers its commands throughout. Building every card of the review up front once held the main thread for
// minutes, so a command sent while the file is read and the review opens must be answered as any other.
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const { scenario, GuiHost, assert } = require("./lib/harness");
const { openContentStep } = require("./lib/teacher");

const ROWS = 10000;

function writeBigCsv(folder) {
  const file = path.join(folder, "Ten thousand.csv");
  const lines = ["Question,A,B,C,D,Correct,Points"];
  for (let i = 1; i <= ROWS; i++) lines.push(`"What is question number ${i}, really?",first ${i},second,third,fourth,B,100`);
  fs.writeFileSync(file, lines.join("\n") + "\n");
  return file;
}

scenario("a CSV of 10,000 questions is imported through the open panel, reviewed and added", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "tallyhoop-big-csv-"));
  try {
    const csv = writeBigCsv(folder);
    const app = await GuiHost.start([], "gui-big-import");
    await openContentStep(app, "Regular Quiz");
    await app.until("control:library.emptyTitle", "text", "No Decks Yet");

    await app.click("control:library.importMenu");
    await app.click("control:library.import.file");
    await app.cmd(`choose ${csv}`);
    // Each of these is answered by the main thread while the file is read and the review opens.
    const during = await app.state();
    assert.deepEqual(during.library.decks, [], "nothing is saved before the review");
    await app.until("control:review.accept", "visible", true);
    assert.equal(await app.read("control:review.summary", "text"), "10000 questions from a CSV file");
    assert.equal(await app.read("control:review.questionsHeading", "text"), `Questions (${ROWS})`);
    assert.equal(await app.read("control:review.cardTitle", "text"), "1. What is question number 1, really?");
    await app.shot("control", "01-review");
    assert.deepEqual((await app.state()).library.decks, [], "the review shown, the host still answers");

    await app.click("control:review.accept");
    await app.until("control:editor.done", "visible", true);
    await app.shot("control", "02-editor");
    const saved = await app.waitFor("the deck saved with every question", (s) => {
      const deck = (s.library.deckContents || []).find((d) => d.name === "Ten thousand");
      return deck && deck.questions.length === ROWS && deck;
    });
    assert.equal(saved.questions[ROWS - 1].text, `What is question number ${ROWS}, really?`);
    await app.click("control:editor.done");
    await app.until("control:editor.done", "exists", false);
    await app.quit();
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
});
