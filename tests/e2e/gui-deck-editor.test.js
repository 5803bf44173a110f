"use strict";
// A deck written from nothing in the deck editor, the teacher acting only through the Control Panel with real clicks
// and keys: a blank deck named, two questions typed with their choices and correct letters (the second by the keys
// alone, Tab between its fields), one question's points raised, both deleted and brought back with "Undo", the answer
// key printed, and "Done". The library, the host's state and the deck's own file hold what was typed; three phones
// then play it and the results follow the typed key.
const fs = require("node:fs");
const path = require("node:path");
const { scenario, GuiHost, assert, shot } = require("./lib/harness");
const { SETUP, openGameDisplay, openContentStep } = require("./lib/teacher");
const { CLASS_WAIT, formatted, hostForClass, playToResults } = require("./lib/quiz-steps");

const DECK_NAME = "Volcanoes";
// What the teacher types, question by question; `raise` presses of the points stepper's "+" (10 each); `byKeys`:
// written by the keys alone, Tab from the question through the choices to the letters, Space on the correct one.
const TYPED = [
  { text: "What is molten rock called above ground?", choices: ["Magma", "Lava", "Ash", "Basalt"], correct: "B",
    raise: 2 },
  { text: "Which of these mountains is a volcano?", choices: ["Mount Everest", "Denali", "Mount Etna", "K2"],
    correct: "C", raise: 0, byKeys: true },
];
const DEFAULT_POINTS = 100;
const expected = TYPED.map((q) => ({ text: q.text, choices: q.choices, correct: q.correct,
  points: DEFAULT_POINTS + 10 * q.raise }));
const LETTERS = ["A", "B", "C", "D"];

const row = (index) => `control:editor.row.${index}`;
const rowText = (index) => `${row(index)}/questionRow.text`;
const rowPoints = (index) => `${row(index)}/questionRow.points`;
const rowCorrect = (index) => `${row(index)}/questionRow.correct`;

// The question typed into the open form with the keys alone: one click into its text, then Tab between the fields
// and on to the correct letter, which Space marks while it shows the focus.
async function typeByKeys(app, question) {
  await app.click("control:question.text");
  await app.keys(question.text);
  for (const text of question.choices) {
    await app.key("Tab");
    await app.keys(text);
  }
  for (const letter of LETTERS.slice(0, LETTERS.indexOf(question.correct) + 1)) {
    await app.key("Tab");
    await app.until(`control:question.correct.${letter}`, "visualFocus", true);
  }
  await app.key("Space");
}

// The rows as the list shows them: text, correct letter line and points line.
async function shownRows(app) {
  const rows = [];
  for (let i = 0; i < TYPED.length; i++) {
    rows.push({ text: await app.read(rowText(i), "text"), correct: await app.read(rowCorrect(i), "text"),
      points: await app.read(rowPoints(i), "text") });
  }
  return rows;
}

// The questions of a deck as the library, its file or the host's report give them.
const questionsOf = (deck) => deck.questions.map((q) => ({ text: q.text, choices: q.choices, correct: q.correct,
  points: Number(q.points) }));

