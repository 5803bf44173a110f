"use strict";
// Jeopardy on phones: clues picked from the board and buzzed in, a Daily Double played by its contender alone, and a
// final round with each student's own wager limit, answers typed on the phone and the teacher's verdicts.
const path = require("node:path");
const { scenario, Host, Classroom, shot, DATA, assert } = require("./lib/harness");

scenario("a Jeopardy game with a Daily Double and a final round wager", async () => {
  const host = await Host.start(["--type", "Jeopardy", "--board", path.join(DATA, "board.json"), "--seconds", "off"],
    "jeopardy");
  const classroom = await Classroom.open();
  const [maya, leo, ava] = [await classroom.student("Maya"), await classroom.student("Leo"),
    await classroom.student("Ava")];
  const all = [maya, leo, ava];
  for (const s of all) await s.join(host);
  await host.cmd("admit all");
  await Promise.all(all.map((s) => s.waitForPage("game")));
  await host.cmd("start");

  async function openClue(category, row, text) {
    await host.cmd(`pick ${category} ${row}`);
    await Promise.all(all.map((s) => s.waitForText("#qText", new RegExp(text))));
  }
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
  assert.equal(await maya.waitForText("#banner", /first/), "You're first! Say your answer out loud.");
  assert.equal(await leo.waitForText("#banner", /buzzed first/), "Maya buzzed first.");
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
  assert.equal(await maya.text("#title"), "You won!");
  await shot(maya.page, "45-done-jeopardy");

  classroom.assertNoPageErrors();
  await classroom.close();
  await host.quit();
});
