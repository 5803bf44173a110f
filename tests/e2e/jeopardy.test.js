"use strict";
// Jeopardy on phones: clues picked from the board and buzzed in, a Daily Double played by its contender alone, a
// final round with each student's own wager limit, answers typed on the phone and the teacher's verdicts, and clues
// closed without a word to the students.
const path = require("node:path");
const { scenario, Host, Classroom, shot, contrastProblems, DATA, assert } = require("./lib/harness");

// Three phones on the game page of a started Jeopardy game, and a way to open a clue to all of them.
async function jeopardy(label) {
  const host = await Host.start(["--type", "Jeopardy", "--board", path.join(DATA, "board.json"), "--seconds", "off"],
    label);
  const classroom = await Classroom.open();
  const all = await classroom.seated(host, ["Maya", "Leo", "Ava"]);
  await host.cmd("start");
  async function openClue(category, row, text) {
    await host.cmd(`pick ${category} ${row}`);
    await Promise.all(all.map((s) => s.waitForText("#qText", new RegExp(text))));
  }
  return { host, classroom, all, openClue };
}

scenario("a Jeopardy game with a Daily Double and a final round wager", async () => {
  const { host, classroom, all, openClue } = await jeopardy("jeopardy");
  const [maya, leo, ava] = all;
  async function buzzIn(student) {
    await student.page.waitForSelector("#buzz:not([disabled])");
    await student.page.click("#buzz");
    await host.waitFor(`${student.name} holding the buzzer`, (s) => s.activeBuzzerId === student.id);
  }

  await openClue(0, 0, "closest to the Sun");
  await shot(maya.page, "40-jeopardy-clue");
  await buzzIn(maya);
  await leo.waitForText("#banner", /Maya buzzed first/);
  await host.cmd("judge right");
  assert.equal(await maya.waitForText("#banner", /Correct/), "Correct! +200");

  await openClue(1, 0, "longest river");
  await buzzIn(leo);
  await host.cmd("judge wrong");
  assert.equal(await leo.waitForText("#buzz", /Locked out/), "Locked out");
  await buzzIn(ava);
  await host.cmd("judge right");
  assert.equal(await ava.waitForText("#banner", /Correct/), "Correct! +200");

  // The Daily Double waits for the teacher's wager, then belongs to its contender alone.
  await host.cmd("pick 0 1");
  let state = await host.state();
  assert.deepEqual(state.pendingDailyDouble, { categoryIndex: 0, clueIndex: 1, category: "Planets", points: 400 });
  const dd = await host.cmd(`dd ${maya.id} 300`);
  assert.equal(dd.wager, 300);
  await Promise.all(all.map((s) => s.waitForText("#qText", /largest planet/)));
  assert.equal(await maya.waitForText("#banner", /Daily Double/), "Your Daily Double! Say your answer out loud.");
  // The others cannot tell a Daily Double from a race their connection held up: they are told who answers.
  assert.equal(await leo.waitForText("#banner", /Maya/), "Maya is answering.");
  assert.equal(await maya.text("#qPts"), "300 points", "the clue is worth the wager");
  await shot(maya.page, "41-daily-double");
  await host.cmd("judge right");
  assert.equal(await maya.waitForText("#banner", /Correct/), "Correct! +300");

  // Nobody takes the last clue; closing it opens the final round.
  await openClue(1, 1, "highest mountain");
  await host.cmd("skip");
  state = await host.waitFor("the final round", (s) => s.finalRound && s.finalRound.stage === "wagering" && s);
  assert.deepEqual(Object.fromEntries(state.finalRound.contenders.map((c) => [c.name, c.score])),
    { Maya: 500, Leo: 0, Ava: 200 });

  await Promise.all(all.map((s) => s.page.waitForSelector("#wagerForm:not([hidden])")));
  assert.equal(await maya.text("#wagerHint"), "You can wager 0 to 500 points.");
  assert.equal(await ava.text("#wagerHint"), "You can wager 0 to 200 points.");
  await maya.page.fill("#wager", "5000");
  await maya.page.click("#wagerGo");
  assert.equal(await maya.waitForText("#wagerErr", /./), "Enter a whole number from 0 to 500.");
  await shot(maya.page, "42-final-wager-limit");
  await maya.page.fill("#wager", "400");
  await maya.page.click("#wagerGo");
  assert.equal(await maya.waitForText("#fNote", /Wager locked in/), "Wager locked in: 400 points.");
  await ava.page.fill("#wager", "200");
  await ava.page.click("#wagerGo");
  await ava.waitForText("#fNote", /Wager locked in/);
  await leo.page.fill("#wager", "0");
  await leo.page.click("#wagerGo");
  await leo.waitForText("#fNote", /Wager locked in/);
  state = await host.state();
  assert.deepEqual(state.finalRound.wagers, { [maya.id]: 400, [ava.id]: 200, [leo.id]: 0 });

  await host.cmd("final clue");
  await Promise.all(all.map((s) => s.page.waitForSelector("#answerForm:not([hidden])")));
  assert.equal(await maya.text("#fClue"), "This city is the capital of Australia.");
  for (const [s, answer] of [[maya, "Canberra"], [ava, "Sydney"], [leo, "Canberra"]]) {
    await s.page.fill("#fAns", answer);
    await s.page.click("#fAnsGo");
    assert.equal(await s.waitForText("#fNote", /Answer locked in/), `Answer locked in: ${answer}`);
  }
  await shot(maya.page, "43-final-clue");
  state = await host.state();
  assert.deepEqual(state.finalRound.answers, { [maya.id]: "Canberra", [ava.id]: "Sydney", [leo.id]: "Canberra" });

  await host.cmd("final answer");
  await Promise.all(all.map((s) => s.page.waitForSelector("#fKey:not([hidden])")));
  assert.equal(await ava.text("#fKeyText"), "Canberra");
  await shot(ava.page, "44-final-judging");
  await host.cmd(`final judge ${maya.id} right`);
  await host.cmd(`final judge ${ava.id} wrong`);
  await host.cmd(`final judge ${leo.id} right`);
  await host.cmd("final finish");

  state = await host.waitForState("gameOver");
  assert.deepEqual(all.map((s) => state.scores[s.id] || 0), [900, 0, 0]);
  await Promise.all(all.map((s) => s.waitForPage("done")));
  for (const s of all) {
    await s.waitForText("#line", /of 3/);
    assert.equal(await s.text("#fScore"), String(state.scores[s.id] || 0));
  }
  // Without teams each card follows the student's own place; Leo and Ava share second.
  assert.deepEqual(await maya.endCard(), { medal: "1st", title: "You won!", line: "You finished 1st of 3.",
    winner: "Winner: Maya" });
  for (const s of [leo, ava]) {
    assert.deepEqual(await s.endCard(), { medal: "2nd", title: "Great game!", line: "You finished 2nd of 3.",
      winner: "Winner: Maya" }, `${s.name}'s card`);
  }
  await shot(maya.page, "45-done-jeopardy");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});