scenario("the deck editor: a blank deck typed, edited, printed, saved, and played by three phones", async () => {
  const app = await GuiHost.start([], "gui-deck-editor");
  await openGameDisplay(app);
  await openContentStep(app, "Regular Quiz");
  await app.until("control:library.emptyTitle", "text", "No Decks Yet");

  // New Deck → "Blank Deck" opens the editor on an empty deck.
  await app.click("control:library.newDeckMenu");
  await app.until("control:library.newDeck.blank", "visible", true);
  await app.shot("control", "01-new-deck-menu");
  await app.click("control:library.newDeck.blank");
  await app.until("control:editor.done", "visible", true);
  await app.until("control:editor.noSelection", "visible", true);
  await app.shot("control", "02-blank-deck");

  // The blank deck's name cleared, then typed (key by key presses write no capitals, `type` does).
  await app.click("control:editor.deckName");
  await app.key("Ctrl+A");
  await app.key("Backspace");
  await app.until("control:editor.deckName", "text", "");
  await app.type("control:editor.deckName", DECK_NAME);
  await app.until("control:editor.deckName", "text", DECK_NAME);

  // Two questions, each typed into the form that "Add Question" opens, its answer marked by the letter button.
  for (const [index, question] of TYPED.entries()) {
    await app.click("control:editor.addQuestion");
    await app.until(row(index), "exists", true);
    await app.until("control:question.text", "visible", true);
    await app.until("control:question.text", "text", "");
    if (question.byKeys) {
      await typeByKeys(app, question);
    } else {
      await app.type("control:question.text", question.text);
      for (const [choice, text] of question.choices.entries()) {
        await app.type(`control:question.choice.${LETTERS[choice]}`, text);
      }
      await app.click(`control:question.correct.${question.correct}`);
    }
    await app.until(rowText(index), "text", question.text);
    await app.until(rowCorrect(index), "text", `Correct: ${question.correct}`);
    for (const [choice, text] of question.choices.entries()) {
      assert.equal(await app.read(`control:question.choice.${LETTERS[choice]}`, "text"), text,
        `choice ${LETTERS[choice]} holds what was typed for it`);
    }
    await app.shot("control", `03-question-${index + 1}-typed`);
  }

  // The first question's points raised with the stepper's "+".
  await app.click(row(0));
  await app.until("control:question.text", "text", TYPED[0].text);
  for (let press = 0; press < TYPED[0].raise; press++) await app.click("control:question.points/stepUp");
  await app.until(rowPoints(0), "text", `${expected[0].points} pts`);
  await app.shot("control", "04-points-raised");
  const before = await shownRows(app);

  // Deleting: a click and a Ctrl-click select both rows, the bulk pane deletes them, "Undo" brings them back in
  // place, with everything typed into them.
  await app.click(row(1), "Ctrl");
  await app.until("control:editor.bulkPane", "visible", true);
  await app.shot("control", "05-both-selected");
  await app.click("control:editor.deleteSelected");
  await app.until("control:editor.undoBanner", "visible", true);
  assert.equal(await app.read("control:editor.undoMessage", "text"), "2 questions deleted.");
  await app.until(row(0), "exists", false);
  await app.shot("control", "06-deleted");
  await app.click("control:editor.undo");
  await app.until("control:editor.undoBanner", "visible", false);
  await app.until(row(1), "exists", true);
  assert.deepEqual(await shownRows(app), before, "the rows came back in place, as typed");
  await app.shot("control", "07-undone");

  // Share → Print → "Answer Key…" through the save dialog the application draws (the host's chooser stands aside):
  // the teacher types another folder into its path field and Return opens it, keeping the suggested name, makes a
  // folder there with New Folder and lands in it, then types a name of their own with a dot in it and clicks Save.
  // The PDF lands there, its name ending in ".pdf", and the application says where it went.
  const printouts = path.join(app.dir, "Printouts");
  fs.mkdirSync(printouts, { recursive: true });
  await app.cmd("savechooser drawn");
  await app.click("control:editor.share");
  await app.until("control:editor.shareMenu", "visible", true);
  await app.click("control:editor.printMenu");
  await app.until("control:editor.printMenu", "visible", true);
  await app.until("control:editor.printAnswerKey", "visible", true);
  await app.shot("control", "08-share-print");
  await app.click("control:editor.printAnswerKey");
  await app.until("control:saveDialog", "visible", true);
  const suggested = await app.read("control:saveDialogPathField", "text");
  assert.equal(suggested, `${DECK_NAME} — Answer Key.pdf`);
  // `type` clicks the field first, which would drop a selection: the field is emptied by keys instead.
  await app.click("control:saveDialogPathField");
  await app.key("Ctrl+A");
  await app.key("Backspace");
  await app.type("control:saveDialogPathField", `${printouts}/`);
  await app.key("Return");
  await app.until("control:saveDialogFolder", "text", printouts);
  assert.equal(await app.read("control:saveDialogPathField", "text"), suggested, "the name survives the move");
  await app.click("control:saveDialogNewFolderButton");
  await app.until("control:saveDialogNewFolderField", "activeFocus", true);
  await app.keys("Unit 3");
  await app.key("Return");
  const unitFolder = path.join(printouts, "Unit 3");
  await app.until("control:saveDialogFolder", "text", unitFolder);
  await app.click("control:saveDialogPathField");
  await app.key("Ctrl+A");
  await app.key("Backspace");
  await app.type("control:saveDialogPathField", "Volcano key.final");
  await app.shot("control", "09-save-dialog");
  await app.click("control:saveDialogSaveButton");
  await app.until("control:saveDialog", "visible", false);
  await app.until("control:pdfSavedAlert", "visible", true);
  assert.equal(await app.read("control:pdfSavedText", "text"), "Volcano key.final.pdf");
  const pdf = fs.readFileSync(path.join(unitFolder, "Volcano key.final.pdf"));
  assert.ok(pdf.length > 0, "the answer key is not empty");
  assert.equal(pdf.subarray(0, 5).toString("latin1"), "%PDF-");
  assert.deepEqual((await app.state()).saved, [], "the host's chooser answered nothing");
  assert.equal(await app.read("control:editor.exportFailed", "visible"), false);
  await app.shot("control", "09-printed");
  await app.click("control:pdfSavedOkButton");
  await app.until("control:pdfSavedAlert", "visible", false);
  await app.cmd("savechooser answer");

  // "Done": the card counts two questions; the host's report and the deck's own file hold what was typed.
  await app.click("control:editor.done");
  await app.until("control:editor.done", "exists", false);
  await app.until(SETUP.deckCard(0), "visible", true);
  assert.equal(await app.read(`${SETUP.deckCard(0)}/library.deckCard.${DECK_NAME}`, "countText"), "2 Q");
  await app.shot("control", "10-card");
  const report = await app.waitFor("the deck in the library", (s) => s.library.deckContents.length === 1 &&
    s.library.deckContents[0]);
  assert.equal(report.name, DECK_NAME);
  assert.deepEqual(questionsOf(report), expected);
  const decks = path.join(app.dir, "data", "Tallyhoop", "decks");
  const files = fs.readdirSync(decks).filter((name) => name.endsWith(".json"));
  assert.equal(files.length, 1, "one deck file in the library folder");
  const onDisk = JSON.parse(fs.readFileSync(path.join(decks, files[0]), "utf8"));
  assert.equal(onDisk.name, DECK_NAME);
  assert.deepEqual(questionsOf(onDisk), expected);

  // The card picked, the game hosted, and three phones join.
  await app.click(SETUP.deckCard(0));
  await app.until(SETUP.deckSummary, "visible", true);
  await app.until(`${SETUP.deckCard(0)}/deckCardOutline`, "visible", true);
  await app.shot("control", "11-picked");
  const { classroom, students } = await hostForClass(app, ["Ada", "Ben", "Cy"]);

  // Each question: the phones show the typed text; Ada answers right, Ben wrong, Cy right only on the first asked.
  const earned = Object.fromEntries(students.map((s) => [s.id, 0]));
  let question, picks;
  await playToResults(app, students, {
    ask: async (asked) => {
      await Promise.all(students.map((s) => s.page.waitForSelector("#qs:not([hidden]) .tile:not([disabled])",
        { timeout: CLASS_WAIT })));
      const shown = await Promise.all(students.map((s) => s.waitForText("#qText", /\S/, CLASS_WAIT)));
      question = expected.find((q) => q.text === shown[0]);
      assert.ok(question, `the phones show a typed question ("${shown[0]}")`);
      assert.deepEqual(shown, students.map(() => question.text));
      const tiles = await students[0].page.$$eval("#qs .tile", (nodes) => nodes.map((n) => n.innerText));
      assert.deepEqual(tiles.map((t) => t.replace(/^[A-D]\s*/, "").trim()), question.choices,
        "the phone's tiles carry the typed choices in order");
      await shot(students[0].page, `12-phone-question-${asked + 1}`);
      const wrong = LETTERS.find((letter) => letter !== question.correct);
      picks = [question.correct, wrong, asked === 0 ? question.correct : wrong];
      await Promise.all(students.map((s, i) => s.page.click(`#qs .tile[data-letter="${picks[i]}"]`)));
      await app.waitFor("three answers", (s) => s.answers.length === students.length, CLASS_WAIT);
      await app.shot("control", `12-question-${asked + 1}-answered`);
    },
    revealed: async (asked, revealed) => {
      const right = [];
      for (const [i, s] of students.entries()) {
        const answer = revealed.answers.find((a) => a.studentId === s.id);
        assert.ok(answer, `${s.name}'s answer was recorded`);
        assert.equal(answer.value, picks[i]);
        assert.equal(answer.isCorrect, picks[i] === question.correct, `${s.name}'s answer against the typed key`);
        if (answer.isCorrect) {
          right.push(answer.points);
          earned[s.id] += answer.points;
        } else {
          assert.equal(answer.points, 0);
        }
        const banner = await s.waitForText("#banner", /Correct|Not quite/, CLASS_WAIT);
        assert.equal(banner, answer.isCorrect ? `Correct! +${formatted(answer.points)}`
          : `Not quite — it was ${question.correct}.`, `${s.name} on "${question.text}"`);
      }
      await shot(students[1].page, `13-phone-question-${asked + 1}-missed`);
      // The quickest right answer earns the typed points; a later one a share of them.
      assert.equal(Math.max(...right), question.points, `the typed points of "${question.text}"`);
      await app.shot("control", `13-question-${asked + 1}-revealed`);
    },
  });
  await app.shot("control", "14-results");
  const over = await app.state();
  for (const s of students) {
    assert.equal(over.scores[s.id] || 0, earned[s.id], `${s.name}'s score is what the typed key gave`);
  }
  assert.equal(earned[students[1].id], 0, "the student who always missed the key scored nothing");
  assert.ok(earned[students[0].id] > earned[students[2].id], "two right answers beat one");
  await Promise.all(students.map((s) => s.waitForPage("done")));
  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
