"use strict";
// The deck editor's question list by real clicks and keys in the Control Panel: a blank deck opens with the keys in its
// name; three questions typed into it, each straight after "Add Question" (clicked, or pressed by Return after Tab
// reached it) with the keys already in the new question's text; a click on another row while the caret is in a choice
// leaves every question as it was (the keys went to the list with the click); Down and Up move the selection and the
// form follows; Delete removes the one selected question with the banner quoting it, the Return that follows at once
// closes nothing (the editor stays open with its undo offer, the keys in the list), and Return on "Undo", reached by
// Shift+Tab with its ring showing, brings it back in place, keeps the editor open and gives the list the keys; Alt+F
// opens File from inside the editor and Escape comes back with the question unchanged. The library's copy of the deck
// holds the three questions at the end.
const { scenario, GuiHost, assert } = require("./lib/harness");
const { openGameDisplay, openContentStep, pressUntilFocused } = require("./lib/teacher");

const DECK_NAME = "Rivers";
const QUESTIONS = [
  { text: "Which river flows through Cairo?", gold: "Nile" },
  { text: "Which river flows through Vienna?", gold: "Danube" },
  { text: "Which river flows through Paris?", gold: "Seine" },
];

const row = (index) => `control:editor.row.${index}`;
const rowText = (index) => `${row(index)}/questionRow.text`;

async function shownRows(app, count) {
  const texts = [];
  for (let i = 0; i < count; i++) texts.push(await app.read(rowText(i), "text"));
  return texts;
}

// The form shows the question at `index` of QUESTIONS, as typed.
async function formShows(app, index) {
  await app.until("control:question.text", "text", QUESTIONS[index].text);
  await app.until("control:question.choice.C", "text", QUESTIONS[index].gold);
}

scenario("the deck editor's question list by keys: a click takes the keys, arrows move, Delete and Undo",
  async () => {
    const app = await GuiHost.start([], "gui-deck-editor-keys");
    await openGameDisplay(app);
    await openContentStep(app, "Regular Quiz");
    await app.until("control:library.emptyTitle", "text", "No Decks Yet");
    await app.click("control:library.newDeckMenu");
    await app.until("control:library.newDeck.blank", "visible", true);
    await app.click("control:library.newDeck.blank");
    await app.until("control:editor.done", "visible", true);
    // The keys are in the new deck's name, which typing replaces.
    await app.until("control:editor.deckName", "activeFocus", true);
    await app.keys(DECK_NAME);
    await app.until("control:editor.deckName", "text", DECK_NAME);

    // Three questions, each typed straight after "Add Question" (the last one reached by Tab and pressed by Return),
    // then its choice C.
    for (const [index, question] of QUESTIONS.entries()) {
      if (index < 2) {
        await app.click("control:editor.addQuestion");
      } else {
        await pressUntilFocused(app, "Tab", "control:editor.addQuestion");
        await app.key("Return");
      }
      await app.until(row(index), "exists", true);
      await app.until("control:question.text", "activeFocus", true);
      await app.keys(question.text);
      await app.until(rowText(index), "text", question.text);
      await app.type("control:question.choice.C", question.gold);
    }
    assert.equal(await app.read("control:editor.count", "text"), "3 questions",
      "no Space of the texts pressed \"Add Question\" again");
    await app.shot("control", "01-three-questions");

    // The caret is in the third question's choice C; a click on the first row shows the first question, and what is
    // typed next changes no question: the keys are in the list.
    await app.click("control:question.choice.C");
    assert.equal(await app.read("control:question.choice.C", "activeFocus"), true);
    await app.click(row(0));
    await formShows(app, 0);
    assert.equal(await app.read("control:editor.questionList", "activeFocus"), true, "the click took the keys");
    await app.keys("Q");
    await formShows(app, 0);
    await app.shot("control", "02-clicked-and-typed");

    // Down and Up move the selection; the form follows.
    await app.key("Down");
    await formShows(app, 1);
    await app.key("Down");
    await formShows(app, 2);
    await app.key("Up");
    await formShows(app, 1);
    await app.shot("control", "03-moved-by-keys");

    // Delete removes the selected question alone; the banner quotes it; "Undo" puts it back in place.
    await app.key("Delete");
    await app.until("control:editor.undoBanner", "visible", true);
    assert.equal(await app.read("control:editor.undoMessage", "text"), `Deleted “${QUESTIONS[1].text}”`);
    await app.until(row(2), "exists", false);
    assert.deepEqual(await shownRows(app, 2), [QUESTIONS[0].text, QUESTIONS[2].text]);
    await app.until("control:editor.noSelection", "visible", true);
    await app.shot("control", "04-deleted-by-key");
    // The Return that follows lands in the list. Once the deletion is saved (as "Done" would have saved before it
    // closed the editor), the editor is open still, with its undo offer.
    await app.key("Return");
    await app.until("control:editor.saveStatusText", "text", "Saved");
    assert.equal(await app.read("control:editor.done", "visible"), true, "Return after Delete is not \"Done\"");
    assert.equal(await app.read("control:editor.undoBanner", "visible"), true, "the undo is still offered");
    assert.equal(await app.read("control:editor.questionList", "activeFocus"), true, "the list has the keys");
    assert.equal(await app.read("control:editor.questionListRing", "visible"), true, "the list shows it");
    await app.shot("control", "04b-return-after-delete");
    await pressUntilFocused(app, "Shift+Tab", "control:editor.undo");
    assert.equal(await app.read("control:editor.undo/focusRing", "visible"), true, "Undo shows where the keys are");
    await app.shot("control", "05-undo-focused");
    await app.key("Return");
    await app.until("control:editor.undoBanner", "visible", false);
    await app.until(row(2), "exists", true);
    assert.deepEqual(await shownRows(app, 3), QUESTIONS.map((q) => q.text));
    await formShows(app, 1);
    assert.equal(await app.read("control:editor.done", "visible"), true, "Return pressed Undo, not Done");
    assert.equal(await app.read("control:editor.questionList", "activeFocus"), true, "the list has the keys");
    await app.shot("control", "06-undone-by-return");
    await app.key("Down");
    await formShows(app, 2);

    // Alt+F opens File from inside the editor; Escape comes back to the question, unchanged.
    await app.click("control:question.text");
    await app.key("Alt+F");
    await app.until("control:openDeckItem", "visible", true);
    await app.shot("control", "07-file-menu-over-editor");
    await app.key("Escape");
    await app.until("control:openDeckItem", "visible", false);
    await app.until("control:editor.done", "visible", true);
    await formShows(app, 2);

    // "Done": the library holds the three questions as typed, in their order.
    await app.click("control:editor.done");
    await app.until("control:editor.done", "exists", false);
    const deck = await app.waitFor("the deck in the library", (s) => s.library.deckContents.length === 1 &&
      s.library.deckContents[0]);
    assert.equal(deck.name, DECK_NAME);
    assert.deepEqual(deck.questions.map((q) => [q.text, q.choices[2]]), QUESTIONS.map((q) => [q.text, q.gold]));
    await app.quit();
  });
