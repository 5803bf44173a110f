"use strict";
// A Flashcard Race runs to its end by itself: the questions advance on their own after each reveal, and the live
// controls never offer "Next →".
const { scenario, GuiHost, Classroom, assert } = require("./lib/harness");
const { LOBBY, setUpGame, joinDetails, displaySettled } = require("./lib/teacher");

scenario("a Flashcard Race advances by itself to the results", async () => {
  const app = await GuiHost.start([], "gui-flashcards");
  const classroom = await Classroom.open();
  await app.click("control:gameDisplayButton");
  await setUpGame(app, { type: "Flashcard Race", seconds: null });
  await joinDetails(app);
  const students = [];
  for (const name of ["Maya", "Leo"]) students.push(await (await classroom.student(name)).join(app));
  await app.click(LOBBY.admitAll);
  await Promise.all(students.map((s) => s.waitForPage("game")));
  await app.click(LOBBY.start);

  let shown = -1;
  for (;;) {
    const state = await app.waitFor("a question or the end",
      (s) => (s.state === "questionActive" && s.questionIndex > shown) || s.state === "gameOver" ? s : null, 120000);
    if (state.state === "gameOver") break;
    shown = state.questionIndex;
    await app.until("control:live.next", "exists", false);
    if (shown === 0) {
      await app.shot("control", "41-flashcard");
      await displaySettled(app);
      await app.shot("display", "42-flashcard-display");
    }
    await Promise.all(students.map((s) => s.page.click('.tile[data-letter="A"]').catch(() => {})));
  }
  await app.until("control:resultsScreen", "visible", true);
  assert.ok(shown > 0, "more than one card was shown");
  await app.shot("control", "43-results");

  classroom.assertNoPageErrors();
  await classroom.close();
  await app.quit();
});