// A skip tells the students nothing and a right verdict tells only the buzzer, yet every phone must leave the clue and
// stop offering BUZZ!. The Daily Double belongs to its finder.
scenario("skipped and rightly answered clues leave every phone, and a Daily Double names its finder", async () => {
  const { host, classroom, all, openClue } = await jeopardy("closed-clues");
  const [maya, leo, ava] = all;
  // Every phone back on the waiting screen with BUZZ! off; the time it took is printed, not asserted.
  async function allLeaveTheClue(what) {
    const started = Date.now();
    await Promise.all(all.map((s) => s.page.waitForSelector("#ready:not([hidden])")));
    console.log(`# ${what}: every phone left the clue within ${Date.now() - started} ms`);
    for (const s of all) {
      assert.ok(await s.page.isHidden("#qs"), `${s.name} no longer shows the clue`);
      assert.ok(await s.page.isDisabled("#buzz"), `${s.name} cannot buzz`);
    }
  }

  await openClue(0, 0, "closest to the Sun");
  assert.deepEqual(await contrastProblems(leo.page), [], "the clue screen");
  await host.cmd("skip");
  await allLeaveTheClue("skipped clue");
  await shot(leo.page, "70-clue-skipped");

  await openClue(1, 0, "longest river");
  await maya.page.click("#buzz");
  await host.waitFor("Maya holding the buzzer", (s) => s.activeBuzzerId === maya.id);
  await leo.waitForText("#banner", /Maya buzzed first/);
  await host.cmd("judge right");
  await allLeaveTheClue("clue judged right");
  assert.equal(await maya.text("#readyNote"), "Correct! +200");
  assert.equal(await maya.text("#score"), "200");
  assert.ok(await leo.page.isHidden("#readyNote"), "the verdict is the buzzer's alone");
  assert.deepEqual(await contrastProblems(maya.page), [], "the waiting screen with a verdict");
  await shot(maya.page, "71-judged-right-waiting");

  // The Daily Double is handed to its finder; nobody else buzzes for it.
  await host.cmd("pick 0 1");
  await host.cmd(`dd ${leo.id} 200`);
  await Promise.all(all.map((s) => s.waitForText("#qText", /largest planet/)));
  assert.equal(await leo.waitForText("#banner", /Daily Double/), "Your Daily Double! Say your answer out loud.");
  for (const s of [maya, ava]) {
    assert.equal(await s.waitForText("#banner", /Leo/), "Leo is answering.");
    assert.ok(await s.page.isDisabled("#buzz"));
  }
  assert.deepEqual(await contrastProblems(ava.page), [], "the Daily Double screen");
  await shot(ava.page, "72-daily-double-other");
  await shot(leo.page, "73-daily-double-finder");
  await host.cmd("judge right");
  await allLeaveTheClue("Daily Double judged right");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});

