"use strict";
// A Flashcard Race runs to its end by itself: the questions advance on their own after each reveal, and the live
// controls never offer "Next →". The deck comes in as a file opened from the file manager and reviewed into the
// library.
const path = require("node:path");
const { scenario, GuiHost, Classroom, shot, DATA, assert } = require("./lib/harness");
const {
  LOBBY, LIVE, RESULTS, setUpGame, joinDetails, displaySettled, openGameDisplay, addDeckFile
} = require("./lib/teacher");

const DECK = path.join(DATA, "flashcards.tallyhoopdeck");
const CARDS = 3;
// Maya taps the right answer (A on every card), Leo a wrong one.
const TAPS = { Maya: "A", Leo: "B" };

scenario("a Flashcard Race advances by itself to the results", async () => {
  const app = await GuiHost.start([], "gui-flashcards");
  const classroom = await Classroom.open();
  await openGameDisplay(app);

  await addDeckFile(app, DECK, "40-deck-review");
  // The type's own timing stands: a short timer, auto-advance and a review pause.
  await setUpGame(app, { type: "Flashcard Race", seconds: null, deck: { library: 0 } });
  await joinDetails(app);
  const students = [];
  for (const name of Object.keys(TAPS)) students.push(await (await classroom.student(name)).join(app));
  await app.click(LOBBY.admitAll);
  await Promise.all(students.map((s) => s.waitForPage("game")));
  await app.click(LOBBY.start);

  const shown = [];
  for (;;) {
    const state = await app.waitFor("the next card or the end",
      (s) => ((s.state === "inQuestion" && s.questionIndex > (shown.at(-1) ?? -1)) || s.state === "gameOver") && s,
      60000);
    if (state.state === "gameOver") break;
    shown.push(state.questionIndex);
    assert.equal(await app.read(LIVE.next, "visible"), false, "no \"Next →\" while a card is open");
    if (shown.length === 1) {
      await app.shot("control", "41-flashcard");
      await displaySettled(app);
      await app.shot("display", "42-flashcard-display");
    }
    await Promise.all(students.map((s) => s.page.click(`.tile[data-letter="${TAPS[s.name]}"]:not(:disabled)`)));
    // The last tap reveals the card; the teacher has nothing to press until the next one opens.
    await app.waitFor("the card revealed", (s) => s.state !== "inQuestion" || s.questionIndex !== state.questionIndex);
    assert.equal(await app.read(LIVE.next, "visible"), false, "no \"Next →\" after a reveal");
    if (shown.length === 1) await app.shot("control", "43-flashcard-revealed");
  }
  // The engine numbers its cards from 1.
  assert.deepEqual(shown, Array.from({ length: CARDS }, (_, i) => i + 1), "every card opened in turn, none skipped");

  await app.until(RESULTS.screen, "visible", true);
  const ended = await app.state();
  assert.equal(await app.read(RESULTS.title, "text"), "Game Over");
  assert.equal(await app.read(RESULTS.rowName(0), "text"), ended.leaderboard[0].name);
  assert.equal(ended.leaderboard[0].name, "Maya", "the right taps lead");
  await Promise.all(students.map((s) => s.waitForPage("done")));
  await shot(students[0].page, "44-done");
  await app.shot("control", "45-results");
  await displaySettled(app);
  await app.shot("display", "46-game-over-display");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