// Jeopardy played in teams: the card follows the team's result, not the student's own place.
scenario("a Jeopardy game in teams ends with each phone's card following its team", async () => {
  const host = await Host.start(["--type", "Jeopardy", "--board", path.join(DATA, "board.json"), "--seconds", "off",
    "--team-mode", "Self-Select", "--team", "Red", "--team", "Blue", "--penalty", "300"], "team-card");
  const classroom = await Classroom.open();
  const [cleo, dan, ben, eve] = await classroom.seatedInTeams(host, [["Cleo", "Red"], ["Dan", "Red"], ["Ben", "Blue"],
    ["Eve", "Blue"]]);
  const all = [cleo, dan, ben, eve];
  await host.cmd("start");
  async function play(category, row, text, verdicts) {
    await host.cmd(`pick ${category} ${row}`);
    await Promise.all(all.map((s) => s.waitForText("#qText", new RegExp(text))));
    for (const [student, verdict] of verdicts) {
      await student.page.waitForSelector("#buzz:not([disabled])");
      await student.page.click("#buzz");
      await host.waitFor(`${student.name} holding the buzzer`, (s) => s.activeBuzzerId === student.id);
      await host.cmd(`judge ${verdict}`);
    }
    await host.waitForState("betweenQuestions");
  }

  // Ben scores most, but Eve's wrong answer costs Blue 300 and Red's two right answers win.
  await play(1, 1, "highest mountain", [[eve, "wrong"], [ben, "right"]]);
  await play(0, 0, "closest to the Sun", [[cleo, "right"]]);
  await play(1, 0, "longest river", [[dan, "right"]]);
  await host.cmd("end");
  const over = await host.waitForState("gameOver");
  assert.deepEqual(all.map((s) => over.scores[s.id] || 0), [200, 200, 400, -300], "Ben scored most");
  assert.deepEqual(over.teamLeaderboard, [{ name: "Red", score: 400 }, { name: "Blue", score: 100 }], "Red won");

  await Promise.all(all.map((s) => s.waitForPage("done")));
  const won = { medal: "1st", title: "Your team won!", line: "Your team finished 1st of 2.", winner: "Winner: Red" };
  const lost = { medal: "2nd", title: "Great game!", line: "Your team finished 2nd of 2.", winner: "Winner: Red" };
  for (const [s, card] of [[cleo, won], [dan, won], [ben, lost], [eve, lost]]) {
    assert.deepEqual(await s.endCard(/ of \d+\.$/), card, `${s.name}'s card`);
  }
  await shot(cleo.page, "46-done-jeopardy-team-won");
  await shot(ben.page, "47-done-jeopardy-team-lost");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});
